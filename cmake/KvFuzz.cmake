# libFuzzer builds: every library gets the fuzzer's coverage instrumentation,
# and the programs of fuzz/ link its main (fuzz/CMakeLists.txt).
if(KV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KV_FUZZ needs clang (CXX=clang++); scripts/fuzz sets it up")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
  # The shared warning list names some options only g++ knows.
  add_compile_options(-Wno-unknown-warning-option)
endif()
