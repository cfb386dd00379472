# Unity build: most of a source's compile time goes to the headers it shares
# with its neighbours, so batches of sources compiled as one file build the
# project several times faster (batches of 32 take a fifth less than 16).
# File-local names must therefore be unique within a target. A source
# included into a batch is no longer the main file, so g++ would take its
# anonymous-namespace types (every test fixture) for a header's, and
# -Wsubobject-linkage is off for the batches.
if(KV_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 32)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()
