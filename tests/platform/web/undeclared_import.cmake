# The page's module may import only the functions the page supplies: the web build links the
# probe (src/app/web/undeclared_import_probe.cpp) with intro.wasm's options and must refuse it,
# naming both of the probe's undeclared functions and not the page's declared random_byte.
#   cmake -DWEB_TREE=DIR -P undeclared_import.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} --build ${WEB_TREE} --target undeclared_import_probe
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status EQUAL 0)
  message(FATAL_ERROR "the probe linked, with imports the page does not supply:\n${output}")
endif()
foreach(symbol vuv_defined_nowhere vuv_not_declared_to_the_link)
  if(NOT output MATCHES "undefined symbol: ${symbol}")
    message(FATAL_ERROR "the link did not name ${symbol}:\n${output}")
  endif()
endforeach()
if(output MATCHES "undefined symbol: random_byte")
  message(FATAL_ERROR "the link refused the page's declared random_byte:\n${output}")
endif()
