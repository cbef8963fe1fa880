# SPDX-License-Identifier: GPL-3.0-or-later
# One test program per file in tests/, named after the file. Both helpers take
# these keyword arguments, each optional:
#   LIBRARIES lib...    the libraries the test links, besides its framework
#   SOURCES file...     further sources of the test program, in tests/
#   DEFINITIONS def...  further compile definitions, NAME=value
#   FIXTURES            RUNEMILL_FIXTURES_DIR names tests/fixtures
#   CHARSETS            RUNEMILL_CHARSETS_DIR names the shipped tables in charsets/
#   PROGRAMS target...  built first; the path of runemill-foo is RUNEMILL_FOO
#   ENVIRONMENT var=... variables set for the test run
#   TIMEOUT seconds     the test's time limit, when ctest's default is too short

# A test of the Qt-free code with GoogleTest, linked with the stand-in window,
# which keeps the program table of the core.
function(runemill_add_gtest name)
  add_executable(${name} ${name}.cpp screen_stand_in.cpp)
  target_link_libraries(${name} PRIVATE GTest::gtest_main runemill_core)
  _runemill_finish_test(${name} ${ARGN})
endfunction()

# A test of the real window with Qt Test, run on Qt's offscreen platform.
function(runemill_add_qt_test name)
  add_executable(${name} ${name}.cpp)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE runemill_window Qt6::Test)
  _runemill_finish_test(${name} ENVIRONMENT QT_QPA_PLATFORM=offscreen ${ARGN})
endfunction()

# What the keyword arguments above do to a test program that has been added.
function(_runemill_finish_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "FIXTURES;CHARSETS" "TIMEOUT"
    "LIBRARIES;SOURCES;DEFINITIONS;PROGRAMS;ENVIRONMENT")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${name}: unknown test arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  target_sources(${name} PRIVATE ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
  set(definitions ${arg_DEFINITIONS})
  if(arg_FIXTURES)
    list(APPEND definitions RUNEMILL_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  endif()
  if(arg_CHARSETS)
    list(APPEND definitions RUNEMILL_CHARSETS_DIR="${PROJECT_SOURCE_DIR}/charsets")
  endif()
  foreach(program ${arg_PROGRAMS})
    string(TOUPPER "${program}" macro)
    string(REPLACE "-" "_" macro "${macro}")
    list(APPEND definitions ${macro}="$<TARGET_FILE:${program}>")
    add_dependencies(${name} ${program})
  endforeach()
  target_compile_definitions(${name} PRIVATE ${definitions})

  add_test(NAME ${name} COMMAND ${name})
  if(arg_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
  endif()
  if(arg_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${arg_TIMEOUT})
  endif()
endfunction()
