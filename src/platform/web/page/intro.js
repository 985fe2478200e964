// The intro's page: the frame worker (frame-worker.js) runs intro.wasm on the grid of the VGA's
// refresh and draws its Screen on the field's canvas, which the page scales to 4:3; keys reach
// it as PC set-1 make codes, and the tune plays on the audio thread (tune-worklet.js). This
// module takes the page from phase to phase (phases.js) on what the user does and what the
// worker tells; display.js lays out, audio.js holds the sound, input.js the keys and touches,
// scripting.js window.vuvadeva.

import { loadAudio, pauseSound, resumeSound, startSound, tellTune } from './audio.js';
import {
  fieldCanvas, layout, leaveFullscreen, promptCanvas, showField, showMessage, showPrompt, showTextScreen,
} from './display.js';
import { listenForInput } from './input.js';
import { Phase, enter, phase } from './phases.js';
import { offerScriptInterface } from './scripting.js';

const noCounters = () => ({ frames: 0, dropped: 0, workMs: 0, firstFrameMs: null });

// What scripts see of the run (scripting.js): the worker's counters as of its last report.
const run = {
  counters: noCounters(),
  done: false,
  exitLine: null,
  error: null,
};
let audioLoading = null;
const worker = new Worker('frame-worker.js', { type: 'module' });

function fail(message) {
  enter(Phase.Failed);
  run.error = message;
  showMessage(`vuvadeva: ${message}`);
  console.error(`vuvadeva: ${message}`);
}

// What the first click, tap or key does: StartUp, the first scene and the frame loop, on the
// worker from the gesture's time on.
async function start(at = performance.now()) {
  if (phase() !== Phase.Prompt && phase() !== Phase.Exited) return;
  enter(Phase.Starting);
  const tune = await startSound(audioLoading);
  run.counters = noCounters();
  run.done = false;
  run.exitLine = null;
  worker.postMessage({ type: 'start', tune, at: performance.timeOrigin + at });
  enter(Phase.Running);
  showField(true);
  // Hidden while it started: paused from frame 0 on, the tune with it, as a tab hidden later.
  if (document.hidden) pauseSound();
}

function press(code) {
  if (phase() === Phase.Running || phase() === Phase.Fast) worker.postMessage({ type: 'press', code });
}

const exitShown = listenForInput(start, press);

// After Shutdown: the 80 x 25 text screen with the exit line on its top row; a click, tap or
// key there starts a new run.
function showExit(exitLine) {
  enter(Phase.Exited);
  run.exitLine = exitLine;
  showTextScreen(exitLine);
  exitShown();
  pauseSound();
  // One Esc ends the run and full screen both.
  leaveFullscreen();
  run.done = true;
}

const askSnapshot = (id) => worker.postMessage({ type: 'snapshot', id });
const snapshots = offerScriptInterface(run, press, start, askSnapshot);

// What the worker tells.
const told = {
  prompt({ picture, sampleRate }) {
    promptCanvas.getContext('2d', { alpha: false }).drawImage(picture, 0, 0);
    picture.close();
    showPrompt();
    enter(Phase.Prompt);
    audioLoading = loadAudio(sampleRate);
  },
  // ?frames=N: no click waited for, no sound, the frames as fast as possible, the last held.
  fast() {
    enter(Phase.Fast);
    showField(false);
  },
  failed: ({ message }) => fail(message),
  frame({ counters }) {
    run.counters = counters;
  },
  tune: ({ what }) => tellTune(what),
  held({ counters }) {
    run.counters = counters;
    enter(Phase.Holding);
    run.done = true;
  },
  ended({ counters, exitLine }) {
    run.counters = counters;
    showExit(exitLine);
  },
  snapshot: ({ id, frames, screen }) => snapshots.answer(id, { frames, screen }),
};

let loaded = null;  // resolves once the worker shows the prompt or says why it cannot
const loading = new Promise((resolve) => {
  loaded = resolve;
});
worker.onmessage = ({ data }) => {
  told[data.type](data);
  if (data.type === 'prompt' || data.type === 'fast' || data.type === 'failed') loaded();
};
// An error the worker did not catch: while loading, the intro cannot load; later, it stopped.
worker.onerror = (event) => {
  event.preventDefault();
  const what = phase() === Phase.Loading ? 'cannot load the intro' : 'the intro stopped';
  fail(`${what}: ${event.message || 'an error in its frame worker'}`);
  loaded();
};

window.addEventListener('resize', layout);

// A hidden tab pauses the field and the tune together; both go on where they were.
document.addEventListener('visibilitychange', () => {
  worker.postMessage({ type: document.hidden ? 'hide' : 'show' });
  if (phase() !== Phase.Running) return;
  if (document.hidden) pauseSound();
  else resumeSound();
});

layout();
if (fieldCanvas.transferControlToOffscreen) {
  const offscreen = fieldCanvas.transferControlToOffscreen();
  const touch = window.matchMedia('(pointer: coarse)').matches;
  worker.postMessage({ type: 'load', canvas: offscreen, search: window.location.search, touch }, [offscreen]);
} else {
  fail('this browser cannot draw the intro from a worker (it has no OffscreenCanvas)');
  loaded();
}

// The worker is registered once the page has fetched what it needs, so that it can cache those
// files from the browser's HTTP cache instead of fetching them again. When a new build's worker
// takes over a page that still shows its prompt, the page loads again, as the new build.
async function offerOffline() {
  const controlled = navigator.serviceWorker.controller !== null;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (controlled && phase() === Phase.Prompt) window.location.reload();
  });
  await loading;
  await audioLoading;
  await navigator.serviceWorker.register('service-worker.js');
}

if ('serviceWorker' in navigator) {
  offerOffline().catch((problem) => console.warn(`vuvadeva: works online only (${problem.message})`));
}
