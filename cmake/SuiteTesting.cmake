# Helpers that declare the suite's tests.
find_package(GTest REQUIRED)

# suite_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS threads ...])
# Tests of threaded code carry the label "threads"; they also run under ThreadSanitizer.
function(suite_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main suite_options)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_LABELS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS "${ARG_LABELS}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# suite_add_fuzz_test(NAME SOURCE fuzz.cpp CORPUS dir LIBS lib1 ...)
# Builds a fuzz entry point (LLVMFuzzerTestOneInput) as an ordinary program that runs it
# over every file of the seed corpus and over deterministic mutations of them. With SUITE_FUZZ (the
# "fuzz" preset, clang) the same entry point is a libFuzzer target instead, and its test runs the
# seeds once. Inputs that once broke a target are kept in tests/fuzz/findings/NAME and run with the
# seeds in either build. Every target is listed in fuzz-targets.txt of the build folder (name, program,
# seed folders) for scripts/fuzz.
set(SUITE_FUZZ_LIST ${CMAKE_BINARY_DIR}/fuzz-targets.txt)
file(WRITE ${SUITE_FUZZ_LIST} "")
function(suite_add_fuzz_test name)
  cmake_parse_arguments(ARG "" "SOURCE;CORPUS" "LIBS" ${ARGN})
  set(corpus ${ARG_CORPUS})
  set(findings ${PROJECT_SOURCE_DIR}/tests/fuzz/findings/${name})
  # Watched, so that a finding kept by scripts/fuzz joins the test at the next build.
  file(GLOB kept CONFIGURE_DEPENDS ${findings}/*)
  if(kept)
    list(APPEND corpus ${findings})
  endif()
  if(SUITE_FUZZ)
    add_executable(${name} ${ARG_SOURCE})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${ARG_SOURCE} ${PROJECT_SOURCE_DIR}/tests/fuzz/FuzzDriver.cpp)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} suite_options)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(SUITE_FUZZ)
    add_test(NAME ${name} COMMAND ${name} -runs=0 ${corpus})
  else()
    add_test(NAME ${name} COMMAND ${name} ${corpus})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  string(REPLACE ";" " " shown "${corpus}")
  file(APPEND ${SUITE_FUZZ_LIST} "${name} ${CMAKE_BINARY_DIR}/tests/${name} ${shown}\n")
endfunction()
