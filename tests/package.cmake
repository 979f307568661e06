# The Debian package: built from this build tree into a folder of its own,
# it depends on the Qt libraries the program links (Charts and SVG among
# them) and carries the licence where Debian looks for it.
if(ORVE_BUILD_UI)
  find_program(ORVE_DPKG_DEB dpkg-deb REQUIRED)
  add_test(NAME orve_package
    COMMAND ${CMAKE_COMMAND}
      -DCPACK=${CMAKE_CPACK_COMMAND}
      -DDPKG_DEB=${ORVE_DPKG_DEB}
      -DCONFIG=${CMAKE_BINARY_DIR}/CPackConfig.cmake
      -DOUT=${CMAKE_CURRENT_BINARY_DIR}/package
      -P ${CMAKE_CURRENT_SOURCE_DIR}/support/check_package.cmake)
  set_tests_properties(orve_package PROPERTIES TIMEOUT 120)
endif()
