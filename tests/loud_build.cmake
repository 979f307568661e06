# The build is all or nothing: a folder without its CMakeLists.txt, or a
# dependency the machine lacks, stops the configuration with a message that
# names what is missing. Checked on a copy of the source tree.
add_test(NAME orve_loud_build
  COMMAND ${CMAKE_COMMAND}
    -DSOURCE=${ORVE_SOURCE_ROOT}
    -DWORK=${CMAKE_CURRENT_BINARY_DIR}/loud_build
    -DGENERATOR=${CMAKE_GENERATOR}
    -DCXX=${CMAKE_CXX_COMPILER}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/support/check_loud_build.cmake)
set_tests_properties(orve_loud_build PROPERTIES TIMEOUT 120)
