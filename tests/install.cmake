# Installs the build into a temporary prefix and checks what lands there:
# the programs, the man page, a valid desktop entry and the hicolor icons
# at their sizes.
if(ORVE_BUILD_UI)
  find_program(ORVE_DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
  add_test(NAME orve_install
    COMMAND ${CMAKE_COMMAND}
      -DBUILD_DIR=${CMAKE_BINARY_DIR}
      -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install_prefix
      -DVALIDATE=${ORVE_DESKTOP_FILE_VALIDATE}
      -P ${CMAKE_CURRENT_SOURCE_DIR}/support/check_install.cmake)
  set_tests_properties(orve_install PROPERTIES TIMEOUT 60)
endif()
