// The tune's side of the page: the worklet (tune-worklet.js) with tune.wasm, loaded with the
// page so that the first click only has to start it, and the audio context around it.

const AudioStartPatienceMs = 250;  // a context that does not run by then means a silent run

let audio = null;     // { context, node } once the worklet is loaded
let playing = false;  // whether the run has its tune

export async function loadAudio(sampleRate) {
  try {
    const tuneWasm = await (await fetch('tune.wasm')).arrayBuffer();
    const context = new AudioContext({ sampleRate, latencyHint: 'interactive' });
    await context.audioWorklet.addModule('tune-worklet.js');
    const node = new AudioWorkletNode(context, 'vuvadeva-tune', {
      numberOfInputs: 0,
      outputChannelCount: [2],
      processorOptions: { tuneWasm },
    });
    node.connect(context.destination);
    audio = { context, node };
  } catch (problem) {
    console.warn(`vuvadeva: no sound (${problem.message}); the intro runs silent`);
  }
}

// Whether the context runs once the worklet is loaded: a browser that refuses sound, or has
// none, gives a silent run.
export async function startSound(loading) {
  await loading;
  playing = false;
  if (audio) {
    const patience = new Promise((resolve) => setTimeout(resolve, AudioStartPatienceMs));
    await Promise.race([audio.context.resume().catch(() => {}), patience]);
    playing = audio.context.state === 'running';
  }
  return playing;
}

export const tunePlays = () => playing;

// What intro.wasm's MusicStart and MusicStop tell the worklet.
export const tellTune = (what) => audio?.node.port.postMessage(what);

export function pauseSound() {
  audio?.context.suspend().catch(() => {});
}

export function resumeSound() {
  if (playing) audio?.context.resume().catch(() => {});
}

// The audio context's state while the tune plays, or "none".
export const soundState = () => (playing ? audio.context.state : 'none');
