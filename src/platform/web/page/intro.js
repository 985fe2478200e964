// The intro's page: intro.wasm runs the frames on the grid of the VGA's refresh, the canvas
// shows its Screen at 4:3, keys reach it as PC set-1 make codes, and the tune plays on the
// audio thread (tune-worklet.js). See window.vuvadeva at the end for the script interface.

import { configureRun, exitText, instantiateIntro, screenBytes } from './intro-module.js';
import { MakeCodes } from './key-codes.js';

const AspectWidth = 320;   // the Screen's width ...
const AspectHeight = 240;  // ... and the height its 200 rows fill at 4:3
const TextColumns = 80;
const TextRows = 25;
const MonospaceAdvance = 0.6;      // a monospace character's width, in ems
const LongPressMs = 600;           // a touch held this long is Esc; a shorter one is Space
const AudioStartPatienceMs = 250;  // a context that does not run by then means a silent run
// Up to this many frames due at once keep time (a 60 Hz display runs two every sixth); more
// are a stall, after which all but the newest are dropped.
const MostFramesPerDraw = 6;
const FastFramesPerSlice = 2000;   // a ?frames= run yields to the page between slices

const canvas = document.getElementById('screen');
const textScreen = document.getElementById('text-screen');
const messageLine = document.getElementById('message');
const drawing = canvas.getContext('2d', { alpha: false });
const image = drawing.createImageData(canvas.width, canvas.height);
const pixels = new Uint32Array(image.data.buffer);
const colours = new Uint32Array(256);

let intro = null;      // intro.wasm's exports
let phase = 'loading';  // loading, prompt, starting, running, fast, holding, exited, failed
let audio = null;      // { context, node } once the worklet is loaded
let tuneReady = false;
let gridStart = 0;     // performance.now() of frame 0 of the run, moved on by hidden time
let hiddenSince = null;
let dropped = 0;
let workMs = 0;        // the main thread's time in step and draw during the run
let startedAt = 0;     // the time of the click, tap or key that started the run
let firstFrameMs = null;  // from then until the first frame of the field was drawn
let touchTimer = null;
// Only a click that began on the exit's text screen starts a new run: the finger lifted after
// the long press that left is none.
let exitPressed = false;
let done = false;
let exitLine = null;
let error = null;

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
  tune_ready: () => (tuneReady ? 1 : 0),
  start_tune: () => audio?.node.port.postMessage('start'),
  stop_tune: () => audio?.node.port.postMessage('stop'),
};

function takePalette() {
  const rgb = new Uint8Array(intro.memory.buffer, intro.widened_palette(), 768);
  for (let i = 0; i < 256; i++) {
    colours[i] = 0xff000000 | (rgb[3 * i + 2] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i];
  }
}

function draw(screen) {
  for (let i = 0; i < screen.length; i++) pixels[i] = colours[screen[i]];
  drawing.putImageData(image, 0, 0);
}

// The largest whole multiple of 320 x 240 device pixels that fits the window, or, in a window
// smaller than that, the largest 4:3 box; centred on black.
function layout() {
  const ratio = window.devicePixelRatio || 1;
  const width = window.innerWidth * ratio;
  const height = window.innerHeight * ratio;
  const fit = Math.min(width / AspectWidth, height / AspectHeight);
  const scale = fit >= 1 ? Math.floor(fit) : fit;
  const boxWidth = (AspectWidth * scale) / ratio;
  const boxHeight = (AspectHeight * scale) / ratio;
  for (const box of [canvas, textScreen]) {
    box.style.width = `${boxWidth}px`;
    box.style.height = `${boxHeight}px`;
  }
  textScreen.style.fontSize = `${boxWidth / TextColumns / MonospaceAdvance}px`;
  textScreen.style.lineHeight = `${boxHeight / TextRows}px`;
}

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  else document.documentElement.requestFullscreen?.().catch(() => {});
}

function showCanvas(running) {
  textScreen.hidden = true;
  canvas.hidden = false;
  document.body.classList.toggle('running', running);
}

function fail(message) {
  phase = 'failed';
  error = message;
  messageLine.textContent = `vuvadeva: ${message}`;
  messageLine.hidden = false;
  console.error(`vuvadeva: ${message}`);
}

// The worklet is loaded with the page, so that the first click only has to start it.
async function loadAudio() {
  try {
    const tuneWasm = await (await fetch('tune.wasm')).arrayBuffer();
    const context = new AudioContext({ sampleRate: intro.tune_sample_rate(), latencyHint: 'interactive' });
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

// Whether the context runs: a browser that refuses sound, or has none, gives a silent run.
async function resumeAudio(loading) {
  await loading;
  if (!audio) return false;
  const patience = new Promise((resolve) => setTimeout(resolve, AudioStartPatienceMs));
  await Promise.race([audio.context.resume().catch(() => {}), patience]);
  return audio.context.state === 'running';
}

let audioLoading = null;

// What the first click, tap or key does: StartUp, the first scene and the frame loop.
async function start(at = performance.now()) {
  if (phase !== 'prompt' && phase !== 'exited') return;
  phase = 'starting';
  startedAt = at;
  firstFrameMs = null;
  tuneReady = await resumeAudio(audioLoading);
  intro.start(tuneReady ? 0 : 1);
  takePalette();
  done = false;
  exitLine = null;
  dropped = 0;
  workMs = 0;
  phase = 'running';
  showCanvas(true);
  draw(screenBytes(intro));
  gridStart = performance.now();
  // Hidden while it started: paused from frame 0 on, the tune with it, as a tab hidden later.
  if (hiddenSince !== null) {
    hiddenSince = gridStart;
    audio?.context.suspend().catch(() => {});
  }
  requestAnimationFrame(frameLoop);
}

// Frame n of the run is due n refreshes after frame 0; each animation frame runs the frames
// due since the last and draws the newest.
function frameLoop(now) {
  if (phase !== 'running') return;
  if (hiddenSince === null) {
    const periodMs = (intro.refresh_numerator() * 1000) / intro.refresh_denominator();
    const due = Math.floor((now - gridStart) / periodMs);
    let behind = due - (intro.frames() + dropped);
    if (behind > MostFramesPerDraw) {
      dropped += behind - 1;
      behind = 1;
    }
    if (behind > 0) {
      const begin = performance.now();
      let running = true;
      for (; behind > 0 && running; behind--) running = intro.step() === 1;
      if (!running) return showExit();
      draw(screenBytes(intro));
      const end = performance.now();
      workMs += end - begin;
      if (firstFrameMs === null) firstFrameMs = end - startedAt;
    }
  }
  requestAnimationFrame(frameLoop);
}

// ?frames=N: no click waited for, no sound, N frames as fast as possible, then the last held.
function runFrames() {
  intro.start(1);
  takePalette();
  phase = 'fast';
  showCanvas(false);
  const wanted = intro.frames_wanted();
  const slice = () => {
    const end = Math.min(wanted, intro.frames() + FastFramesPerSlice);
    let running = true;
    while (running && intro.frames() < end) running = intro.step() === 1;
    if (!running) return showExit();
    draw(screenBytes(intro));
    if (intro.frames() < wanted) return setTimeout(slice, 0);
    phase = 'holding';
    done = true;
  };
  slice();
}

// After Shutdown: the 80 x 25 text screen with the exit line on its top row; a click there
// starts a new run.
function showExit() {
  phase = 'exited';
  exitLine = exitText(intro);
  textScreen.textContent = exitLine + '\n'.repeat(TextRows - 1);
  exitPressed = false;
  canvas.hidden = true;
  textScreen.hidden = false;
  document.body.classList.remove('running');
  audio?.context.suspend().catch(() => {});
  done = true;
}

function press(code) {
  if (phase === 'running' || phase === 'fast') intro.press(code);
}

// Alt+Enter and F11 belong to the page, as Alt+Enter belongs to the native intro's window.
const isFullscreenKey = (event) => event.code === 'F11' || (event.code.endsWith('Enter') && event.altKey);

window.addEventListener('keydown', (event) => {
  if (isFullscreenKey(event)) {
    event.preventDefault();
    if (!event.repeat) toggleFullscreen();
    return;
  }
  const shortcut = event.ctrlKey || event.metaKey;  // the browser's own keys keep working
  if (phase === 'prompt') {
    if (!shortcut) event.preventDefault();
    start(event.timeStamp);
    return;
  }
  const code = MakeCodes[event.code];
  if (code === undefined || phase !== 'running') return;
  if (!shortcut) event.preventDefault();
  press(code);
});

canvas.addEventListener('pointerdown', (event) => {
  if (phase === 'prompt') return start(event.timeStamp);
  if (event.pointerType !== 'touch' || phase !== 'running') return;
  touchTimer = setTimeout(() => {
    touchTimer = null;
    press(MakeCodes.Escape);
  }, LongPressMs);
});
canvas.addEventListener('pointerup', () => {
  if (touchTimer === null) return;
  clearTimeout(touchTimer);
  touchTimer = null;
  press(MakeCodes.Space);
});
textScreen.addEventListener('pointerdown', () => {
  exitPressed = true;
});
textScreen.addEventListener('click', (event) => {
  if (exitPressed) start(event.timeStamp);
});
canvas.addEventListener('dblclick', toggleFullscreen);
document.addEventListener('contextmenu', (event) => event.preventDefault());
window.addEventListener('resize', layout);

// A hidden tab pauses the field and the tune together; both go on where they were.
document.addEventListener('visibilitychange', () => {
  if (document.hidden) {
    hiddenSince = performance.now();
    if (phase === 'running') audio?.context.suspend().catch(() => {});
  } else if (hiddenSince !== null) {
    gridStart += performance.now() - hiddenSince;
    hiddenSince = null;
    if (phase === 'running' && tuneReady) audio?.context.resume().catch(() => {});
  }
});

async function load() {
  layout();
  const response = await fetch('intro.wasm');
  if (!response.ok) throw new Error(`intro.wasm: ${response.status} ${response.statusText}`);
  intro = instantiateIntro(await response.arrayBuffer(), pageImports);
  const params = new URLSearchParams(window.location.search);
  const problem = configureRun(intro, params);
  if (problem !== null) return fail(problem);
  if (params.has('frames')) return runFrames();
  takePalette();
  draw(new Uint8Array(intro.memory.buffer, intro.prompt_screen(), intro.screen_size()));
  showCanvas(false);
  phase = 'prompt';
  audioLoading = loadAudio();
}

window.vuvadeva = {
  get frames() { return intro ? intro.frames() : 0; },
  screen: () => (intro ? screenBytes(intro).slice() : null),
  get done() { return done; },
  get exitLine() { return exitLine; },
  get error() { return error; },
  press,
  start: () => start(),
  // For tests and benchmarks: frames dropped after stalls, the main thread's work on the run,
  // the time from the starting click to the first frame of the field, and whether the tune
  // plays (the audio context's state, or "none").
  stats: () => ({
    frames: intro ? intro.frames() : 0,
    dropped,
    workMs,
    firstFrameMs,
    sound: tuneReady ? audio.context.state : 'none',
  }),
};

if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('service-worker.js').catch((problem) => {
    console.warn(`vuvadeva: works online only (${problem.message})`);
  });
}

load().catch((problem) => fail(`cannot load the intro: ${problem.message}`));
