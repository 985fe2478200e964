cmake_minimum_required(VERSION 3.25)
# The own HSC player's code size as 16-bit code for DOS: its files compiled with the flags of
# the DOS build, text and read-only data summed.
# -DCXX= -DSIZE= -DCXX_STANDARD= -DSOURCE_DIR= -DGENERATED_DIR= -DWORK_DIR=
include(${SOURCE_DIR}/cmake/freestanding16.cmake)
file(MAKE_DIRECTORY ${WORK_DIR})
set(total 0)
foreach(unit hsc_player music_kit)
  set(object ${WORK_DIR}/${unit}.o)
  execute_process(
    COMMAND ${CXX} -std=c++${CXX_STANDARD} ${VUV_FREESTANDING16_CXX_FLAGS} -I${SOURCE_DIR}/src/core -I${GENERATED_DIR}
            -c ${SOURCE_DIR}/src/core/music/${unit}.cpp -o ${object}
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${SIZE} ${object} OUTPUT_VARIABLE table COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCH "\n *([0-9]+)" row "${table}")
  math(EXPR total "${total} + ${CMAKE_MATCH_1}")
  message(STATUS "${unit}: ${CMAKE_MATCH_1} bytes")
endforeach()
message(STATUS "own HSC player and kit as 16-bit code: ${total} bytes (goal: under 3072)")
