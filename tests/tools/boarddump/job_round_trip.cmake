# Reads real files, saves the job, loads it in a fresh process and saves it
# again: the board part of the two dumps and the element lines must be the
# same, and so must the two job files. The runs do not transcode: an import
# run leaves the aliases of clashing D-codes sharing their number, which a
# job file cannot tell apart.
include(${CMAKE_CURRENT_LIST_DIR}/samples_folder.cmake)
if(NOT BOARDS)
  return()
endif()
file(GLOB eagle ${BOARDS}/eagle-newer/*.gbr)
file(GLOB x2ap ${BOARDS}/kicad-x2-tests/x2ap/*.gbr)
set(holes ${BOARDS}/example_level_holes.gbr)
file(MAKE_DIRECTORY ${WORK})

# The dump without the input lines, the job file lines and the messages.
function(board_part output result)
  string(REGEX REPLACE "\nsave-job .*" "" part "${output}")
  string(REGEX REPLACE "^load-job [^\n]*\n" "" part "${part}")
  string(REGEX REPLACE "\n(file |  guess |  result )[^\n]*" "" part "${part}")
  set(${result} "${part}" PARENT_SCOPE)
endfunction()

foreach(index eagle x2ap holes)
  set(set ${${index}})
  set(saved ${WORK}/saved${index}.bin)
  set(again ${WORK}/again${index}.bin)
  file(REMOVE ${saved} ${again})
  execute_process(COMMAND ${BOARDDUMP} --no-autotranscode --elements --save-job ${saved} ${set}
    WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status OUTPUT_VARIABLE first ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "boarddump --save-job exited with ${status}:\n${first}${errors}")
  endif()
  execute_process(COMMAND ${BOARDDUMP} --no-autotranscode --elements --load-job ${saved}
    --save-job ${again}
    WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status OUTPUT_VARIABLE second ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "boarddump --load-job exited with ${status}:\n${second}${errors}")
  endif()
  board_part("${first}" before)
  board_part("${second}" after)
  # A net names table of fewer than four names is not kept in the file.
  string(REGEX MATCHALL "\nnet [^\n]*" nets "${before}")
  list(LENGTH nets netCount)
  if(netCount LESS 4)
    string(REGEX REPLACE "\nnet [^\n]*" "" before "${before}")
  endif()
  string(FIND "${before}" "\nelement " elements)
  if(elements EQUAL -1)
    message(FATAL_ERROR "no element lines for set ${index}:\n${first}")
  endif()
  if(NOT before STREQUAL after)
    file(WRITE ${WORK}/before${index}.txt "${before}")
    file(WRITE ${WORK}/after${index}.txt "${after}")
    message(FATAL_ERROR "set ${index} reads back another job:\n${before}\n---\n${after}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${saved} ${again}
    RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "set ${index}: saving the loaded job gave another file")
  endif()
endforeach()
