# cmake -DREADME=README.md -DVERSION=1.2.3.4 -P check_version.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${README} text)
string(REGEX MATCHALL "orve_[0-9][0-9.]*_[a-z0-9]+\\.deb" names "${text}")
if(NOT names)
  message(FATAL_ERROR "README.md names no Debian package (orve_<version>_<arch>.deb)")
endif()
foreach(name ${names})
  if(NOT name MATCHES "^orve_${VERSION}_")
    message(FATAL_ERROR "README.md names ${name}, but the version is ${VERSION} (project() "
      "in CMakeLists.txt)")
  endif()
endforeach()
message(STATUS "README.md: ${names}")
