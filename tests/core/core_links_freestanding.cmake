cmake_minimum_required(VERSION 3.25)
# Compiles every .cpp under SOURCE_DIR as freestanding 16-bit code and links the objects with no
# library at all, so any call the DOS build could not satisfy (a float routine, __udivdi3, the
# heap, a missing memset) fails as an unresolved symbol.
# -DCXX= -DLD= -DCXX_STANDARD= -DSOURCE_DIR= -DINCLUDE_DIRS=a;b -DWORK_DIR= -DFLAGS_FILE=
include(${FLAGS_FILE})
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(GLOB_RECURSE sources ${SOURCE_DIR}/*.cpp)
set(includes "")
foreach(dir IN LISTS INCLUDE_DIRS)
  list(APPEND includes -I${dir})
endforeach()
set(objects "")
foreach(source IN LISTS sources)
  file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
  string(REPLACE "/" "_" name ${name})
  set(object ${WORK_DIR}/${name}.o)
  execute_process(COMMAND ${CXX} -std=c++${CXX_STANDARD} ${VUV_FREESTANDING16_CXX_FLAGS} ${includes} -c ${source} -o ${object}
    RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${source} does not compile freestanding for 16 bits:\n${errors}")
  endif()
  list(APPEND objects ${object})
endforeach()
# No start-up code here: the entry address is irrelevant, every symbol must still resolve.
execute_process(COMMAND ${LD} ${VUV_FREESTANDING16_LINK_FLAGS} -e 0 -o ${WORK_DIR}/core.elf ${objects}
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the 16-bit objects do not link without libraries:\n${errors}")
endif()
list(LENGTH objects count)
message(STATUS "${count} files compile and link freestanding for 16 bits")
