# GoogleTest: the system's, or, where none is packaged for the target (MinGW), built here from
# the sources of Debian's googletest package with the project's compiler.
set(CABVAULT_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources, used when no GoogleTest is found")
find_package(GTest QUIET)
if(NOT GTest_FOUND)
  if(NOT EXISTS ${CABVAULT_GTEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest found and no sources in ${CABVAULT_GTEST_SOURCE} (Debian: googletest)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${CABVAULT_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # Its own build names its libraries GTest::gtest and GTest::gmock, as the system's do.
endif()
