# Read by ctest (not by the configure step): registers the cases of a test program whose suites
# share a process (see TUKS_SUITE_PROCESS_TESTS in Modules.cmake). Each suite becomes one CTest
# test named "Suite.*" that runs all its cases in one process; the cases known to be slow, and every
# case of the suites named after CASE_PROCESS (<program>_CASE_PROCESS_SUITES), keep a process of
# their own, named Suite.Case. With TUKS_TEST_ISOLATE=1 in the environment every case gets its own
# process again (./test sets it when a regular expression selects the tests, so that
# `./test -R Suite.Case` runs that case alone).
#
#   tuks_add_suite_tests(<program> <working dir> <label> <timeout> <slow timeout>
#                        [SLOW <slow cases>...] [CASE_PROCESS <suites>...])
# A suite is named as --gtest_filter takes it before ".*": "Suite", "Prefix/Suite", "Suite/0".
function(tuks_add_suite_tests program workdir label timeout slow_timeout)
  cmake_parse_arguments(PARSE_ARGV 5 arg "" "" "SLOW;CASE_PROCESS")
  set(slow ${arg_SLOW})
  set(case_process ${arg_CASE_PROCESS})
  if(NOT EXISTS "${program}")
    add_test("${label}_NOT_BUILT" "${label}_NOT_BUILT")
    return()
  endif()
  # The program lists its cases once per build of it, as GoogleTest's own discovery does.
  set(listing "${program}_cases.txt")
  if(NOT EXISTS "${listing}" OR NOT "${listing}" IS_NEWER_THAN "${program}")
    execute_process(COMMAND "${program}" --gtest_list_tests WORKING_DIRECTORY "${workdir}"
                    OUTPUT_VARIABLE output RESULT_VARIABLE status TIMEOUT 60)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${program} --gtest_list_tests failed (${status}):\n${output}")
    endif()
    file(WRITE "${listing}" "${output}")
  endif()
  file(STRINGS "${listing}" lines)

  # Each suite line ("Suite.", with "  # TypeParam = ..." after it for typed suites) is followed
  # by its cases, indented by two spaces.
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE " *#.*$" "" line "${line}")
    if(line MATCHES "^  ([^ ]+)$")
      string(MAKE_C_IDENTIFIER "${suite}" key)
      list(APPEND cases_${key} "${suite}${CMAKE_MATCH_1}")
    elseif(line MATCHES "^([^ ]+\\.)$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
    endif()
  endforeach()

  # A suite named to keep a process per case that the program no longer has is a stale entry.
  # (list(FIND) in place of IN_LIST: ctest reads this file without the configure step's policies.)
  foreach(name IN LISTS case_process)
    list(FIND suites "${name}." at)
    if(at EQUAL -1)
      message(WARNING "${label}: no suite ${name} (named in ${label}_CASE_PROCESS_SUITES)")
    endif()
  endforeach()

  set(isolate "$ENV{TUKS_TEST_ISOLATE}")
  foreach(suite IN LISTS suites)
    string(MAKE_C_IDENTIFIER "${suite}" key)
    string(REGEX REPLACE "\\.$" "" name "${suite}")
    list(FIND case_process "${name}" at)
    if(isolate OR at GREATER -1)
      set(per_case ON)
    else()
      set(per_case OFF)
    endif()
    set(shared "")
    foreach(case IN LISTS cases_${key})
      list(FIND slow "${case}" at)
      if(per_case OR at GREATER -1)
        add_test("${case}" "${program}" "--gtest_filter=${case}")
        set_tests_properties("${case}" PROPERTIES WORKING_DIRECTORY "${workdir}" LABELS "${label}"
                             SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
        if(at GREATER -1)
          set_tests_properties("${case}" PROPERTIES TIMEOUT ${slow_timeout} COST 1000)
        else()
          set_tests_properties("${case}" PROPERTIES TIMEOUT ${timeout})
        endif()
      else()
        list(APPEND shared "${case}")
      endif()
    endforeach()
    if(shared)
      # A suite's limit is the sum of its cases' limits.
      list(LENGTH shared count)
      math(EXPR limit "${timeout} * ${count}")
      list(JOIN shared ":" filter)
      add_test("${suite}*" "${program}" "--gtest_filter=${filter}")
      set_tests_properties("${suite}*" PROPERTIES WORKING_DIRECTORY "${workdir}" LABELS "${label}"
                           TIMEOUT ${limit})
    endif()
  endforeach()
endfunction()
