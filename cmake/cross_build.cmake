# Cross builds: programs for a machine the host cannot run them on (DOS, the browser). The host
# build drives each one as a build tree of its own inside it, which compiles assets/ with the
# host's asset compilers, imported from the file the host build exports; neither tree reads the
# other's files.
include(ExternalProject)

# Written by the host build (tools/, src/app/docs/): a cross build includes it for fontc, scriptc,
# tunec and render_icon.
set(VUV_HOST_TOOLS_FILE ${CMAKE_BINARY_DIR}/vuv-host-tools.cmake)

# vuv_cross_build(PLATFORM TOOLCHAIN FILE [USES PATH...] [CMAKE_ARGS ...]): the target PLATFORM
# configures the cross build's entry (cmake/cross/) with the toolchain in
# ${CMAKE_BINARY_DIR}/PLATFORM and builds the core, src/platform/PLATFORM and src/app/PLATFORM
# where there is one, after the host's asset compilers. USES names the folders and files of the
# repository it reads beyond the core, the scripted-run part, the assets and cmake/. Its make is entered again only
# when one of those, or one of the host's asset compilers, has changed since. Where its
# programs are: ExternalProject_Get_Property(PLATFORM BINARY_DIR).
function(vuv_cross_build platform)
  cmake_parse_arguments(ARG "" "TOOLCHAIN" "USES;CMAKE_ARGS" ${ARGN})
  # A tree configured from another entry (the project's root, as cross builds once were) is
  # configured afresh, stamps and all, instead of stopping at CMake's "does not match".
  set(tree ${CMAKE_BINARY_DIR}/${platform})
  if(EXISTS ${tree}/CMakeCache.txt)
    file(STRINGS ${tree}/CMakeCache.txt home REGEX "^CMAKE_HOME_DIRECTORY:")
    if(NOT home STREQUAL "CMAKE_HOME_DIRECTORY:INTERNAL=${VUV_SOURCE_DIR}/cmake/cross")
      file(REMOVE_RECURSE ${tree}/CMakeCache.txt ${tree}/CMakeFiles ${CMAKE_BINARY_DIR}/${platform}-prefix)
    endif()
  endif()
  ExternalProject_Add(${platform}
    SOURCE_DIR ${VUV_SOURCE_DIR}/cmake/cross
    BINARY_DIR ${tree}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${ARG_TOOLCHAIN}
      -DVUV_PLATFORM=${platform}
      -DVUV_HOST_TOOLS=${VUV_HOST_TOOLS_FILE}
      -DVUV_WERROR=${VUV_WERROR}
      ${ARG_CMAKE_ARGS}
    INSTALL_COMMAND ""
    DEPENDS vuv_host_tools)
  # What the cross build reads, found again whenever a file is added or removed.
  set(inputs)
  foreach(path IN LISTS ARG_USES ITEMS assets src/core src/script cmake tools/compile_keys.cmake)
    if(IS_DIRECTORY ${VUV_SOURCE_DIR}/${path})
      file(GLOB_RECURSE files CONFIGURE_DEPENDS ${VUV_SOURCE_DIR}/${path}/*)
      list(APPEND inputs ${files})
    elseif(EXISTS ${VUV_SOURCE_DIR}/${path})
      list(APPEND inputs ${VUV_SOURCE_DIR}/${path})
    endif()
  endforeach()
  get_property(tools TARGET vuv_host_tools PROPERTY MANUALLY_ADDED_DEPENDENCIES)
  list(TRANSFORM tools REPLACE "(.+)" "$<TARGET_FILE:\\1>")
  ExternalProject_Add_Step(${platform} inputs
    COMMAND ${CMAKE_COMMAND} -E true
    DEPENDEES configure
    DEPENDERS build
    DEPENDS ${inputs} ${tools})
endfunction()

# In the cross build: the host's asset compilers as imported programs, under their own names.
# vuv_cross_build gives both variables; a tree configured by hand names them itself.
function(vuv_import_host_tools)
  if(NOT EXISTS "${VUV_HOST_TOOLS}" OR NOT VUV_PLATFORM OR NOT IS_DIRECTORY "${VUV_SOURCE_DIR}/src/platform/${VUV_PLATFORM}")
    message(FATAL_ERROR "a cross build runs the host's asset compilers for one platform: configure it "
                        "from the host build (make dos and make web do), or give -DVUV_HOST_TOOLS=<host build>/vuv-host-tools.cmake "
                        "and -DVUV_PLATFORM=<folder of src/platform>")
  endif()
  include(${VUV_HOST_TOOLS})
endfunction()
