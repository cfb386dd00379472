# Runs boarddump on real files three times, twice from one working folder
# and once from another, and fails unless the outputs are identical.
include(${CMAKE_CURRENT_LIST_DIR}/samples_folder.cmake)
if(NOT BOARDS)
  return()
endif()
set(files
  ${BOARDS}/eagle-newer/profile.gbr
  ${BOARDS}/kicad-x2-tests/x2ap/Flashpads-PTH.drl
  ${BOARDS}/../README.md
  ${BOARDS}/no-such-file.gbr)
file(MAKE_DIRECTORY ${WORK}/one ${WORK}/two)
foreach(run one one two)
  execute_process(COMMAND ${BOARDDUMP} --units mm --resolution 1000 ${files}
    WORKING_DIRECTORY ${WORK}/${run}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 1)
    message(FATAL_ERROR "boarddump exited with ${status}, not 1:\n${output}${errors}")
  endif()
  if(DEFINED first)
    if(NOT output STREQUAL first)
      message(FATAL_ERROR "boarddump printed another dump from ${run}:\n${first}\n---\n${output}")
    endif()
  else()
    set(first "${output}")
  endif()
endforeach()
execute_process(COMMAND ${BOARDDUMP} --units furlong x.gbr RESULT_VARIABLE status
  OUTPUT_QUIET ERROR_QUIET)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "a usage error exited with ${status}, not 2")
endif()
