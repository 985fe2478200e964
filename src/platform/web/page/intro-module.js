// Loading intro.wasm and setting up a run from a page's URL values: shared by the page and by
// the tests that run the module outside a browser.

// The URL parameters a run takes, each with the recorder's option of the same name and syntax.
export const RunParameters = ['frames', 'noise', 'keys'];

// page: what the module calls out to (random_byte, tune_ready, start_tune, stop_tune).
export function instantiateIntro(wasmBytes, page) {
  const module = new WebAssembly.Module(wasmBytes);
  const instance = new WebAssembly.Instance(module, {
    page,
    wasi_snapshot_preview1: { proc_exit: (code) => { throw new Error(`intro.wasm exited with ${code}`); } },
  });
  instance.exports._initialize();
  return instance.exports;
}

function readText(intro, address) {
  const bytes = new Uint8Array(intro.memory.buffer, address);
  return new TextDecoder().decode(bytes.subarray(0, bytes.indexOf(0)));
}

// Hands the run's parameters to the module; null when they are good, else the one line that
// says what is wrong.
export function configureRun(intro, searchParams) {
  const words = [];
  for (const name of RunParameters) {
    for (const value of searchParams.getAll(name)) words.push(`--${name}`, value);
  }
  const text = new TextEncoder().encode(words.map((word) => `${word}\0`).join(''));
  const buffer = intro.argument_buffer(text.length);
  new Uint8Array(intro.memory.buffer, buffer, text.length).set(text);
  return intro.configure(text.length) ? null : readText(intro, intro.message());
}

export function screenBytes(intro) {
  return new Uint8Array(intro.memory.buffer, intro.screen(), intro.screen_size());
}

export function exitText(intro) {
  return readText(intro, intro.exit_text());
}
