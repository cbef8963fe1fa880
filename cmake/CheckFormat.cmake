# Fails unless every C++ file of the project is formatted as .clang-format says.
# The files are found afresh on every run, so that a new one is checked without
# a change here; only build folders are left out: those at the top whose name
# starts with "build", as .gitignore has them, and any folder that holds a
# CMakeCache.txt.
#   cmake -DCLANG_FORMAT=/usr/bin/clang-format -DSOURCE_DIR=. -P cmake/CheckFormat.cmake
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "clang-format not found; scripts/install-dependencies test installs it")
endif()

file(GLOB_RECURSE caches LIST_DIRECTORIES false "${SOURCE_DIR}/*/CMakeCache.txt")
file(GLOB build_folders LIST_DIRECTORIES true "${SOURCE_DIR}/build*")
foreach(cache ${caches})
  get_filename_component(folder "${cache}" DIRECTORY)
  list(APPEND build_folders "${folder}")
endforeach()

file(GLOB_RECURSE candidates LIST_DIRECTORIES false
  "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.cc" "${SOURCE_DIR}/*.cxx"
  "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.hh" "${SOURCE_DIR}/*.hpp")
set(files "")
foreach(file ${candidates})
  set(in_build_folder FALSE)
  foreach(folder ${build_folders})
    string(FIND "${file}" "${folder}/" at)
    if(at EQUAL 0)
      set(in_build_folder TRUE)
      break()
    endif()
  endforeach()
  if(NOT in_build_folder)
    list(APPEND files "${file}")
  endif()
endforeach()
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
