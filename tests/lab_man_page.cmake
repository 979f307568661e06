# orve-lab's man page formats without a single warning from groff.
find_program(ORVE_GROFF groff REQUIRED)
add_test(NAME orve_lab_man_page
  COMMAND ${CMAKE_COMMAND}
    -DGROFF=${ORVE_GROFF}
    -DPAGE=${ORVE_SOURCE_ROOT}/lab/orve-lab.1
    -P ${CMAKE_CURRENT_SOURCE_DIR}/support/check_man_page.cmake)
set_tests_properties(orve_lab_man_page PROPERTIES TIMEOUT 60)
# The page in each language po/man holds a catalogue for, with the section
# headings of that language, all of it translated.
set(ORVE_MAN_SECTIONS_de "NAME|ÜBERSICHT|BESCHREIBUNG|EXIT-STATUS|BEISPIELE")
foreach(catalogue ${ORVE_MAN_CATALOGUES})
  get_filename_component(language ${catalogue} NAME_WE)
  add_test(NAME orve_lab_man_page_${language}
    COMMAND ${CMAKE_COMMAND}
      -DPO4A=${ORVE_PO4A_TRANSLATE} -DGROFF=${ORVE_GROFF}
      -DMASTER=${ORVE_SOURCE_ROOT}/lab/orve-lab.1 -DCATALOGUE=${catalogue}
      -DADDENDUM=${ORVE_MAN_ADDENDUM} -DOUT=${CMAKE_CURRENT_BINARY_DIR}/man/${language}
      "-DSECTIONS=${ORVE_MAN_SECTIONS_${language}}"
      -P ${CMAKE_CURRENT_SOURCE_DIR}/support/check_translated_man_page.cmake)
  set_tests_properties(orve_lab_man_page_${language} PROPERTIES TIMEOUT 60)
endforeach()
# The help test compares the page's synopsis with every subcommand's usage.
target_compile_definitions(lab_usage_test PRIVATE ORVE_GROFF="${ORVE_GROFF}"
  ORVE_MAN_PAGE="${ORVE_SOURCE_ROOT}/lab/orve-lab.1")
