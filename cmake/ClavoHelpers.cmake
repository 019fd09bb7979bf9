# clavo_add_test(NAME SOURCES... [LIBS ...] [LABELS ...] [ENV ...] [EXECUTOR cmd...])
# One GoogleTest executable; each test case becomes its own ctest entry so
# ctest -j spreads them over the cores. EXECUTOR runs the listing and each
# case through a command (a private session bus, for instance).
include(GoogleTest)
function(clavo_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;ENV;EXECUTOR" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  if(T_EXECUTOR)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${T_EXECUTOR}")
  endif()
  set(props "")
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  # X11 tests share one display, its focus and its keyboard: one at a time.
  if("x11" IN_LIST T_LABELS)
    list(APPEND props RESOURCE_LOCK x11-display)
  endif()
  if(T_ENV)
    list(APPEND props ENVIRONMENT "${T_ENV}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    PROPERTIES ${props})
endfunction()

# clavo_add_fuzzer(NAME SOURCES ... LIBS ... [CORPUS dir ...])
# Built only with CLAVO_FUZZ; ctest runs each briefly (label "fuzz").
function(clavo_add_fuzzer name)
  cmake_parse_arguments(F "" "" "CORPUS;SOURCES;LIBS" ${ARGN})
  if(NOT CLAVO_FUZZ)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set(seconds $ENV{CLAVO_FUZZ_SECONDS})
  if(NOT seconds)
    set(seconds 20)
  endif()
  set(corpus_args "")
  if(F_CORPUS)
    # libFuzzer writes new inputs into the first folder: give it a scratch
    # copy so the checked-in seeds stay as they are.
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
    set(corpus_args ${work} ${F_CORPUS})
    add_test(NAME ${name}-prepare COMMAND ${CMAKE_COMMAND} -E make_directory ${work})
    set_tests_properties(${name}-prepare PROPERTIES FIXTURES_SETUP ${name}-corpus LABELS fuzz)
  endif()
  add_test(NAME ${name}
    COMMAND ${name} -max_total_time=${seconds} -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 ${corpus_args})
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
  if(F_CORPUS)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${name}-corpus)
  endif()
endfunction()
