# Fails when translations/kotoriba_en.ts is not up to date with the sources:
# lupdate, run as the build's update_translations target runs it but into a
# copy, must find every text finished and none vanished. Each text that is
# not is named, with what to do.
#
#   cmake -DLUPDATE=... -DLUPDATE_OPTIONS=... -DSOURCE_LIST=... -DINCLUDE_DIR=...
#         -DTS_FILE=... -DWORK_DIR=... -P check_translations.cmake

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
get_filename_component(ts_name ${TS_FILE} NAME)
set(copy ${WORK_DIR}/${ts_name})
file(COPY_FILE ${TS_FILE} ${copy})

execute_process(
  COMMAND ${LUPDATE} ${LUPDATE_OPTIONS} -I ${INCLUDE_DIR} @${SOURCE_LIST} -ts ${copy}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${status}):\n${output}${errors}")
endif()
# lupdate says what it could not read as a translatable text ("Cannot invoke
# tr() like this", "lacks Q_OBJECT macro"): such a text would never be translated.
if(errors MATCHES "[^\n]")
  message(FATAL_ERROR "lupdate warns:\n${errors}")
endif()

# The entries of a .ts file that are unfinished or no longer in the sources,
# one line each, and finished ones that are empty.
function(collect_problems ts_file out_var)
  file(READ ${ts_file} ts)
  string(REGEX MATCHALL
    "<name>[^<]*</name>|<source>[^<]*</source>[ \n]*(<[a-z]*comment>[^<]*</[a-z]*comment>[ \n]*)*<translation[^>]*type=\"(unfinished|vanished|obsolete)\""
    found "${ts}")
  set(context "")
  set(lines "")
  foreach(item IN LISTS found)
    if(item MATCHES "^<name>([^<]*)</name>$")
      set(context "${CMAKE_MATCH_1}")
    elseif(item MATCHES "<source>([^<]*)</source>.*type=\"([a-z]+)\"")
      string(REPLACE ";" "," source "${CMAKE_MATCH_1}")
      if(CMAKE_MATCH_2 STREQUAL "unfinished")
        set(what "has no finished English translation")
      else()
        set(what "is no longer in the sources")
      endif()
      list(APPEND lines "  ${context}: \"${source}\" ${what}")
    endif()
  endforeach()
  string(REGEX MATCHALL "<translation></translation>" empty "${ts}")
  list(LENGTH empty empty_count)
  if(empty_count GREATER 0)
    list(APPEND lines "  ${empty_count} finished translation(s) are empty")
  endif()
  set(${out_var} "${lines}" PARENT_SCOPE)
endfunction()

# The file as it is (an unfinished entry lupdate would drop, its text being
# gone) and as lupdate leaves it (new texts unfinished, removed ones vanished).
collect_problems(${TS_FILE} as_kept)
collect_problems(${copy} as_updated)
set(problem_lines ${as_kept} ${as_updated})
list(REMOVE_DUPLICATES problem_lines)
list(JOIN problem_lines "\n" problems)

if(NOT problems STREQUAL "")
  message(FATAL_ERROR "${ts_name} is not up to date with the sources:\n${problems}\n"
    "Run `cmake --build build --target update_translations`, then write the English of "
    "each new text in translations/${ts_name} (Qt Linguist, or by hand: replace "
    "<translation type=\"unfinished\"></translation> by <translation>...</translation>).")
endif()
message(STATUS "${ts_name}: every text has its English translation")
