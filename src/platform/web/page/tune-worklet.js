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
    // The module's memory never grows, so one view of it serves for good: no allocation on
    // the audio thread. A frame's samples are left and right interleaved, from next to end.
    this.values = new Int16Array(this.tune.memory.buffer);
    this.next = 0;
    this.end = 0;
    this.port.onmessage = (event) => this.command(event.data);
    // Playing from the first sample on, for an offline rendering that no message can reach in time.
    if (options.processorOptions.playing) this.tune.start();
  }

  command(what) {
    if (what === 'start') this.tune.start();
    else if (what === 'stop') this.tune.stop();
    this.end = this.next;  // the rest of the frame is dropped
  }

  nextFrame() {
    const samples = this.tune.render_frame();
    this.next = this.tune.block_values() / Int16Array.BYTES_PER_ELEMENT;
    this.end = this.next + samples * 2;
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    for (let i = 0; i < left.length; i++) {
      if (this.next === this.end) this.nextFrame();
      left[i] = this.values[this.next] * SampleScale;
      right[i] = this.values[this.next + 1] * SampleScale;
      this.next += 2;
    }
    return true;
  }
}

registerProcessor('vuvadeva-tune', TuneProcessor);
