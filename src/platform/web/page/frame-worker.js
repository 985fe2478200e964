// The run, off the page's main thread: intro.wasm steps its frames on this worker's animation
// frames and draws them on the field's canvas, which the page handed over. The page's own
// thread then wakes for input only, and the browser commits the canvas without laying out or
// painting the document each frame, which was most of what a running page cost it.
//
// The page (intro.js) sends: load, start, press, hide, show, snapshot. This worker answers:
// prompt, fast, failed, frame, tune, held, ended, snapshot.

import { configureRun, exitText, instantiateIntro, screenBytes } from './intro-module.js';
import {
  frameCounters, hide, resetCounters, runFast, show, startGrid,
} from './frame-scheduler.js';
import { screenDrawing } from './screen-drawing.js';

let intro = null;
let field = null;  // the drawing on the field's canvas
let tunePlays = false;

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
  tune_ready: () => (tunePlays ? 1 : 0),
  start_tune: () => postMessage({ type: 'tune', what: 'start' }),
  stop_tune: () => postMessage({ type: 'tune', what: 'stop' }),
};

// The page's copy of the counters, for its scripts, is renewed after the first frame drawn and
// then a few times a second, not each frame: each message wakes the page's thread.
const ReportEveryFrames = 15;

const drawScreen = () => field.draw(intro.screen());
const counters = () => ({ frames: intro.frames(), ...frameCounters() });
let drawn = 0;
const shown = () => {
  if (drawn++ % ReportEveryFrames === 0) postMessage({ type: 'frame', counters: counters() });
};
const ended = () => postMessage({ type: 'ended', counters: counters(), exitLine: exitText(intro) });

// search: the page's URL query, its run values in the recorder's syntax; touch: whether the
// prompt says TAP. The prompt goes to the page as a picture for its own canvas, so that the
// page has painted something before any frame runs.
async function load({ canvas, search, touch }) {
  const response = await fetch('intro.wasm');
  if (!response.ok) throw new Error(`intro.wasm: ${response.status} ${response.statusText}`);
  intro = instantiateIntro(await response.arrayBuffer(), pageImports);
  field = screenDrawing(canvas, intro);
  const params = new URLSearchParams(search);
  const problem = configureRun(intro, params);
  if (problem !== null) return postMessage({ type: 'failed', message: problem });
  if (params.has('frames')) return runFrames();
  const promptCanvas = new OffscreenCanvas(canvas.width, canvas.height);
  intro.take_palette();
  screenDrawing(promptCanvas, intro).draw(intro.prompt_screen(touch ? 1 : 0));
  const picture = promptCanvas.transferToImageBitmap();
  return postMessage({ type: 'prompt', picture, sampleRate: intro.tune_sample_rate() }, [picture]);
}

// ?frames=N: no sound, N frames as fast as possible, then the last held.
function runFrames() {
  intro.start(1);
  intro.take_palette();
  postMessage({ type: 'fast' });
  runFast(intro, drawScreen, () => postMessage({ type: 'held', counters: counters() }), ended);
}

// A real-time run: tune, whether the tune plays; at, the starting gesture's time since 1970,
// in milliseconds (the page's clock and this worker's start apart).
function start({ tune, at }) {
  tunePlays = tune;
  resetCounters(at - performance.timeOrigin);
  drawn = 0;
  intro.start(tune ? 0 : 1);
  intro.take_palette();
  drawScreen();
  startGrid(intro, drawScreen, shown, ended);
}

const commands = {
  load: (message) => load(message).catch((problem) => {
    postMessage({ type: 'failed', message: `cannot load the intro: ${problem.message}` });
  }),
  start,
  press: ({ code }) => intro.press(code),
  hide,
  show,
  // The Screen and its frame, read at once, after every message before this one.
  snapshot: ({ id }) => postMessage({
    type: 'snapshot', id, frames: intro ? intro.frames() : 0, screen: intro ? screenBytes(intro).slice() : null,
  }),
};

onmessage = ({ data }) => commands[data.type](data);
