# Teaching by driving under a real X server: five moves recorded by key
# presses reach the training set editor as five lines.
if(ORVE_BUILD_UI)
  find_program(ORVE_XVFB_RUN xvfb-run REQUIRED)
  find_program(ORVE_XDOTOOL xdotool REQUIRED)
  add_test(NAME orve_record_moves
    COMMAND ${ORVE_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
      bash ${CMAKE_CURRENT_SOURCE_DIR}/support/record_moves.sh
      $<TARGET_FILE:orve> ${CMAKE_CURRENT_BINARY_DIR}/record_moves)
  # xvfb-run -a picks the first free display; two starting at once can pick
  # the same one, so the X server tests take turns.
  set_tests_properties(orve_record_moves PROPERTIES TIMEOUT 90 RESOURCE_LOCK x_server
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/data/ui/lsan.supp")
endif()
