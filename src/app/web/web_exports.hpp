#pragma once
// A function the page calls on a WebAssembly module, under the name given.

#define VUV_WEB_EXPORT(name) extern "C" __attribute__((export_name(name)))
