# Each Gerber file of a set (SET, a folder below the samples' boards/) read
# alone, written by --export-gerber, read again: the same dump, and no
# message on the second read but the loading lines. By design the arcs
# differ: the database's own number format leaves the 360-degree bit clear,
# so arcs are written in quadrant mode, split at every axis crossing, and
# come back as more arcs; their counts are left out
# here and only checked not to fall. The second read keeps all flashes
# (settings byte 0x068 bit 5): the writer puts the flashes of a D-code
# together, so two pads of one D-code at one point that lay apart in the
# source come back to back, where the default reading drops the repeat.
# Layer names are compared by their file-name part (the name is left out; the
# file names are the same). A file that reads to no data writes no file and
# is passed over. D-codes that no element uses are not written and are left
# out. OPTIONS (blank-separated) go to both reads.
#
# SIZE_TOLERANCE (database units, default 0) lets D-code sizes, and the layer
# extents that take in pads, differ by that much: custom shapes are written
# as outline macros whose arcs become chords, and millimetre sizes carry five
# decimals, which a 1 nm job rounds. NO_X2_DATA set: the source carries X2
# attributes, which GERBER Extended does not write, so layer types, nets and
# component properties are left out.
#
# With X2 set the files are written as GERBER Extended V2 with a Gerber job
# file, and the second read is of that job file: it must be guessed as a
# Gerber job file (kind 47), list the written file with the file function
# and polarity that the file states, and bring the file in. Besides, by
# design:
# - macro apertures go out as outline polygons whose arcs are cut into
#   chords, so a macro's size is not compared (and SIZE_TOLERANCE allows for
#   the extents);
# - the extra arc pieces of the quadrant split carry their arc's net, so the
#   count of elements with a net may rise by at most the rise in arcs;
# - net numbers follow the order in which the nets are met, which the
#   writer's D-code order changes: nets are compared by name.
include(${CMAKE_CURRENT_LIST_DIR}/samples_folder.cmake)
if(NOT BOARDS)
  return()
endif()
file(GLOB files ${BOARDS}/${SET}/*.g??)
separate_arguments(OPTIONS UNIX_COMMAND "${OPTIONS}")
if(NOT DEFINED SIZE_TOLERANCE)
  set(SIZE_TOLERANCE 0)
endif()
# The numbers of the extents and the x and y of each D-code line, in order,
# then the text without them.
function(take_sizes text out sizes)
  string(REGEX MATCHALL "extent [-0-9 ]+|\nD[0-9]+ . x -?[0-9]+ y -?[0-9]+" lines "${text}")
  set(values)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^\nD[0-9]+" "" line "${line}")
    string(REGEX REPLACE "[^-0-9]+" ";" numbers "${line}")
    list(APPEND values ${numbers})
  endforeach()
  string(REGEX REPLACE "extent [-0-9 ]+" "extent" text "${text}")
  string(REGEX REPLACE "(\nD[0-9]+ . x) -?[0-9]+ y -?[0-9]+" "\\1 y" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
  set(${sizes} "${values}" PARENT_SCOPE)
endfunction()
function(magnitude value out)
  if(value LESS 0)
    math(EXPR value "-(${value})")
  endif()
  set(${out} ${value} PARENT_SCOPE)
endfunction()
function(compare_sizes name a b)
  list(LENGTH a count)
  if(count EQUAL 0)
    return()
  endif()
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET a ${i} x)
    list(GET b ${i} y)
    math(EXPR d "${x} - (${y})")
    magnitude(${d} d)
    if(d GREATER SIZE_TOLERANCE)
      message(FATAL_ERROR "${name}: ${x} (an extent or D-code size) reads back as ${y}")
    endif()
  endforeach()
endfunction()
function(normalise text out arcs nets)
  string(REGEX MATCHALL "level [0-9]+: [^\n]*arcs [0-9]+" levels "${text}")
  set(total 0)
  foreach(level IN LISTS levels)
    string(REGEX REPLACE ".*arcs ([0-9]+)" "\\1" n "${level}")
    math(EXPR total "${total} + ${n}")
  endforeach()
  string(REGEX REPLACE "name \"[^\"]*\"" "name" text "${text}")
  string(REGEX REPLACE "arcs [0-9]+" "arcs" text "${text}")
  string(REGEX REPLACE "\nD[0-9]+ [^\n]* uses 0 0 0" "" text "${text}")
  string(REGEX REPLACE "(uses [0-9]+ [0-9]+) [0-9]+" "\\1" text "${text}")
  string(REGEX REPLACE "\nfile [^\n]*\n  guess[^\n]*\n  result[^\n]*" "" text "${text}")
  string(REGEX REPLACE "\nexported.*" "" text "${text}")
  string(REGEX REPLACE "\nstatus.*" "" text "${text}")
  set(netCount 0)
  if(X2)
    string(REGEX MATCHALL "\n  nets [0-9]+" counts "${text}")
    foreach(count IN LISTS counts)
      string(REGEX REPLACE ".*nets " "" n "${count}")
      math(EXPR netCount "${netCount} + ${n}")
    endforeach()
    string(REGEX REPLACE "\n  nets [0-9]+" "\n  nets" text "${text}")
    string(REGEX REPLACE "(\nD[0-9]+ M) x -?[0-9]+ y -?[0-9]+" "\\1" text "${text}")
    string(REGEX REPLACE "\n( *)net -?[0-9]+ " "\n\\1net " text "${text}")
  endif()
  if(NO_X2_DATA)
    string(REGEX REPLACE " type [0-9]+ " " type " text "${text}")
    string(REGEX REPLACE "\n  (nets|property) [^\n]*" "" text "${text}")
    string(REGEX REPLACE "\nnet [^\n]*" "" text "${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
  set(${arcs} ${total} PARENT_SCOPE)
  set(${nets} ${netCount} PARENT_SCOPE)
endfunction()
# The file's own X2 attribute value; empty when it has none.
function(file_attribute path name out)
  file(STRINGS ${path} lines REGEX "^%TF\\.${name},")
  string(REGEX REPLACE "^%TF\\.${name},([^*]*)\\*%.*" "\\1" value "${lines}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
# The job file lists exactly the written file, with its attributes.
function(check_job_file job name)
  file(READ ${job} json)
  string(JSON count LENGTH "${json}" FilesAttributes)
  string(JSON listed GET "${json}" FilesAttributes 0 Path)
  if(NOT count EQUAL 1 OR NOT listed STREQUAL name)
    message(FATAL_ERROR "${job} lists ${count} files, the first '${listed}', not ${name}")
  endif()
  file_attribute(${WORK}/${name} FileFunction function)
  file_attribute(${WORK}/${name} FilePolarity polarity)
  string(JSON listedFunction ERROR_VARIABLE missing GET "${json}" FilesAttributes 0 FileFunction)
  if(missing)
    set(listedFunction "")
  endif()
  string(JSON listedPolarity GET "${json}" FilesAttributes 0 FilePolarity)
  if(NOT listedFunction STREQUAL function OR NOT listedPolarity STREQUAL polarity)
    message(FATAL_ERROR "${job} lists ${name} as '${listedFunction}' '${listedPolarity}', "
      "the file says '${function}' '${polarity}'")
  endif()
endfunction()
set(exportOptions ${OPTIONS} --export-gerber ${WORK})
if(X2)
  list(APPEND exportOptions --x2)
endif()
foreach(path IN LISTS files)
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
  execute_process(COMMAND ${BOARDDUMP} ${exportOptions} ${path}
    RESULT_VARIABLE status OUTPUT_VARIABLE first ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${path}: boarddump exited with ${status}:\n${first}${errors}")
  endif()
  get_filename_component(name ${path} NAME)
  if(NOT first MATCHES "\nexported ")
    continue()
  endif()
  set(input ${WORK}/${name})
  if(X2)
    get_filename_component(stem ${path} NAME_WLE)
    set(input ${WORK}/${stem}.gbrjob)
    check_job_file(${input} ${name})
  endif()
  execute_process(COMMAND ${BOARDDUMP} ${OPTIONS} --keep-all-flashes ${input}
    RESULT_VARIABLE status OUTPUT_VARIABLE second ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name} as written: boarddump exited with ${status}:\n${second}${errors}")
  endif()
  if(X2 AND NOT second MATCHES "\n  guess kind 47 ")
    message(FATAL_ERROR "${input} is not guessed as a Gerber job file:\n${second}")
  endif()
  string(REGEX REPLACE ".*\nmessages:\n" "" messages "${second}")
  string(REGEX REPLACE "  (Imported|Data loaded from) [^\n]*\n" "" messages "${messages}")
  if(NOT messages STREQUAL "")
    message(FATAL_ERROR "${name} as written re-reads with messages:\n${messages}")
  endif()
  normalise("${first}" a arcsA netsA)
  normalise("${second}" b arcsB netsB)
  take_sizes("${a}" a sizesA)
  take_sizes("${b}" b sizesB)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "${name} reads back otherwise:\n${a}\n---\n${b}")
  endif()
  compare_sizes(${name} "${sizesA}" "${sizesB}")
  if(arcsB LESS arcsA)
    message(FATAL_ERROR "${name} lost arcs: ${arcsA} then ${arcsB}")
  endif()
  math(EXPR netRise "${netsB} - ${netsA}")
  math(EXPR arcRise "${arcsB} - ${arcsA}")
  if(netRise LESS 0 OR netRise GREATER arcRise)
    message(FATAL_ERROR "${name}: ${netsA} elements with a net, then ${netsB}")
  endif()
endforeach()
