# kv_add_subsystem(<name> SOURCES ... [DEPS ...] [QT])
#   Makes the library kv_<name> from sources of the calling folder. Engine
#   libraries never link Qt; only those that pass QT (the *_ui ones) do, and
#   get Qt Widgets and moc. Its sources and the folder's headers get the
#   compile-alone checks (KvCompileAlone.cmake).
function(kv_add_subsystem name)
  cmake_parse_arguments(arg "QT" "" "SOURCES;DEPS" ${ARGN})
  set(target kv_${name})
  add_library(${target} STATIC ${arg_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${arg_DEPS} PRIVATE kv_warnings)
  if(arg_QT)
    target_link_libraries(${target} PUBLIC Qt6::Widgets)
    # moc reads only headers, so it need not wait for the libraries linked;
    # this also keeps the header checks from building them.
    set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOGEN_ORIGIN_DEPENDS OFF)
  else()
    get_target_property(kv_deps ${target} LINK_LIBRARIES)
    foreach(dep IN LISTS kv_deps)
      if(dep MATCHES "^Qt6::")
        message(FATAL_ERROR "${target} is an engine library and must not link ${dep}")
      endif()
    endforeach()
  endif()
  kv_compile_alone(${name} TARGET ${target} HEADERS ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# kv_add_tests(<name> SOURCES ... [DEPS ...] [QPA <platform>])
#   Makes the test executable kv_<name>_tests (GoogleTest) linked with
#   kv_<name> and registers it with CTest as four shards, <name>-0 to <name>-3,
#   each running every fourth test case, so that ctest spreads the cases over the
#   cores. Shards, not one process per case: a sanitized process takes a fraction
#   of a second to start and stop, more than most cases take to run. The shards
#   run on the Qt platform QPA, "offscreen" when none is given. Its sources and
#   the folder's headers get the compile-alone checks.
function(kv_add_tests name)
  cmake_parse_arguments(arg "" "QPA" "SOURCES;DEPS" ${ARGN})
  if(NOT arg_QPA)
    set(arg_QPA offscreen)
  endif()
  set(target kv_${name}_tests)
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE kv_${name} ${arg_DEPS}
    GTest::gtest kv_${name}_test_main GTest::gmock kv_warnings)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${target} PRIVATE
    KV_SAMPLES_DIR="${PROJECT_SOURCE_DIR}/../shared/samples"
    KV_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  # GoogleTest's headers, and in the window tests the Qt widgets they drive,
  # are most of the parsing of every test batch. They are precompiled once for
  # the engine tests and once for the Qt ones (whose flags differ), by the
  # first test program of each kind; with warnings as errors, -Winvalid-pch
  # fails a program whose flags no longer match.
  set(pch_headers <gmock/gmock.h> <gtest/gtest.h>)
  if(name MATCHES "_ui$")
    # QTest sends keys through the window system. Its compile definitions
    # would void the shared precompiled header, so only its headers and
    # library are taken.
    target_link_libraries(${target} PRIVATE $<LINK_ONLY:Qt6::Test>)
    target_include_directories(${target} SYSTEM PRIVATE
      $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
    set(pch_kind KV_TEST_PCH_QT)
    list(APPEND pch_headers <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox>
      <QDir> <QImage> <QLabel> <QLineEdit> <QMainWindow> <QMenu> <QMenuBar> <QPushButton>
      <QRadioButton> <QTimer>)
  else()
    set(pch_kind KV_TEST_PCH)
  endif()
  get_property(pch_owner GLOBAL PROPERTY ${pch_kind})
  if(pch_owner)
    target_precompile_headers(${target} REUSE_FROM ${pch_owner})
  else()
    target_precompile_headers(${target} PRIVATE ${pch_headers})
    set_property(GLOBAL PROPERTY ${pch_kind} ${target})
  endif()
  # An optimised build compiles the tests themselves without optimisation:
  # they run against the -O3 libraries, where the time goes, and optimising
  # their assertion code costs more build time than it saves in running.
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O0>)
  set(shards 4)
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}-${shard} COMMAND ${target})
    set_tests_properties(${name}-${shard} PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=${arg_QPA};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
  endforeach()
  kv_compile_alone(${name}_tests TARGET ${target} HEADERS ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()
