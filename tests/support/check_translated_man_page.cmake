# cmake -DPO4A=po4a-translate -DMASTER=orve-lab.1 -DCATALOGUE=po/man/LANG.po
#   -DADDENDUM=file.add -DGROFF=groff -DOUT=folder "-DSECTIONS=NAME|..."
#   -P check_translated_man_page.cmake
# The man page in the catalogue's language holds every paragraph of the
# English page translated (po4a writes no page from a catalogue that lacks
# one, or holds it fuzzy), and formats without warnings with its own section
# headings.
cmake_minimum_required(VERSION 3.25)
file(MAKE_DIRECTORY ${OUT})
set(PAGE ${OUT}/orve-lab.1)
file(REMOVE ${PAGE})
execute_process(COMMAND ${PO4A} -f man -M UTF-8 -L UTF-8 -k 100 -m ${MASTER} -p ${CATALOGUE}
    -a ${ADDENDUM} -l ${PAGE}
  OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT EXISTS ${PAGE})
  message(FATAL_ERROR "${CATALOGUE} does not translate all of ${MASTER} (po4a-updatepo -f man "
    "-m ${MASTER} -M UTF-8 -p ${CATALOGUE}, then translate what it marks):\n${said}")
endif()
string(REPLACE "|" ";" SECTIONS "${SECTIONS}")
include(${CMAKE_CURRENT_LIST_DIR}/check_man_page.cmake)
