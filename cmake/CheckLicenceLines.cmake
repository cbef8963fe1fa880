# SPDX-License-Identifier: GPL-3.0-or-later
# Fails unless every source file of the project names its licence in an
# SPDX-License-Identifier line among its first three lines: C++ and CMake
# files, scripts, and the packaging, translation and resource files. Data
# (tables, corpora, pictures), prose and the generated message template say
# nothing of their own. Found afresh on every run (ProjectFiles.cmake).
#   cmake -DSOURCE_DIR=. -P cmake/CheckLicenceLines.cmake
include("${CMAKE_CURRENT_LIST_DIR}/ProjectFiles.cmake")
runemill_project_files(files "${SOURCE_DIR}"
  *.cpp *.h *.inc *.cmake CMakeLists.txt *.sh *.py *.bash-completion *.desktop *.h2m *.po
  *.xml *.svg *.qrc *.in scripts/* .ci/run)

set(missing "")
list(LENGTH files count)
foreach(file ${files})
  file(STRINGS "${file}" head LIMIT_COUNT 3)
  if(NOT head MATCHES "SPDX-License-Identifier: [A-Za-z0-9.+-]+")
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
    list(APPEND missing "${name}")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "no source files under ${SOURCE_DIR}")
endif()
if(missing)
  list(JOIN missing "\n  " shown)
  message(FATAL_ERROR "no SPDX-License-Identifier line at the top of:\n  ${shown}")
endif()
message(STATUS "${count} source files name their licence")
