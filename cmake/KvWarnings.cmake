# Warning flags shared by every target of the project.
add_library(kv_warnings INTERFACE)
target_compile_options(kv_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wconversion -Wsign-conversion
  -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough
  -Wmisleading-indentation -Wduplicated-cond -Wduplicated-branches -Wlogical-op)
# g++ 12 reports impossible overlaps inside std::string at -O2/-O3 (a known
# false positive of its -Wrestrict); it would fail every optimised build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(kv_warnings INTERFACE -Wno-restrict)
endif()
if(KV_WARNINGS_AS_ERRORS)
  target_compile_options(kv_warnings INTERFACE -Werror)
endif()
