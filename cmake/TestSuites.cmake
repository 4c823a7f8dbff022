# Run by ctest (TEST_INCLUDE_FILES) for one test program: registers one ctest test per
# GoogleTest suite, each run as one process with --gtest_filter=Suite.*, and one per case of
# a value-parameterized suite (Prefix/Suite.Case/Param).
#
# A process per suite, not per case: a sanitizer build's test process spends a second or
# two loading and relocating its libraries before the first test runs, which over a
# thousand cases costs more than the tests themselves on a small machine. The suites are
# read from the program itself (--gtest_list_tests), so a suite added to any file is run
# without a new configure; the list is kept beside the program and read again only when
# the program is newer.
#
# Inputs: ORBEL_CMAKE (ctest's scripts know no CMAKE_COMMAND), ORBEL_TEST_PROGRAM,
# ORBEL_TEST_PREFIX, ORBEL_TEST_LIST (the kept list), ORBEL_TEST_ENVIRONMENT,
# ORBEL_TEST_CASE_TIMEOUT (seconds a case may take), ORBEL_TEST_WAITING (a regular
# expression of the suites that mostly wait: see below), ORBEL_TEST_NICE (the nice program,
# if any), ORBEL_TEST_REPORTS (the folder of the programs' reports).
#
# Each test writes GoogleTest's report of its cases (--gtest_output) into ORBEL_TEST_REPORTS:
# a skipped case passes for ctest, and scripts/test reads the reports to name every case that
# skipped (scripts/skipped-tests).

get_filename_component(program_name "${ORBEL_TEST_PROGRAM}" NAME)
if(NOT EXISTS "${ORBEL_TEST_PROGRAM}")
  add_test("${program_name}.NOT_BUILT" "${ORBEL_CMAKE}" -E false)
  return()
endif()

if(NOT EXISTS "${ORBEL_TEST_LIST}" OR "${ORBEL_TEST_PROGRAM}" IS_NEWER_THAN "${ORBEL_TEST_LIST}")
  execute_process(
    COMMAND "${ORBEL_CMAKE}" -E env ${ORBEL_TEST_ENVIRONMENT}
            "${ORBEL_TEST_PROGRAM}" --gtest_list_tests
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE rc
    TIMEOUT 300)
  if(NOT rc EQUAL 0)
    # A program that cannot even list its tests is one failing test, never zero tests.
    message(WARNING "${ORBEL_TEST_PROGRAM} --gtest_list_tests failed (${rc}):\n${errors}")
    add_test("${program_name}.LIST_FAILED" "${ORBEL_CMAKE}" -E false)
    return()
  endif()
  # Suite lines start in the first column ("Suite." or "Prefix/Suite.  # TypeParam = ...");
  # each case line below a suite is indented and counts one case of it.
  # Only names and line starts matter: brackets and semicolons of printed parameters would
  # join lines in a CMake list, so they go.
  string(REPLACE ";" "" listing "${listing}")
  string(REPLACE "[" "" listing "${listing}")
  string(REPLACE "]" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  # A value-parameterized suite ("Prefix/Suite.") keeps the names of its cases as well
  # ("Prefix/Suite=cases=Case/0|Case/1|..."): its cases run one process each (see below).
  set(entries)
  set(suite "")
  set(cases 0)
  set(names "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.")
      if(NOT suite STREQUAL "")
        list(APPEND entries "${suite}=${cases}${names}")
      endif()
      set(suite "${CMAKE_MATCH_1}")
      set(cases 0)
      set(names "")
    elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
      set(case "${CMAKE_MATCH_1}")
      math(EXPR cases "${cases} + 1")
      if(suite MATCHES "/")
        if(names STREQUAL "")
          set(names "=${case}")
        else()
          string(APPEND names "|${case}")
        endif()
      endif()
    endif()
  endforeach()
  if(NOT suite STREQUAL "")
    list(APPEND entries "${suite}=${cases}${names}")
  endif()
  file(WRITE "${ORBEL_TEST_LIST}" "${entries}")
endif()

# When ctest is given a file of resources (scripts/test writes one with a slot per core and
# one more) each test takes one slot, so ctest runs no more of them at once than that;
# the suites that mostly wait in wall time (a serial line's timeouts, a slave's replies
# delayed on purpose) take none, and run beside the others in the places ctest -j has over
# the cores. Those wait on real time (a pty, a slave in another process): the suites that
# compute run at a lower priority (nice), so that however many of them share the cores, a
# waiting suite gets a core as soon as its line has something for it and sees its answers
# within their time-outs.
function(orbel_waiting out suite)
  if(ORBEL_TEST_WAITING AND suite MATCHES "${ORBEL_TEST_WAITING}")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()
# The command of a test: a computing suite's below the waiting ones.
function(orbel_test_command out suite)
  orbel_waiting(waiting "${suite}")
  if(waiting OR NOT ORBEL_TEST_NICE)
    set(${out} "${ORBEL_TEST_PROGRAM}" PARENT_SCOPE)
  else()
    set(${out} "${ORBEL_TEST_NICE}" -n 10 "${ORBEL_TEST_PROGRAM}" PARENT_SCOPE)
  endif()
endfunction()
function(orbel_test_cores name suite)
  orbel_waiting(waiting "${suite}")
  if(NOT waiting)
    set_tests_properties("${name}" PROPERTIES RESOURCE_GROUPS "cores:1")
  endif()
endfunction()

# The report of one test: a file of its own, named after it.
function(orbel_test_report out name)
  string(MAKE_C_IDENTIFIER "${name}" file)
  set(${out} "${ORBEL_TEST_REPORTS}/${file}.xml" PARENT_SCOPE)
endfunction()

file(READ "${ORBEL_TEST_LIST}" entries)
foreach(entry IN LISTS entries)
  if(NOT entry MATCHES "^([^=]+)=([0-9]+)(=(.*))?$")
    continue()
  endif()
  set(suite "${CMAKE_MATCH_1}")
  set(cases "${CMAKE_MATCH_2}")
  set(names "${CMAKE_MATCH_4}")
  # A suite is given the time its cases were given one by one, within a bound that still
  # ends a hung run.
  math(EXPR timeout "${ORBEL_TEST_CASE_TIMEOUT} * ${cases}")
  if(timeout GREATER 1500)
    set(timeout 1500)
  endif()
  if(names STREQUAL "")
    set(name "${ORBEL_TEST_PREFIX}${suite}")
    orbel_test_report(report "${name}")
    orbel_test_command(command "${suite}")
    add_test("${name}" ${command} "--gtest_filter=${suite}.*" "--gtest_output=xml:${report}")
    set_tests_properties("${name}" PROPERTIES
      ENVIRONMENT "${ORBEL_TEST_ENVIRONMENT}"
      TIMEOUT ${timeout}
      # Without times of an earlier run (a fresh clone), the suites with most cases start
      # first, so that no long suite is left to run alone at the end.
      COST ${cases}
      FAIL_REGULAR_EXPRESSION "0 tests from 0 test suites ran")
    orbel_test_cores("${name}" "${suite}")
    continue()
  endif()
  # The cases of a value-parameterized suite are whole runs of a line each (or a share of
  # the random lines): one process per case lets ctest run them side by side, where one
  # process for the suite ran them one after another for a quarter of an hour and more.
  # Their sizes differ widely, so each is given the time of its whole suite.
  string(REPLACE "|" ";" names "${names}")
  foreach(case IN LISTS names)
    set(name "${ORBEL_TEST_PREFIX}${suite}.${case}")
    orbel_test_report(report "${name}")
    orbel_test_command(command "${suite}")
    add_test("${name}" ${command} "--gtest_filter=${suite}.${case}" "--gtest_output=xml:${report}")
    set_tests_properties("${name}" PROPERTIES
      ENVIRONMENT "${ORBEL_TEST_ENVIRONMENT}"
      TIMEOUT ${timeout}
      COST ${cases}
      FAIL_REGULAR_EXPRESSION "0 tests from 0 test suites ran")
    orbel_test_cores("${name}" "${suite}")
  endforeach()
endforeach()
