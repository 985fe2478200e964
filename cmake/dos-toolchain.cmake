# Real-mode DOS for a 386: the host's g++ generating 16-bit code, linked by GNU ld into an MZ
# .EXE whose header the linker script writes. Nothing of the host's C or C++ library is linked.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(VUV_TARGET_DOS ON CACHE BOOL "Build the DOS executables" FORCE)

# -march=i386: no cmov; -mstringop-strategy=loop: gcc's inline rep movs/stos would use 16-bit
# SI/DI/CX; -mpreferred-stack-boundary=2: DOS stacks are only word-aligned.
set(CMAKE_CXX_FLAGS_INIT
    "-m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-pie -fno-pic \
-fno-asynchronous-unwind-tables -fno-threadsafe-statics -fomit-frame-pointer \
-mpreferred-stack-boundary=2 -mgeneral-regs-only -mstringop-strategy=loop -DVUV_REAL_MODE")
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-Os")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostdlib -static -no-pie")
