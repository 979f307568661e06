# The layers hold: each part of the program includes only what
# CONTRIBUTING.md says it may, only platform/ includes Qt, and no part of the
# program includes the test support.
add_test(NAME orve_layers
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${ORVE_SOURCE_ROOT}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/support/check_layers.cmake)
set_tests_properties(orve_layers PROPERTIES TIMEOUT 60)
