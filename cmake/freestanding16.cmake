# The one list of flags that makes freestanding 16-bit real-mode code for DOS (g++ -m16): the DOS
# toolchain compiles with it, and the core's freestanding check and the player's size bench use
# it to compile the core as the DOS build does. Include this file; it only sets variables.
# -march=i386: no cmov; -mstringop-strategy=loop: gcc's inline rep movs/stos would use 16-bit
# SI/DI/CX; -mpreferred-stack-boundary=2: DOS stacks are only word-aligned; VUV_REAL_MODE: the
# screen is display memory through FS; -Os: conventional memory is the limit, not speed.
set(VUV_FREESTANDING16_CXX_FLAGS
  -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pie -fno-pic
  -fno-asynchronous-unwind-tables -fno-threadsafe-statics -fomit-frame-pointer
  -mpreferred-stack-boundary=2 -mgeneral-regs-only -mstringop-strategy=loop -DVUV_REAL_MODE)
# For GNU ld: 32-bit ELF objects holding 16-bit code, no start files, no libraries.
set(VUV_FREESTANDING16_LINK_FLAGS -m elf_i386 -nostdlib)
