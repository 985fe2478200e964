# WebAssembly for the browser: Debian's emscripten (em++, with its own prebuilt C and C++
# libraries), and no emscripten ports, which would download their sources at build time.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
