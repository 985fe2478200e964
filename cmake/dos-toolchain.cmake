# Real-mode DOS for a 386: the host's g++ generating 16-bit code, linked by GNU ld into an MZ
# .EXE whose header the linker script writes. Nothing of the host's C or C++ library is linked.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(VUV_TARGET_DOS ON CACHE BOOL "Build the DOS executables" FORCE)

include(${CMAKE_CURRENT_LIST_DIR}/freestanding16.cmake)
list(JOIN VUV_FREESTANDING16_CXX_FLAGS " " CMAKE_CXX_FLAGS_INIT)
list(JOIN VUV_FREESTANDING16_RELEASE_FLAGS " " CMAKE_CXX_FLAGS_RELEASE_INIT)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostdlib -static -no-pie")
