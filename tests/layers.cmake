# The layers hold: each part of the program includes only what
# CONTRIBUTING.md says it may, only platform/ includes Qt, and no part of the
# program includes the test support. The same check on a copy with breaches
# must name them; so the check is known to see what it looks for.
add_test(NAME orve_layers
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${ORVE_SOURCE_ROOT}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/support/check_layers.cmake)
add_test(NAME orve_layers_sees_breaches
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${ORVE_SOURCE_ROOT}
    -DWORK=${CMAKE_CURRENT_BINARY_DIR}/layers_breaches
    -P ${CMAKE_CURRENT_SOURCE_DIR}/support/check_layers_sees_breaches.cmake)
set_tests_properties(orve_layers orve_layers_sees_breaches PROPERTIES TIMEOUT 60)
