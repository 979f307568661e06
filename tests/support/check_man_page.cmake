# cmake -DGROFF=groff -DPAGE=page.1 -P check_man_page.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${GROFF} -man -ww -z -Tutf8 ${PAGE}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE said)
if(NOT status EQUAL 0 OR NOT said STREQUAL "")
  message(FATAL_ERROR "groff on ${PAGE}: status ${status}\n${said}")
endif()
# Plain text: no bold, underline or colour escapes.
execute_process(COMMAND ${GROFF} -man -Tutf8 -P-cbou ${PAGE} OUTPUT_VARIABLE text ERROR_QUIET)
foreach(section "NAME" "SYNOPSIS" "DESCRIPTION" "EXIT STATUS" "EXAMPLES")
  if(NOT text MATCHES "${section}")
    message(FATAL_ERROR "${PAGE} has no ${section} section")
  endif()
endforeach()
message(STATUS "${PAGE}: formatted without warnings")
