// window.vuvadeva, the page's interface for tests, benchmarks and scripts.

import { soundState } from './audio.js';
import { keepsEscape } from './display.js';

// run: the page's { counters, done, exitLine, error }, the counters the frame worker's as of
// its last report (a few times a second; snapshot() is exact); press(code) and start() as a
// gesture would; ask(id) has the worker answer snapshot id. Returns { answer(id, snapshot) }
// for the worker's answers.
export function offerScriptInterface(run, press, start, ask) {
  const waiting = new Map();
  let asked = 0;
  window.vuvadeva = {
    get frames() { return run.counters.frames; },
    // The Screen and its frame, read at once on the worker after every key pressed before:
    // resolves to { frames, screen }, screen null before the intro is loaded.
    snapshot: () => new Promise((resolve) => {
      asked += 1;
      waiting.set(asked, resolve);
      ask(asked);
    }),
    get done() { return run.done; },
    get exitLine() { return run.exitLine; },
    get error() { return run.error; },
    press,
    start: () => start(),
    // Frames dropped after stalls, the worker's work on the run, the time from the starting
    // click to the first frame of the field, whether the tune plays (the audio context's
    // state, or "none"), and whether the page has Esc in full screen.
    stats: () => ({ ...run.counters, sound: soundState(), escapeKept: keepsEscape() }),
  };
  return {
    answer(id, snapshot) {
      waiting.get(id)?.(snapshot);
      waiting.delete(id);
    },
  };
}
