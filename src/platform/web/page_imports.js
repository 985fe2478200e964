// The functions intro.wasm imports from the page (page_imports.hpp), declared to the link so
// that any other import it would need fails the link as an undefined symbol. The module is
// linked without emscripten's JS: these bodies are never emitted, the page itself supplies
// the functions when it instantiates the module (page/intro-module.js).
mergeInto(LibraryManager.library, {
  random_byte: function () {},
  tune_ready: function () {},
  start_tune: function () {},
  stop_tune: function () {},
});
