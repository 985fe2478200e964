# The release build, from which the Debian package is made, is compiled and linked with the
# flags Debian builds its own packages with, as dpkg-buildflags gives them with every hardening
# feature on: fortified libc calls, a strong stack protector, format checks, and a read-only
# relocation table bound at start-up (relro, now). Read here, at configure time, and nowhere else.
option(VUV_DEBIAN_BUILDFLAGS "Compile and link with the flags of dpkg-buildflags (hardening=+all)" OFF)

if(VUV_DEBIAN_BUILDFLAGS)
  find_program(VUV_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  set(vuv_buildflags_cxx "")
  set(vuv_buildflags_link "")
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    # From the source folder, so that its file-prefix map makes the paths in the binaries
    # relative to it, as in Debian's reproducible builds.
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${VUV_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE flags
      OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    if(kind STREQUAL "LDFLAGS")
      list(APPEND vuv_buildflags_link ${flags})
    else()
      list(APPEND vuv_buildflags_cxx ${flags})
    endif()
  endforeach()
  add_compile_options(${vuv_buildflags_cxx})
  add_link_options(${vuv_buildflags_link})
endif()
