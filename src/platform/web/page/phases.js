// What the page is doing, one phase at a time, and the phase it is in.
export const Phase = Object.freeze({
  Loading: 'loading',    // intro.wasm being fetched and set up
  Prompt: 'prompt',      // the prompt shown until the first click, tap or key
  Starting: 'starting',  // that gesture taken, the sound being started
  Running: 'running',    // the real-time run
  Fast: 'fast',          // a ?frames= run, as fast as it can
  Holding: 'holding',    // its last frame held
  Exited: 'exited',      // the exit's text screen, until a click there starts again
  Failed: 'failed',      // the message line says why nothing runs
});

let current = Phase.Loading;

export const phase = () => current;

export function enter(next) {
  if (!Object.values(Phase).includes(next)) throw new Error(`no phase ${next}`);
  current = next;
}
