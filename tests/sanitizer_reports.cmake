# The sanitizers' report files of a test run (cmake -D REPORTS=<dir> -D MODE=clear|check -P ...):
# "clear" empties the folder before the first test, "check" fails after the last one if any
# program wrote a report, and prints each.
if(MODE STREQUAL "clear")
  file(REMOVE_RECURSE "${REPORTS}")
  file(MAKE_DIRECTORY "${REPORTS}")
  return()
endif()

file(GLOB reports "${REPORTS}/*")
if(NOT reports)
  message(STATUS "no sanitizer reports in ${REPORTS}")
  return()
endif()
list(LENGTH reports count)
foreach(report IN LISTS reports)
  file(READ "${report}" text)
  message("==== ${report}\n${text}")
endforeach()
message(FATAL_ERROR "${count} sanitizer report(s) in ${REPORTS}")
