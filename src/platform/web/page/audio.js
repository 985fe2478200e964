// The tune's side of the page: the worklet (tune-worklet.js) with tune.wasm, loaded with the
// page so that the first click only has to start it, and the audio context around it.

import { showSoundLine } from './display.js';

// A context that does not run by then means a silent run. A healthy one runs within tens of
// milliseconds; the margin is for a busy machine or a slow phone, which must not lose the tune.
const AudioStartPatienceMs = 1000;

let audio = null;     // { context, node } once the worklet is loaded
let playing = false;  // whether the run has its tune
let silenced = false;

// The run goes on silent, as the native intro does without a card; the page says so once,
// on a line of its own and in the console.
function sayNoSound(why) {
  if (silenced) return;
  silenced = true;
  const line = `vuvadeva: no sound (${why}); the intro runs silent`;
  showSoundLine(line);
  console.warn(line);
}

// No tune for this page: the worklet is not there, or has failed.
function silence(why) {
  audio = null;
  playing = false;
  sayNoSound(why);
}

async function fetchTune() {
  const response = await fetch('tune.wasm');
  if (!response.ok) throw new Error(`tune.wasm: ${response.status} ${response.statusText}`);
  const tuneWasm = await response.arrayBuffer();
  if (!WebAssembly.validate(tuneWasm)) throw new Error('tune.wasm: not a valid WebAssembly module');
  return tuneWasm;
}

export async function loadAudio(sampleRate) {
  try {
    const tuneWasm = await fetchTune();
    // The browser's larger buffers: the audio threads wake half as often for the same samples,
    // and the tune starts and stops some 40 ms later, which nothing on the screen waits for.
    const context = new AudioContext({ sampleRate, latencyHint: 'playback' });
    await context.audioWorklet.addModule('tune-worklet.js');
    const node = new AudioWorkletNode(context, 'vuvadeva-tune', {
      numberOfInputs: 0,
      outputChannelCount: [2],
      processorOptions: { tuneWasm },
    });
    // The worklet's processor failed (tune.wasm would not start or stopped): its output is
    // silence from then on. (Chromium calls the handler property; a listener added with
    // addEventListener is never called for it.)
    node.onprocessorerror = (event) => {
      context.close().catch(() => {});
      silence(`the tune's worklet failed${event.message ? `: ${event.message}` : ''}`);
    };
    node.connect(context.destination);
    audio = { context, node };
  } catch (problem) {
    silence(problem.message);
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
    if (audio?.context.state === 'running') playing = true;
    else sayNoSound('the browser did not start the audio');
  }
  return playing;
}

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
