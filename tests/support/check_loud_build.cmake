# cmake -DSOURCE=... -DWORK=... -DGENERATOR=... -DCXX=... -P check_loud_build.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
set(copy ${WORK}/source)
# The tree without its builds and its history.
file(COPY ${SOURCE}/ DESTINATION ${copy} PATTERN build EXCLUDE PATTERN .git EXCLUDE)

set(failures "")
# Configures the copy with extra arguments; the output must fail and match.
function(expect_refusal label pattern)
  set(build ${WORK}/build)
  file(REMOVE_RECURSE ${build})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${copy} -B ${build} -G ${GENERATOR}
      -DCMAKE_CXX_COMPILER=${CXX} ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \n]+" " " out "${out}")
  if(status EQUAL 0)
    set(failures "${failures}  ${label}: configured anyway\n" PARENT_SCOPE)
  elseif(NOT out MATCHES "${pattern}")
    set(failures "${failures}  ${label}: the error does not say \"${pattern}\": ${out}\n"
      PARENT_SCOPE)
  endif()
endfunction()

# Every folder the build adds, each without its CMakeLists.txt in turn.
foreach(folder io core training learning environment experiment platform platform/testing ui
    packaging lab po tests)
  file(RENAME ${copy}/${folder}/CMakeLists.txt ${copy}/${folder}/CMakeLists.txt.aside)
  expect_refusal("${folder} without CMakeLists.txt" "${folder}/CMakeLists.txt is missing")
  file(RENAME ${copy}/${folder}/CMakeLists.txt.aside ${copy}/${folder}/CMakeLists.txt)
endforeach()

# A machine without Qt: packages are looked for under an empty folder only.
file(MAKE_DIRECTORY ${WORK}/empty)
expect_refusal("no Qt" "Qt6" -DCMAKE_FIND_ROOT_PATH=${WORK}/empty
  -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY -DORVE_BUILD_TESTS=OFF)

# Without the window layer, a machine without CLI11 (orve-lab's command line).
expect_refusal("no CLI11" "CLI11" -DCMAKE_FIND_ROOT_PATH=${WORK}/empty
  -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY -DORVE_BUILD_TESTS=OFF -DORVE_BUILD_UI=OFF)

file(REMOVE_RECURSE ${WORK})
if(failures)
  message(FATAL_ERROR "the build is not loud:\n${failures}")
endif()
message(STATUS "every missing folder and Qt stop the configuration by name")
