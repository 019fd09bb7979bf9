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
  # Fixtures are found through this path, never through the working folder.
  target_compile_definitions(${name} PRIVATE CLAVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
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
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ${props})
endfunction()

# clavo_add_test_library(NAME SOURCES... [LIBS ...] [OBJECT])
# Test code several test programs share (fixtures, fakes, a main), compiled
# once. Its folder is on the include path of whatever links it, and LIBS are
# linked PUBLIC. A static library leaves out every member nothing refers to,
# so code that is only reached by the linker keeping it (a hook the runtime
# looks up, registration by static initialisation, a main the test library
# also offers) is built as an OBJECT library: its objects go whole into each
# program that links it.
function(clavo_add_test_library name)
  cmake_parse_arguments(L "OBJECT" "" "SOURCES;LIBS" ${ARGN})
  if(L_OBJECT)
    add_library(${name} OBJECT ${L_SOURCES})
  else()
    add_library(${name} STATIC ${L_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_LIBS})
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

# clavo_export_only(TARGET MAPFILE)
# A shared library whose dynamic symbols are exactly the globals of the
# linker version script MAPFILE: everything from the static libraries it
# contains stays inside.
function(clavo_export_only target map)
  target_link_options(${target} PRIVATE -Wl,--version-script=${map} -Wl,--exclude-libs,ALL)
  set_target_properties(${target} PROPERTIES LINK_DEPENDS ${map})
endfunction()
