# SPDX-License-Identifier: GPL-3.0-or-later
# Fails unless every C++ file of the project is formatted as .clang-format says.
# The files are found afresh on every run (ProjectFiles.cmake), build folders
# left out.
#   cmake -DCLANG_FORMAT=/usr/bin/clang-format -DSOURCE_DIR=. -P cmake/CheckFormat.cmake
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "clang-format not found; scripts/install-dependencies test installs it")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/ProjectFiles.cmake")
runemill_project_files(files "${SOURCE_DIR}" *.cpp *.cc *.cxx *.h *.hh *.hpp)
list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "no C++ files under ${SOURCE_DIR}")
endif()

execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${files}
  WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the files above differ from .clang-format; run clang-format -i on them")
endif()
message(STATUS "${count} C++ files formatted as .clang-format says")
