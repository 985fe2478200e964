// Loading intro.wasm and setting up a run from a page's URL values: shared by the page and by
// the tests that run the module outside a browser.

// The URL parameters a run takes, each with the recorder's option of the same name and syntax.
export const RunParameters = ['frames', 'noise', 'keys', 'attract'];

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

// The text at address up to its NUL, or to the end of memory when it has none.
export function readText(intro, address) {
  const bytes = new Uint8Array(intro.memory.buffer, address);
  const end = bytes.indexOf(0);
  return new TextDecoder().decode(end < 0 ? bytes : bytes.subarray(0, end));
}

// Hands the run's parameters to the module, each name and value as it stands, with its length:
// no byte of a value can end it or start another. null when they are good, else the one line
// that says what is wrong.
export function configureRun(intro, searchParams) {
  const encoder = new TextEncoder();
  intro.clear_values();
  for (const name of RunParameters) {
    for (const value of searchParams.getAll(name)) {
      const nameBytes = encoder.encode(name);
      const valueBytes = encoder.encode(value);
      const buffer = intro.value_buffer(nameBytes.length + valueBytes.length);
      const room = new Uint8Array(intro.memory.buffer, buffer, nameBytes.length + valueBytes.length);
      room.set(nameBytes);
      room.set(valueBytes, nameBytes.length);
      intro.add_value(nameBytes.length, valueBytes.length);
    }
  }
  return intro.configure() ? null : readText(intro, intro.message());
}

export function screenBytes(intro) {
  return new Uint8Array(intro.memory.buffer, intro.screen(), intro.screen_size());
}

export function exitText(intro) {
  return readText(intro, intro.exit_text());
}
