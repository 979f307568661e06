# Called by tests/catalogues.cmake with MSGFMT, MSGMERGE, POT, PO_DIR,
# LANGUAGES and OUT.
file(MAKE_DIRECTORY ${OUT})
if(NOT EXISTS ${POT})
  message(FATAL_ERROR "${POT} is missing: build the target orve_pot")
endif()
foreach(language ${LANGUAGES})
  set(merged ${OUT}/${language}.po)
  execute_process(COMMAND ${MSGMERGE} --quiet --no-fuzzy-matching -o ${merged}
      ${PO_DIR}/${language}.po ${POT}
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "msgmerge ${language}.po: ${err}")
  endif()
  execute_process(COMMAND ${MSGFMT} --check --statistics -o /dev/null ${merged}
    RESULT_VARIABLE rc ERROR_VARIABLE statistics OUTPUT_VARIABLE out)
  string(STRIP "${statistics}" statistics)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "msgfmt --check ${language}.po: ${statistics}")
  endif()
  if(statistics MATCHES "untranslated|fuzzy")
    message(FATAL_ERROR "po/${language}.po is not complete: ${statistics}\n"
      "(merge the new texts in with: msgmerge -U po/${language}.po build/release/po/orve.pot)")
  endif()
  message(STATUS "${language}: ${statistics}")
endforeach()
