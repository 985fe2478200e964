// The intro's page: intro.wasm runs the frames on the grid of the VGA's refresh, the canvas
// shows its Screen at 4:3, keys reach it as PC set-1 make codes, and the tune plays on the
// audio thread (tune-worklet.js). This module reads the URL, loads the intro and takes the page
// from phase to phase (phases.js); display.js draws, audio.js holds the sound, input.js the
// keys and touches, frame-scheduler.js the frames' timing, scripting.js window.vuvadeva.

import { loadAudio, pauseSound, resumeSound, startSound, tellTune, tunePlays } from './audio.js';
import {
  draw, layout, leaveFullscreen, showCanvas, showMessage, showTextScreen, takePalette,
} from './display.js';
import { hide, resetCounters, runFast, show, startGrid } from './frame-scheduler.js';
import { listenForInput } from './input.js';
import { configureRun, exitText, instantiateIntro, screenBytes } from './intro-module.js';
import { Phase, enter, phase } from './phases.js';
import { offerScriptInterface } from './scripting.js';

// What scripts see of the run (scripting.js).
const run = { intro: null, done: false, exitLine: null, error: null };
let audioLoading = null;

const randomBytes = new Uint8Array(256);
let randomUsed = randomBytes.length;

const pageImports = {
  random_byte() {
    if (randomUsed === randomBytes.length) {
      crypto.getRandomValues(randomBytes);
      randomUsed = 0;
    }
    return randomBytes[randomUsed++];
  },
  tune_ready: () => (tunePlays() ? 1 : 0),
  start_tune: () => tellTune('start'),
  stop_tune: () => tellTune('stop'),
};

const drawScreen = () => draw(screenBytes(run.intro));

function fail(message) {
  enter(Phase.Failed);
  run.error = message;
  showMessage(`vuvadeva: ${message}`);
  console.error(`vuvadeva: ${message}`);
}

// What the first click, tap or key does: StartUp, the first scene and the frame loop.
async function start(at = performance.now()) {
  if (phase() !== Phase.Prompt && phase() !== Phase.Exited) return;
  enter(Phase.Starting);
  resetCounters(at);
  const { intro } = run;
  intro.start((await startSound(audioLoading)) ? 0 : 1);
  takePalette(intro);
  run.done = false;
  run.exitLine = null;
  enter(Phase.Running);
  showCanvas(true);
  drawScreen();
  // Hidden while it started: paused from frame 0 on, the tune with it, as a tab hidden later.
  if (startGrid(intro, drawScreen, showExit)) pauseSound();
}

// ?frames=N: no click waited for, no sound, N frames as fast as possible, then the last held.
function runFrames() {
  run.intro.start(1);
  takePalette(run.intro);
  enter(Phase.Fast);
  showCanvas(false);
  runFast(run.intro, drawScreen, () => {
    enter(Phase.Holding);
    run.done = true;
  }, showExit);
}

function press(code) {
  if (phase() === Phase.Running || phase() === Phase.Fast) run.intro.press(code);
}

const exitShown = listenForInput(start, press);

// After Shutdown: the 80 x 25 text screen with the exit line on its top row; a click, tap or
// key there starts a new run.
function showExit() {
  enter(Phase.Exited);
  run.exitLine = exitText(run.intro);
  showTextScreen(run.exitLine);
  exitShown();
  pauseSound();
  // One Esc ends the run and full screen both.
  leaveFullscreen();
  run.done = true;
}

window.addEventListener('resize', layout);

// A hidden tab pauses the field and the tune together; both go on where they were.
document.addEventListener('visibilitychange', () => {
  if (document.hidden) {
    if (hide()) pauseSound();
  } else if (show()) {
    resumeSound();
  }
});

async function load() {
  layout();
  const response = await fetch('intro.wasm');
  if (!response.ok) throw new Error(`intro.wasm: ${response.status} ${response.statusText}`);
  const intro = instantiateIntro(await response.arrayBuffer(), pageImports);
  run.intro = intro;
  // The run's URL values, handed to the module as they stand.
  const params = new URLSearchParams(window.location.search);
  const problem = configureRun(intro, params);
  if (problem !== null) return fail(problem);
  if (params.has('frames')) return runFrames();
  takePalette(intro);
  const touch = window.matchMedia('(pointer: coarse)').matches;
  draw(new Uint8Array(intro.memory.buffer, intro.prompt_screen(touch ? 1 : 0), intro.screen_size()));
  showCanvas(false);
  enter(Phase.Prompt);
  audioLoading = loadAudio(intro.tune_sample_rate());
}

offerScriptInterface(run, press, start);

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

const loading = load().catch((problem) => fail(`cannot load the intro: ${problem.message}`));
if ('serviceWorker' in navigator) {
  offerOffline().catch((problem) => console.warn(`vuvadeva: works online only (${problem.message})`));
}
