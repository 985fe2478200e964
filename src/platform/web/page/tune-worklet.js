// The tune on the audio thread: tune.wasm (the own HSC player on the Woody OPL2) renders one
// display frame's samples at a time, and each render quantum takes the next of them. It keeps
// time by its own sample count alone, so the page's frame loop never waits for it.

const SampleScale = 1 / 32768;

class TuneProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const module = new WebAssembly.Module(options.processorOptions.tuneWasm);
    const instance = new WebAssembly.Instance(module, {
      wasi_snapshot_preview1: { proc_exit: (code) => { throw new Error(`tune.wasm exited with ${code}`); } },
    });
    this.tune = instance.exports;
    this.tune._initialize();
    this.frame = null;  // the samples of the frame being played, left and right interleaved
    this.next = 0;      // the next of them to play
    this.port.onmessage = (event) => this.command(event.data);
    // Playing from the first sample on, for an offline rendering that no message can reach in time.
    if (options.processorOptions.playing) this.tune.start();
  }

  command(what) {
    if (what === 'start') this.tune.start();
    else if (what === 'stop') this.tune.stop();
    this.frame = null;
  }

  nextFrame() {
    const samples = this.tune.render_frame();
    this.frame = new Int16Array(this.tune.memory.buffer, this.tune.block_values(), samples * 2);
    this.next = 0;
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    for (let i = 0; i < left.length; i++) {
      if (this.frame === null || this.next === this.frame.length) this.nextFrame();
      left[i] = this.frame[this.next] * SampleScale;
      right[i] = this.frame[this.next + 1] * SampleScale;
      this.next += 2;
    }
    return true;
  }
}

registerProcessor('vuvadeva-tune', TuneProcessor);
