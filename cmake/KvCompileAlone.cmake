# Each source of a unity-built target and each header, compiled on its own,
# syntax only: a unity batch hides a file that leans on what a neighbour
# included. No precompiled header for the sources either, since that would
# hide a missing standard or Qt include the same way. The headers of a check
# do share one, under clang only: the outside headers they name (<...>) are
# parsed once rather than in each of a thousand units, at the price of a
# missing outside include that a neighbour header names; clang loads it
# lazily, where g++ reads the whole file in every unit and gains nothing.
# Neither target is part of `all`:
# kv_headers_alone (a translation unit per header) is built by every CI run;
# kv_sources_alone costs more than the unity build itself, and is built by
# hand after a change that moves includes around.
add_custom_target(kv_headers_alone)
add_custom_target(kv_sources_alone)
set(kv_syntax_only_launcher ${CMAKE_CURRENT_LIST_DIR}/syntax_only)

# kv_compile_alone(<check> [TARGET <target>] [HEADERS <dir>] [LIBS <lib>...]
#                  [DEFINES <definition>...])
#   At the end of the calling folder adds kv_<check>_sources_alone to
#   kv_sources_alone: each C++ source of <target> alone, with <target>'s flags
#   and libraries; and kv_<check>_headers_alone to kv_headers_alone: each .hpp
#   under <dir> (less sub-folders that hold a library of their own) alone, with
#   the same flags, and LIBS and DEFINES besides.
function(kv_compile_alone check)
  cmake_parse_arguments(arg "" "TARGET;HEADERS" "LIBS;DEFINES" ${ARGN})
  cmake_language(EVAL CODE "cmake_language(DEFER CALL kv_compile_alone_now [[${check}]]
    [[${arg_TARGET}]] [[${arg_HEADERS}]] [[${arg_LIBS}]] [[${arg_DEFINES}]])")
endfunction()

# A translation unit of its own for each header, written only when its text
# changes, so that a new configure rebuilds nothing; and the outside headers
# those headers include.
function(kv_header_units out_var includes_var dir unit_dir)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${dir}/*.hpp)
  file(GLOB_RECURSE sub_lists ${dir}/*/CMakeLists.txt)
  set(units)
  set(includes)
  foreach(header IN LISTS headers)
    set(own TRUE)
    foreach(sub_list IN LISTS sub_lists)
      get_filename_component(sub_dir ${sub_list} DIRECTORY)
      cmake_path(IS_PREFIX sub_dir ${header} inside)
      if(inside)
        set(own FALSE)
      endif()
    endforeach()
    if(own)
      file(RELATIVE_PATH name ${dir} ${header})
      set(unit ${unit_dir}/${name}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${header}\"\n")
      list(APPEND units ${unit})
      file(STRINGS ${header} lines REGEX "^#include <[^>]+>")
      list(TRANSFORM lines REPLACE "^#include (<[^>]+>).*" "\\1")
      list(APPEND includes ${lines})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES includes)
  list(SORT includes)
  set(${out_var} ${units} PARENT_SCOPE)
  set(${includes_var} ${includes} PARENT_SCOPE)
endfunction()

# An object library of syntax checks, built only through <aggregate>.
function(kv_syntax_checks name aggregate target libs defines)
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${ARGN})
  target_link_libraries(${name} PRIVATE ${libs} kv_warnings)
  target_compile_definitions(${name} PRIVATE ${defines})
  if(target)
    foreach(property IN ITEMS LINK_LIBRARIES INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
      get_target_property(values ${target} ${property})
      if(NOT values)
        continue()
      elseif(property STREQUAL LINK_LIBRARIES)
        target_link_libraries(${name} PRIVATE ${values})
      elseif(property STREQUAL INCLUDE_DIRECTORIES)
        # Folders outside the project (a target's SYSTEM ones, given by
        # path or generator expression) stay system folders, as in the build.
        foreach(dir IN LISTS values)
          cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${dir}" own)
          cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${dir}" built)
          if(own OR built)
            target_include_directories(${name} PRIVATE ${dir})
          else()
            target_include_directories(${name} SYSTEM PRIVATE ${dir})
          endif()
        endforeach()
      elseif(property STREQUAL COMPILE_DEFINITIONS)
        target_compile_definitions(${name} PRIVATE ${values})
      else()
        target_compile_options(${name} PRIVATE ${values})
      endif()
    endforeach()
  endif()
  set_target_properties(${name} PROPERTIES
    UNITY_BUILD OFF AUTOMOC OFF DISABLE_PRECOMPILE_HEADERS ON
    EXPORT_COMPILE_COMMANDS OFF OPTIMIZE_DEPENDENCIES ON
    CXX_COMPILER_LAUNCHER ${kv_syntax_only_launcher})
  add_dependencies(${aggregate} ${name})
endfunction()

function(kv_compile_alone_now check target header_dir libs defines)
  if(target)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    kv_syntax_checks(kv_${check}_sources_alone kv_sources_alone "${target}" "${libs}" "${defines}"
      ${sources})
  endif()
  if(header_dir)
    set(name kv_${check}_headers_alone)
    kv_header_units(units includes ${header_dir} ${CMAKE_CURRENT_BINARY_DIR}/${name})
    if(units)
      kv_syntax_checks(${name} kv_headers_alone "${target}" "${libs}" "${defines}"
        ${units})
      if(includes AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        set_target_properties(${name} PROPERTIES DISABLE_PRECOMPILE_HEADERS OFF)
        target_precompile_headers(${name} PRIVATE ${includes})
      endif()
    endif()
  endif()
endfunction()
