# make screenshots still works: the program drives the real windows through
# a whole session offscreen, writes its pictures, and the example files
# it saves are the ones committed under docs/examples (which the README
# quotes).
if(ORVE_BUILD_UI)
  add_test(NAME orve_screenshots
    COMMAND ${CMAKE_COMMAND}
      -DTOOL=$<TARGET_FILE:orve_make_screenshots>
      -DOUT=${CMAKE_CURRENT_BINARY_DIR}/screenshots
      -DDOCS=${ORVE_SOURCE_ROOT}/docs
      -P ${CMAKE_CURRENT_SOURCE_DIR}/support/check_screenshots.cmake)
  set_tests_properties(orve_screenshots PROPERTIES TIMEOUT 60
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/data/ui/lsan.supp")
endif()
