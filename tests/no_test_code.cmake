# The program carries no test code: nm -C of the unstripped orve in the build
# tree shows no symbol of the window layer's test support. The same check on
# a window test, which links the test support, must fail; so the check is
# known to see what it looks for.
if(ORVE_BUILD_UI)
  set(check ${CMAKE_CURRENT_SOURCE_DIR}/support/check_no_test_code.sh)
  add_test(NAME orve_no_test_code
    COMMAND bash ${check} ${CMAKE_NM} $<TARGET_FILE:orve>
      $<TARGET_FILE:orve_platform_testing>)
  add_test(NAME orve_no_test_code_sees_test_code
    COMMAND bash ${check} ${CMAKE_NM} $<TARGET_FILE:platform_dialog_test>
      $<TARGET_FILE:orve_platform_testing>)
  set_tests_properties(orve_no_test_code orve_no_test_code_sees_test_code PROPERTIES TIMEOUT 60)
  # Exit status 1 is the finding; 2 (nothing read) stays a failure.
  set_tests_properties(orve_no_test_code_sees_test_code PROPERTIES
    PASS_REGULAR_EXPRESSION "carries [0-9]+ symbols of the test support")
endif()
