# Flags that build the portable core as freestanding 16-bit real-mode code for DOS (g++ -m16),
# and link it with no library at all. Include this file; it only sets variables.
set(VUV_FREESTANDING16_CXX_FLAGS
  -m16 -march=i386 -std=c++20 -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pie -fno-pic
  -fno-asynchronous-unwind-tables -fno-threadsafe-statics -fomit-frame-pointer
  -mpreferred-stack-boundary=2 -mgeneral-regs-only)
# For GNU ld: 32-bit ELF objects holding 16-bit code, no start files, no libraries.
set(VUV_FREESTANDING16_LINK_FLAGS -m elf_i386 -nostdlib)
