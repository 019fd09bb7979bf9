# clavo_add_test(NAME SOURCES... [LIBS ...] [LABELS ...] [ENV ...] [EXECUTOR cmd...])
# One GoogleTest executable; each test suite becomes its own ctest entry,
# which runs the suite's cases in one process, so ctest -j spreads the
# suites over the cores without starting a sanitized process per case.
# EXECUTOR runs the listing and each suite through a command (a private
# session bus, for instance).
set(CLAVO_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/GTestSuites.cmake)
function(clavo_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;ENV;EXECUTOR" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  set_property(GLOBAL APPEND PROPERTY CLAVO_TEST_PROGRAMS ${name})
  # Most of a test source's compile time goes to the headers it shares with
  # the program's other sources: with CLAVO_UNITY_TESTS they are read once
  # for every few sources.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${CLAVO_UNITY_TESTS})
  if(T_EXECUTOR)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${T_EXECUTOR}")
  endif()
  # Fixtures are found through this path, never through the working folder.
  target_compile_definitions(${name} PRIVATE CLAVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set(props "")
  if(T_LABELS)
    string(APPEND props " LABELS [==[${T_LABELS}]==]")
  endif()
  # X11 tests share one display, its focus and its keyboard: one at a time.
  if("x11" IN_LIST T_LABELS)
    string(APPEND props " RESOURCE_LOCK x11-display")
  endif()
  if(T_ENV)
    string(APPEND props " ENVIRONMENT [==[${T_ENV}]==]")
  endif()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(EXECUTABLE [==[$<TARGET_FILE:${name}>]==])
set(EXECUTOR ${T_EXECUTOR})
set(WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(PROPERTIES [===[${props}]===])
set(SUITES_FILE [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake]==])
include([==[${CLAVO_GTEST_SUITES_SCRIPT}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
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
  set_property(GLOBAL APPEND PROPERTY CLAVO_FUZZERS ${name})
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

# clavo_link_closure(OUT TARGET...)
# What the TARGETs link, directly or through the project's libraries, the
# TARGETs included. Imported libraries (Qt6::Widgets, GTest::gtest) are
# named but not followed (where they were imported in another folder they
# are no targets here).
function(clavo_link_closure out)
  set(queue ${ARGN})
  set(seen "")
  while(queue)
    list(POP_FRONT queue item)
    # A static library's own dependencies reach its users as $<LINK_ONLY:x>.
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(NOT TARGET ${item})
      continue()
    endif()
    get_target_property(imported ${item} IMPORTED)
    if(imported)
      continue()
    endif()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(libraries ${item} ${property})
      if(libraries)
        list(APPEND queue ${libraries})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# clavo_instrument_fuzzed_code()
# Compiles every library a fuzz target links, directly or through other
# libraries, with libFuzzer's coverage instrumentation; the rest of the
# build (the tests, the programs, the Qt layers) is left without it. Called
# once every target is defined.
function(clavo_instrument_fuzzed_code)
  get_property(fuzzers GLOBAL PROPERTY CLAVO_FUZZERS)
  clavo_link_closure(linked ${fuzzers})
  foreach(target ${linked})
    if(TARGET ${target})
      get_target_property(type ${target} TYPE)
      get_target_property(imported ${target} IMPORTED)
      if(type MATCHES "^(STATIC|OBJECT)_LIBRARY$" AND NOT imported)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
      endif()
    endif()
  endforeach()
endfunction()

# The headers precompiled with CLAVO_PCH: the standard library's that most
# sources include, and Qt's for the code that uses its widgets.
set(CLAVO_PCH_STD_HEADERS
  <algorithm> <array> <chrono> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <fstream> <functional> <map>
  <memory> <optional> <set> <sstream> <string> <string_view> <thread> <unordered_map> <utility> <variant> <vector>)
set(CLAVO_PCH_QT_HEADERS <QApplication> <QWidget>)

# clavo_precompile_headers()
# With CLAVO_PCH each library of the programs that has a handful of sources
# or more reads the standard library's headers (and Qt's, when Qt's
# meta-object compiler runs for it) from a precompiled header of its own,
# and the test programs read theirs from one of the two the tests make: one
# for the programs that link Qt (which compiles them as position-independent
# code for a library, and a precompiled header has to match), one for the
# others. Called once every target is defined.
function(clavo_precompile_headers)
  if(NOT CLAVO_PCH)
    return()
  endif()
  clavo_precompile_library_headers(${CMAKE_SOURCE_DIR})
  get_property(programs GLOBAL PROPERTY CLAVO_TEST_PROGRAMS)
  foreach(program ${programs})
    clavo_link_closure(linked ${program})
    list(FILTER linked INCLUDE REGEX "^Qt6::")
    if(linked)
      target_precompile_headers(${program} REUSE_FROM clavo_test_pch_qt)
    else()
      target_precompile_headers(${program} REUSE_FROM clavo_test_pch_plain)
    endif()
  endforeach()
endfunction()

function(clavo_precompile_library_headers dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(type STREQUAL "STATIC_LIBRARY" AND count GREATER_EQUAL 6)
      target_precompile_headers(${target} PRIVATE ${CLAVO_PCH_STD_HEADERS})
      get_target_property(moc ${target} AUTOMOC)
      if(moc)
        target_precompile_headers(${target} PRIVATE ${CLAVO_PCH_QT_HEADERS})
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    if(NOT subdir MATCHES "/tests$")
      clavo_precompile_library_headers(${subdir})
    endif()
  endforeach()
endfunction()

# clavo_export_only(TARGET MAPFILE)
# A shared library whose dynamic symbols are exactly the globals of the
# linker version script MAPFILE: everything from the static libraries it
# contains stays inside.
function(clavo_export_only target map)
  target_link_options(${target} PRIVATE -Wl,--version-script=${map} -Wl,--exclude-libs,ALL)
  set_target_properties(${target} PROPERTIES LINK_DEPENDS ${map})
endfunction()
