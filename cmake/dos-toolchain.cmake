# Real-mode DOS for a 386: the host's g++ generating 16-bit code, linked by GNU ld into an MZ
# .EXE whose header the linker script writes. Nothing of the host's C or C++ library is linked.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(VUV_TARGET_DOS ON CACHE BOOL "Build the DOS executables" FORCE)

# Forced at every configure, which a change to the list starts: an _INIT value would reach only
# a new build tree.
include(${CMAKE_CURRENT_LIST_DIR}/freestanding16.cmake)
list(JOIN VUV_FREESTANDING16_CXX_FLAGS " " vuv_flags)
set(CMAKE_CXX_FLAGS "${vuv_flags}" CACHE STRING "The freestanding 16-bit flags (cmake/freestanding16.cmake)" FORCE)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostdlib -static -no-pie")
