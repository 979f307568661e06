# orve-lab's man page formats without a single warning from groff.
find_program(ORVE_GROFF groff REQUIRED)
add_test(NAME orve_lab_man_page
  COMMAND ${CMAKE_COMMAND}
    -DGROFF=${ORVE_GROFF}
    -DPAGE=${ORVE_SOURCE_ROOT}/lab/orve-lab.1
    -P ${CMAKE_CURRENT_SOURCE_DIR}/support/check_man_page.cmake)
set_tests_properties(orve_lab_man_page PROPERTIES TIMEOUT 60)
# The help test compares the page's synopsis with every subcommand's usage.
target_compile_definitions(lab_usage_test PRIVATE ORVE_GROFF="${ORVE_GROFF}"
  ORVE_MAN_PAGE="${ORVE_SOURCE_ROOT}/lab/orve-lab.1")
