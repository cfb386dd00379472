# kv_add_subsystem(<name> SOURCES ... [DEPS ...] [QT])
#   Makes the library kv_<name> from sources of the calling folder. Engine
#   libraries never link Qt; only those that pass QT (the *_ui ones) do.
function(kv_add_subsystem name)
  cmake_parse_arguments(arg "QT" "" "SOURCES;DEPS" ${ARGN})
  set(target kv_${name})
  add_library(${target} STATIC ${arg_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${arg_DEPS} PRIVATE kv_warnings)
  if(NOT arg_QT)
    get_target_property(kv_deps ${target} LINK_LIBRARIES)
    foreach(dep IN LISTS kv_deps)
      if(dep MATCHES "^Qt6::")
        message(FATAL_ERROR "${target} is an engine library and must not link ${dep}")
      endif()
    endforeach()
  endif()
endfunction()

# kv_add_tests(<name> SOURCES ... [DEPS ...])
#   Makes the test executable kv_<name>_tests (GoogleTest) linked with
#   kv_<name> and registers it with CTest as one test.
function(kv_add_tests name)
  cmake_parse_arguments(arg "" "" "SOURCES;DEPS" ${ARGN})
  set(target kv_${name}_tests)
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE kv_${name} ${arg_DEPS}
    GTest::gtest kv_${name}_test_main GTest::gmock kv_warnings)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${target} PRIVATE
    KV_SAMPLES_DIR="${PROJECT_SOURCE_DIR}/../shared/samples"
    KV_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  add_test(NAME ${name} COMMAND ${target})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
