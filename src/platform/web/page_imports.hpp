#pragma once
// What the WebAssembly module asks of the page that loads it: the functions it imports.

#include <cstdint>

#define VUV_PAGE_IMPORT(name) __attribute__((import_module("page"), import_name(name)))

namespace vuv::page {

// A byte from the browser's random source, for runs without given noise.
VUV_PAGE_IMPORT("random_byte") std::uint8_t RandomByte();
// Whether the audio worklet is loaded and the audio context runs.
VUV_PAGE_IMPORT("tune_ready") bool TuneReady();
// The worklet plays the module from its first order entry, ticked by its own sample count.
VUV_PAGE_IMPORT("start_tune") void StartTune();
// The worklet falls silent.
VUV_PAGE_IMPORT("stop_tune") void StopTune();

}  // namespace vuv::page

#undef VUV_PAGE_IMPORT
