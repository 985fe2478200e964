// When frames run, on the frame worker: a real-time run on the grid of the VGA's refresh,
// paused while the tab is hidden, and a ?frames= run as fast as it can go, in slices that let
// the worker take its messages.

// Up to this many frames due at once keep time (a 60 Hz display runs two every sixth); more
// are a stall, after which all but the newest are dropped.
const MostFramesPerDraw = 6;
const FastFramesPerSlice = 2000;

let gridStart = 0;        // performance.now() of frame 0 of the run, moved on by hidden time
let hiddenSince = null;
let dropped = 0;
let workMs = 0;           // the worker's time in step and draw during the run
let startedAt = 0;        // the time of the click, tap or key that started the run
let firstFrameMs = null;  // from then until the first frame of the field was drawn
let run = null;           // { intro, draw, shown, ended } of the real-time run, while it runs

// The tab hidden, or shown again: hidden time does not count on the grid.
export function hide() {
  hiddenSince = performance.now();
}

export function show() {
  if (hiddenSince === null) return;
  gridStart += performance.now() - hiddenSince;
  hiddenSince = null;
}

// The run's counters start again, from the gesture at time `at`.
export function resetCounters(at) {
  startedAt = at;
  firstFrameMs = null;
  dropped = 0;
  workMs = 0;
}

// Frame 0 is on the canvas now; the grid starts here (paused from frame 0 on while the tab is
// hidden). shown() follows each frame drawn, ended() the run's end.
export function startGrid(intro, draw, shown, ended) {
  run = { intro, draw, shown, ended };
  gridStart = performance.now();
  if (hiddenSince !== null) hiddenSince = gridStart;
  requestAnimationFrame(frameLoop);
}

// Frame n of the run is due n refreshes after frame 0; each animation frame runs the frames
// due since the last and draws the newest.
function frameLoop(now) {
  const { intro } = run;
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
      if (!running) {
        const { ended } = run;
        run = null;
        return ended();
      }
      run.draw();
      const end = performance.now();
      workMs += end - begin;
      if (firstFrameMs === null) firstFrameMs = end - startedAt;
      run.shown();
    }
  }
  requestAnimationFrame(frameLoop);
}

// Frames up to the module's frames_wanted, as fast as possible; held() once they are all run,
// ended() if the intro ends first.
export function runFast(intro, draw, held, ended) {
  const wanted = intro.frames_wanted();
  const slice = () => {
    const end = Math.min(wanted, intro.frames() + FastFramesPerSlice);
    let running = true;
    while (running && intro.frames() < end) running = intro.step() === 1;
    if (!running) return ended();
    draw();
    if (intro.frames() < wanted) return setTimeout(slice, 0);
    return held();
  };
  slice();
}

export const frameCounters = () => ({ dropped, workMs, firstFrameMs });
