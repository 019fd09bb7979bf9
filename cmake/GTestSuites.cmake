# Included by ctest before it runs the tests (clavo_add_test names it in
# the folder's test include files): lists the test cases of a GoogleTest
# program, when the program (or this script) is newer than the last list,
# and adds one test per test suite, which runs that suite's cases in one
# process. Variables:
#   EXECUTABLE   the test program        EXECUTOR     a command to run it through
#   WORKING_DIR  its working folder      PROPERTIES   test properties, as text
#   SUITES_FILE  where the added tests are kept between runs

if(NOT EXISTS "${EXECUTABLE}")
  # Not built: a test that says so.
  get_filename_component(program "${EXECUTABLE}" NAME)
  add_test("${program}_NOT_BUILT" "${program}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${SUITES_FILE}" OR "${EXECUTABLE}" IS_NEWER_THAN "${SUITES_FILE}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${SUITES_FILE}")
  execute_process(COMMAND ${EXECUTOR} "${EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${WORKING_DIR}" TIMEOUT 60
    OUTPUT_VARIABLE listing RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}")
  endif()
  # Suite lines end in "." (parameterised suites carry a comment after it);
  # the lines of their cases are indented. Each suite's time limit is five
  # minutes for each of its cases, what each case had as a test of its own.
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  foreach(line ${lines})
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( *#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(cases_${suite} 0)
    elseif(line MATCHES "^  [A-Za-z_]" AND suites)
      math(EXPR cases_${suite} "${cases_${suite}} + 1")
    endif()
  endforeach()
  set(script "")
  foreach(suite ${suites})
    math(EXPR timeout "300 * ${cases_${suite}}")
    string(APPEND script
      "add_test([==[${suite}]==] ${EXECUTOR} [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      # A suite whose cases were all skipped (no display, no sound
      # server) counts as skipped: none passed, and after that only the
      # list of skipped cases, no failed one. (A match here wins over the
      # exit status: "0 tests passed" alone also matches a suite whose
      # cases all failed.)
      "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==] "
      "TIMEOUT ${timeout} SKIP_REGULAR_EXPRESSION [==[\\[  PASSED  \\] 0 tests\\.([^[]|\\[  SKIPPED \\])*$]==] "
      "${PROPERTIES})\n")
  endforeach()
  file(WRITE "${SUITES_FILE}" "${script}")
endif()
include("${SUITES_FILE}")
