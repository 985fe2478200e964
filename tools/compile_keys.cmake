# Compiles assets/keys.txt, the PC keyboard's table, into what a platform looks keys up in:
#   cmake -DSOURCE=assets/keys.txt -DOUTPUT=pc_key_table.hpp -P compile_keys.cmake  (C++: by USB HID usage)
#   cmake -DSOURCE=assets/keys.txt -DOUTPUT=key-codes.js -P compile_keys.cmake      (JS: by KeyboardEvent.code)
# Each line is "CODE USAGE MAKECODE", ";" starts a comment.

cmake_policy(VERSION 3.25)
file(STRINGS ${SOURCE} lines)
set(line_number 0)
set(cpp_rows "")
set(js_rows "")
set(count 0)
foreach(line IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  string(REGEX REPLACE ";.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^([A-Za-z0-9]+)[ \t]+0x([0-9A-Fa-f][0-9A-Fa-f])[ \t]+0x([0-7][0-9A-Fa-f])$")
    message(FATAL_ERROR "${SOURCE}:${line_number}: not \"CODE 0xUSAGE 0xMAKECODE\" (make codes 0x01 to 0x7F)")
  endif()
  set(name ${CMAKE_MATCH_1})
  set(usage ${CMAKE_MATCH_2})
  set(make_code ${CMAKE_MATCH_3})
  if(make_code STREQUAL "00")
    message(FATAL_ERROR "${SOURCE}:${line_number}: make code 0x00 is no key")
  endif()
  string(TOUPPER "${usage}" usage_key)
  if(DEFINED line_of_usage_${usage_key})
    message(FATAL_ERROR "${SOURCE}:${line_number}: usage 0x${usage} already given at line ${line_of_usage_${usage_key}}")
  endif()
  set(line_of_usage_${usage_key} ${line_number})
  string(APPEND cpp_rows "    {0x${usage}, 0x${make_code}},  // ${name}\n")
  # Two usages can stand for one code (the ISO key left of Enter is Backslash as well), but a
  # code has one make code: the page's table keeps one row for each.
  string(TOUPPER "${make_code}" make_code_key)
  if(NOT DEFINED make_code_of_${name})
    set(make_code_of_${name} ${make_code_key})
    string(APPEND js_rows "  ${name}: 0x${make_code},\n")
  elseif(NOT make_code_of_${name} STREQUAL make_code_key)
    message(FATAL_ERROR "${SOURCE}:${line_number}: ${name} already has make code 0x${make_code_of_${name}}")
  endif()
  math(EXPR count "${count} + 1")
endforeach()

get_filename_component(source_name ${SOURCE} NAME)
if(OUTPUT MATCHES "\\.js$")
  file(WRITE ${OUTPUT}.tmp "// Generated from assets/${source_name}; do not edit.
// The PC set-1 make code of each key, by KeyboardEvent.code.
export const MakeCodes = Object.freeze({
${js_rows}});
")
else()
  file(WRITE ${OUTPUT}.tmp "#pragma once
// Generated from assets/${source_name}; do not edit.

#include <array>
#include <cstdint>

namespace vuv {

struct PcKey {
    std::uint16_t Usage;    // USB HID usage on the keyboard page
    std::uint8_t MakeCode;  // PC scan code set 1
};

inline constexpr std::array<PcKey, ${count}> PcKeyTable = {{
${cpp_rows}}};

}  // namespace vuv
")
endif()
# Only a changed table touches the output, so nothing rebuilds for nothing.
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
