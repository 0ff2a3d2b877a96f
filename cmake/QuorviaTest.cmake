# quorvia_add_test(<name> SOURCES <files...> LIBS <targets...> [QT])
# One GoogleTest executable; each test case becomes its own ctest entry. QT tests get a main
# that creates a QApplication under the offscreen platform.
#
# Build time: test bodies are compiled at -O1 (they are mostly GoogleTest macro expansions, where
# -O2 costs time and buys nothing; the code under test keeps the configuration's flags), and the
# headers nearly every test parses are precompiled once per family: the main() library of each
# family owns the precompiled header and every test of the family reuses it, so they must all be
# compiled with the same flags (quorvia_test_flags).
set(QUORVIA_TEST_HEADERS <gtest/gtest.h> <algorithm> <cmath> <functional> <limits> <memory>
                         <optional> <string> <vector>)
set(QUORVIA_QT_TEST_HEADERS ${QUORVIA_TEST_HEADERS} <QApplication> <QImage> <QTest> <QWidget>)

function(quorvia_test_flags target)
  quorvia_warnings(${target})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -O1)
  endif()
  # Qt's test library names each folder's build and source directory in a macro; they differ
  # per folder and would make the shared precompiled header invalid. No test looks its data up
  # through them.
  target_compile_options(${target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
endfunction()

# The main() of each family, compiled once and carrying the family's precompiled header.
function(quorvia_add_test_main target source)
  cmake_parse_arguments(ARG "QT" "" "" ${ARGN})
  add_library(${target} STATIC ${source})
  quorvia_test_flags(${target})
  target_link_libraries(${target} PUBLIC GTest::gtest GTest::gmock)
  if(ARG_QT)
    target_link_libraries(${target} PUBLIC Qt6::Widgets Qt6::Test)
    target_precompile_headers(${target} PRIVATE ${QUORVIA_QT_TEST_HEADERS})
  else()
    target_precompile_headers(${target} PRIVATE ${QUORVIA_TEST_HEADERS})
  endif()
endfunction()

function(quorvia_add_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  quorvia_test_flags(${name})
  set(main quorvia_test_main)
  if(ARG_QT)
    set(main quorvia_qt_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${main})
  target_precompile_headers(${name} REUSE_FROM ${main})
  if(QUORVIA_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 4)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
