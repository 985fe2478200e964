# Cross builds: programs for a machine the host cannot run them on (DOS, the browser). The host
# build drives each one as a build tree of its own inside it, which compiles assets/ with the
# host's asset compilers, imported from the file the host build exports; neither tree reads the
# other's files.
include(ExternalProject)

# Written by the host build (tools/, src/app/docs/): a cross build includes it for fontc, scriptc,
# tunec and render_icon.
set(VUV_HOST_TOOLS_FILE ${CMAKE_BINARY_DIR}/vuv-host-tools.cmake)

# vuv_cross_build(PLATFORM TOOLCHAIN FILE [CMAKE_ARGS ...]): the target PLATFORM configures the
# project with the toolchain in ${CMAKE_BINARY_DIR}/PLATFORM and builds the core,
# src/platform/PLATFORM and src/app/PLATFORM where there is one, after the host's asset
# compilers. Its make runs on every build and decides what is stale. Where its programs are:
# ExternalProject_Get_Property(PLATFORM BINARY_DIR).
function(vuv_cross_build platform)
  cmake_parse_arguments(ARG "" "TOOLCHAIN" "CMAKE_ARGS" ${ARGN})
  ExternalProject_Add(${platform}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/${platform}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${ARG_TOOLCHAIN}
      -DVUV_PLATFORM=${platform}
      -DVUV_HOST_TOOLS=${VUV_HOST_TOOLS_FILE}
      -DVUV_WERROR=${VUV_WERROR}
      ${ARG_CMAKE_ARGS}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    DEPENDS vuv_host_tools)
endfunction()

# In the cross build: the host's asset compilers as imported programs, under their own names.
# vuv_cross_build gives both variables; a tree configured by hand names them itself.
function(vuv_import_host_tools)
  if(NOT EXISTS "${VUV_HOST_TOOLS}" OR NOT VUV_PLATFORM OR NOT IS_DIRECTORY "${PROJECT_SOURCE_DIR}/src/platform/${VUV_PLATFORM}")
    message(FATAL_ERROR "a cross build runs the host's asset compilers for one platform: configure it "
                        "from the host build (make dos and make web do), or give -DVUV_HOST_TOOLS=<host build>/vuv-host-tools.cmake "
                        "and -DVUV_PLATFORM=<folder of src/platform>")
  endif()
  include(${VUV_HOST_TOOLS})
endfunction()
