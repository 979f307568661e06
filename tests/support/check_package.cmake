# cmake -DCPACK=... -DDPKG_DEB=... -DCONFIG=CPackConfig.cmake -DOUT=... -P check_package.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CPACK} -G DEB --config ${CONFIG} -B ${OUT}
  RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
file(GLOB debs ${OUT}/orve_*.deb)
if(NOT status EQUAL 0 OR NOT debs)
  message(FATAL_ERROR "cpack made no package (${status}):\n${said}")
endif()
list(GET debs 0 deb)

set(failures "")
execute_process(COMMAND ${DPKG_DEB} -f ${deb} Depends OUTPUT_VARIABLE depends)
foreach(library libqt6widgets6 libqt6charts6 libqt6svg6 qt6-qpa-plugins)
  if(NOT depends MATCHES "(^|[ ,])${library}([ ,(]|$)")
    string(APPEND failures "  Depends lacks ${library}: ${depends}\n")
  endif()
endforeach()
execute_process(COMMAND ${DPKG_DEB} -c ${deb} OUTPUT_VARIABLE contents)
foreach(file ./usr/bin/orve ./usr/bin/orve-lab ./usr/share/man/man1/orve-lab.1.gz
    ./usr/share/man/de/man1/orve-lab.1.gz
    ./usr/share/doc/orve/copyright ./usr/share/doc/orve/LICENSE
    ./usr/share/locale/de/LC_MESSAGES/orve.mo)
  string(FIND "${contents}" " ${file}\n" at)
  if(at EQUAL -1)
    string(APPEND failures "  the package lacks ${file}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "package ${deb}:\n${failures}")
endif()
message(STATUS "${deb}: depends on the Qt libraries it links, carries both programs, the man page and the licence")
