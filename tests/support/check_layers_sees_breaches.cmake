# cmake -DSOURCE=<source root> -DWORK=<scratch folder> -P check_layers_sees_breaches.cmake
# The layer check on a copy of the program's folders with three breaches it
# must name: a window unit that includes the inside of the platform, a
# pattern file that includes the trainer beside it, and a window unit that
# includes the test support.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
foreach(folder io core training learning environment platform ui lab)
  file(COPY ${SOURCE}/${folder} DESTINATION ${WORK} FILES_MATCHING PATTERN "*.h" PATTERN "*.cpp")
endforeach()
file(APPEND ${WORK}/ui/AboutDlg.cpp "#include \"platform/inside.h\"\n")
file(APPEND ${WORK}/training/pattern.cpp "#include \"training/trainer.h\"\n")
file(APPEND ${WORK}/ui/art.cpp "#include \"platform/testing/testing.h\"\n")

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${WORK} -P ${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(REMOVE_RECURSE ${WORK})
if(status EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree with three breaches:\n${out}")
endif()
foreach(expected "ui/AboutDlg.cpp: #include \"platform/inside.h\""
    "training/pattern.cpp: #include \"training/trainer.h\""
    "ui/art.cpp: #include \"platform/testing/testing.h\" \\(the program carries no test code\\)")
  if(NOT out MATCHES "${expected}")
    message(FATAL_ERROR "the layer check did not name ${expected}:\n${out}")
  endif()
endforeach()
message(STATUS "the layer check names every breach")
