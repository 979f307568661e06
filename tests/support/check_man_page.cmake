# cmake -DGROFF=groff -DPAGE=page.1 [-DSECTIONS=NAME;...] -P check_man_page.cmake
# The page in UTF-8 (groff -k), its section headings SECTIONS (the English
# ones by default).
cmake_minimum_required(VERSION 3.25)
if(NOT SECTIONS)
  set(SECTIONS "NAME" "SYNOPSIS" "DESCRIPTION" "EXIT STATUS" "EXAMPLES")
endif()
execute_process(COMMAND ${GROFF} -k -man -ww -z -Tutf8 ${PAGE}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE said)
if(NOT status EQUAL 0 OR NOT said STREQUAL "")
  message(FATAL_ERROR "groff on ${PAGE}: status ${status}\n${said}")
endif()
# Plain text: no bold, underline or colour escapes.
execute_process(COMMAND ${GROFF} -k -man -Tutf8 -P-cbou ${PAGE} OUTPUT_VARIABLE text ERROR_QUIET)
foreach(section ${SECTIONS})
  if(NOT text MATCHES "${section}")
    message(FATAL_ERROR "${PAGE} has no ${section} section")
  endif()
endforeach()
message(STATUS "${PAGE}: formatted without warnings")
