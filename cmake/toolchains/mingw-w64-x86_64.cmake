# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix: the
# posix thread model, which std::thread needs):
#   tools/windows-deps.sh build-windows/deps
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
#     -DCABVAULT_WINDOWS_DEPS=$PWD/build-windows/deps/prefix
# Programs are linked statically, so they run without MinGW's DLLs beside them; tests run under
# Wine (see tools/windows-check.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_AR ${triple}-ar)
set(CMAKE_RANLIB ${triple}-ranlib)

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# pkg-config files for Windows only: MinGW's own, and with CABVAULT_WINDOWS_DEPS the prefix that
# tools/windows-deps.sh fills (libpng, libjpeg, soxr, utf8proc), which is searched like MinGW's.
# The compiler checks read this file again, in this process: they must see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CABVAULT_WINDOWS_DEPS)
set(ENV{PKG_CONFIG_LIBDIR} /usr/${triple}/lib/pkgconfig)
if(CABVAULT_WINDOWS_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${CABVAULT_WINDOWS_DEPS})
  set(ENV{PKG_CONFIG_LIBDIR} ${CABVAULT_WINDOWS_DEPS}/lib/pkgconfig:$ENV{PKG_CONFIG_LIBDIR})
endif()
# JUCE's CMake package is the host's (module sources and juceaide); its modules compile for Windows.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
if(NOT JUCE_DIR)
  file(GLOB host_juce /usr/lib/*-linux-gnu/cmake/JUCE-*)
  if(host_juce)
    list(GET host_juce 0 JUCE_DIR)
  endif()
endif()

# JUCE's big translation units exceed COFF's section limit without big objects.
set(CMAKE_CXX_FLAGS_INIT "-Wa,-mbig-obj")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests and tools built here run under Wine.
find_program(CABVAULT_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(CABVAULT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CABVAULT_WINE})
endif()
