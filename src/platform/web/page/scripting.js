// window.vuvadeva, the page's interface for tests, benchmarks and scripts.

import { soundState } from './audio.js';
import { keepsEscape } from './display.js';
import { frameCounters } from './frame-scheduler.js';
import { screenBytes } from './intro-module.js';

// run: the page's { intro, done, exitLine, error }; press(code) and start() as a gesture would.
export function offerScriptInterface(run, press, start) {
  window.vuvadeva = {
    get frames() { return run.intro ? run.intro.frames() : 0; },
    screen: () => (run.intro ? screenBytes(run.intro).slice() : null),
    get done() { return run.done; },
    get exitLine() { return run.exitLine; },
    get error() { return run.error; },
    press,
    start: () => start(),
    // Frames dropped after stalls, the main thread's work on the run, the time from the
    // starting click to the first frame of the field, whether the tune plays (the audio
    // context's state, or "none"), and whether the page has Esc in full screen.
    stats: () => ({
      frames: run.intro ? run.intro.frames() : 0,
      ...frameCounters(),
      sound: soundState(),
      escapeKept: keepsEscape(),
    }),
  };
}
