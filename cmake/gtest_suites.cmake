# Registers one ctest test per GoogleTest suite of a test executable: a test process (sanitizer and Qt start-up)
# then runs a whole suite, not one case. Included by ctest (TEST_INCLUDE_FILES) before it runs the tests, so the
# list follows the executable: it is read again whenever the executable is newer than the list.
#
# Expects: ZZ_EXE (executable), ZZ_TARGET (name prefix), ZZ_LIST (list file to write), ZZ_WORKING_DIR,
# ZZ_ENVIRONMENT (test environment), ZZ_CMAKE (cmake), ZZ_TIMEOUT (seconds for the listing), ZZ_AT_200_PERCENT
# (suites registered once more as <suite>.At200Percent, with QT_SCALE_FACTOR=2).

if(NOT EXISTS "${ZZ_EXE}")
  # Not built yet: one test that says so, rather than none.
  add_test("${ZZ_TARGET}_NOT_BUILT" "${ZZ_EXE}")
  return()
endif()

if(NOT EXISTS "${ZZ_LIST}" OR "${ZZ_EXE}" IS_NEWER_THAN "${ZZ_LIST}")
  execute_process(
    COMMAND "${ZZ_CMAKE}" -E env ${ZZ_ENVIRONMENT} "${ZZ_EXE}" --gtest_list_tests
    WORKING_DIRECTORY "${ZZ_WORKING_DIR}"
    TIMEOUT ${ZZ_TIMEOUT}
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE listing_errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${ZZ_EXE} failed (${result}):\n${listing}\n${listing_errors}")
  endif()
  # Suite lines start in the first column and end with '.', optionally followed by "  # TypeParam = ...".
  set(script "")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "^DISABLED_" OR suite MATCHES "/DISABLED_")
        continue()
      endif()
      string(APPEND script
        "add_test([==[${ZZ_TARGET}.${suite}]==] [==[${ZZ_EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${ZZ_TARGET}.${suite}]==] PROPERTIES\n"
        "  WORKING_DIRECTORY [==[${ZZ_WORKING_DIR}]==] ENVIRONMENT [==[${ZZ_ENVIRONMENT}]==])\n")
      list(FIND ZZ_AT_200_PERCENT "${suite}" at_200_percent)
      if(NOT at_200_percent EQUAL -1)
        string(APPEND script
          "add_test([==[${ZZ_TARGET}.${suite}.At200Percent]==] [==[${ZZ_EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
          "set_tests_properties([==[${ZZ_TARGET}.${suite}.At200Percent]==] PROPERTIES\n"
          "  WORKING_DIRECTORY [==[${ZZ_WORKING_DIR}]==] ENVIRONMENT [==[${ZZ_ENVIRONMENT};QT_SCALE_FACTOR=2]==])\n")
      endif()
    endif()
  endforeach()
  file(WRITE "${ZZ_LIST}" "${script}")
endif()
include("${ZZ_LIST}")
