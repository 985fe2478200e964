# What the host build (the top CMakeLists.txt) and each cross build (cmake/cross/) share: the
# language, the warnings, the include folder of src/, and VUV_SOURCE_DIR, the repository's root,
# from which every folder names the project's other files.
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH VUV_SOURCE_DIR)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

option(VUV_WERROR "Treat warnings as errors" OFF)

# The warnings every target of the project is built with; each links vuv_warnings.
add_library(vuv_warnings INTERFACE)
target_compile_options(vuv_warnings INTERFACE
  -Wall -Wextra -Wshadow -Wimplicit-fallthrough -Wvla $<$<BOOL:${VUV_WERROR}>:-Werror>)

# The platforms and programs name their headers from src/ ("platform/host/png_image.hpp"); each
# links this. The core does not: it sees its own folder alone.
add_library(vuv_src_includes INTERFACE)
target_include_directories(vuv_src_includes INTERFACE ${VUV_SOURCE_DIR}/src)
