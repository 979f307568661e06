# The version is written once, in project(): the package name the README
# quotes must follow it.
add_test(NAME orve_version_in_readme
  COMMAND ${CMAKE_COMMAND}
    -DREADME=${ORVE_SOURCE_ROOT}/README.md
    -DVERSION=${PROJECT_VERSION}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/support/check_version.cmake)
set_tests_properties(orve_version_in_readme PROPERTIES TIMEOUT 60)
