# Test registration for gtest binaries. In the sanitized build every process pays a large start
# (relocations, sanitizer set-up, the leak scan at exit), so there each gtest suite runs as one
# ctest test; elsewhere every test is its own ctest test. Same arguments as gtest_discover_tests
# (DISCOVERY_TIMEOUT, TEST_FILTER, PROPERTIES).
#
# Each binary also runs once whole with its tests shuffled, as the test whole.<binary> with the
# properties of its first registration (tests/run/kiln-whole-shuffled): ctest schedules those runs
# beside the others, on the same jobs, instead of a second phase in which one long binary runs
# alone at the end. They start before the others (COST); the longest first where a COST is given.
set(KILN_SUITE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/SuiteTestsList.cmake)
set(KILN_WHOLE_SCRIPT ${PROJECT_SOURCE_DIR}/tests/run/kiln-whole-shuffled)

function(kiln_whole_test target)
  get_property(added TARGET ${target} PROPERTY KILN_WHOLE_TEST)
  if(added)
    return()
  endif()
  set_property(TARGET ${target} PROPERTY KILN_WHOLE_TEST ON)
  cmake_parse_arguments(ARG "" "DISCOVERY_TIMEOUT;TEST_FILTER" "PROPERTIES" ${ARGN})
  set(properties ${ARG_PROPERTIES})
  list(FIND properties TIMEOUT at)
  if(at GREATER -1)
    math(EXPR next "${at} + 1")
    list(REMOVE_AT properties ${next} ${at})
  endif()
  add_test(NAME whole.${target} COMMAND ${KILN_WHOLE_SCRIPT} $<TARGET_FILE:${target}>
    ${CMAKE_BINARY_DIR}/shuffled)
  set_tests_properties(whole.${target} PROPERTIES ${properties} TIMEOUT 3600 COST 1
    LABELS whole)
endfunction()

function(kiln_discover_tests target)
  kiln_whole_test(${target} ${ARGN})
  if(NOT ZX_SANITIZE)
    gtest_discover_tests(${target} ${ARGN})
    return()
  endif()
  cmake_parse_arguments(ARG "" "DISCOVERY_TIMEOUT;TEST_FILTER" "PROPERTIES" ${ARGN})
  get_property(count TARGET ${target} PROPERTY KILN_SUITE_LISTS)
  if(NOT count)
    set(count 0)
  endif()
  math(EXPR count "${count} + 1")
  set_property(TARGET ${target} PROPERTY KILN_SUITE_LISTS ${count})
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites${count})
  # The properties as set_tests_properties arguments, each quoted; a test's time-out becomes the
  # suite's, by its number of tests.
  set(properties "")
  set(timeout 0)
  list(FIND ARG_PROPERTIES TIMEOUT at)
  if(at GREATER -1)
    math(EXPR next "${at} + 1")
    list(GET ARG_PROPERTIES ${next} timeout)
    list(REMOVE_AT ARG_PROPERTIES ${next} ${at})
  endif()
  foreach(item IN LISTS ARG_PROPERTIES)
    string(REPLACE "\"" "\\\"" item "${item}")
    string(APPEND properties " \"${item}\"")
  endforeach()
  file(GENERATE OUTPUT ${base}_params.cmake CONTENT
"set(EXECUTABLE \"$<TARGET_FILE:${target}>\")
set(WORKING_DIR \"${CMAKE_CURRENT_BINARY_DIR}\")
set(TEST_FILTER \"${ARG_TEST_FILTER}\")
set(OUTPUT \"${base}_tests.cmake\")
set(PROPERTIES [==[${properties}]==])
set(TEST_TIMEOUT ${timeout})
")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PARAMS=${base}_params.cmake -P ${KILN_SUITE_SCRIPT}
    BYPRODUCTS ${base}_tests.cmake VERBATIM)
  file(WRITE ${base}_include.cmake
"if(EXISTS \"${base}_tests.cmake\")
  include(\"${base}_tests.cmake\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()
