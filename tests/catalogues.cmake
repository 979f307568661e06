# Every catalogue holds every text of the program: merged with the template
# the sources give now, msgfmt --check finds no fault and its statistics no
# untranslated and no fuzzy message.
file(STRINGS ${ORVE_SOURCE_ROOT}/po/LINGUAS languages REGEX "^[a-z]")
add_test(NAME orve_catalogues
  COMMAND ${CMAKE_COMMAND}
    -DMSGFMT=${ORVE_MSGFMT} -DMSGMERGE=${ORVE_MSGMERGE}
    -DPOT=${CMAKE_BINARY_DIR}/po/orve.pot -DPO_DIR=${ORVE_SOURCE_ROOT}/po
    "-DLANGUAGES=${languages}" -DOUT=${CMAKE_CURRENT_BINARY_DIR}/catalogues
    -P ${CMAKE_CURRENT_SOURCE_DIR}/support/check_catalogues.cmake)
set_tests_properties(orve_catalogues PROPERTIES TIMEOUT 60)
