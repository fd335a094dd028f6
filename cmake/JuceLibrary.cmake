# JUCE's modules compile into whatever links them, so each is compiled once: the headless ones
# into juce_headless, which the core links, and the GUI ones into juce_all, which links
# juce_headless and serves the GUI. Each module's code is in exactly one of the two.

# Debian's JUCE package by default; on Windows and macOS a checkout of upstream JUCE 7, which
# brings its own zlib, image and audio codecs.
set(CABVAULT_JUCE_SOURCE "" CACHE PATH "An upstream JUCE 7 source folder to build with instead of the installed JUCE")
if(CABVAULT_JUCE_SOURCE)
  add_subdirectory(${CABVAULT_JUCE_SOURCE} ${PROJECT_BINARY_DIR}/JUCE EXCLUDE_FROM_ALL)
else()
  find_package(JUCE CONFIG REQUIRED)
  # Debian's JUCE includes the system's zlib.h rather than its own copy.
  find_package(ZLIB REQUIRED)
endif()
find_package(PkgConfig REQUIRED)

# Settings shared by every target, so JUCE's defines never differ between the core, the GUI and the tests.
add_library(cabvault_settings INTERFACE)
target_compile_definitions(cabvault_settings INTERFACE
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
  JUCE_STANDALONE_APPLICATION=1
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=1
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_STRICT_REFCOUNTEDPOINTER=1)

# Our own targets are built with warnings on; JUCE's sources are not ours to clean.
add_library(cabvault_warnings INTERFACE)
if(MSVC)
  target_compile_options(cabvault_warnings INTERFACE /W4)
else()
  target_compile_options(cabvault_warnings INTERFACE -Wall -Wextra)
endif()

set(headless_modules juce_core juce_events juce_data_structures juce_audio_basics juce_audio_devices
                     juce_audio_formats juce_dsp)
set(gui_modules juce_graphics juce_gui_basics juce_gui_extra)

add_library(juce_headless STATIC)
list(TRANSFORM headless_modules PREPEND juce:: OUTPUT_VARIABLE headless_targets)
target_link_libraries(juce_headless
  PRIVATE ${headless_targets}
  PUBLIC  cabvault_settings juce::juce_recommended_config_flags)
target_include_directories(juce_headless INTERFACE $<TARGET_PROPERTY:juce_headless,INCLUDE_DIRECTORIES>)
if(UNIX AND NOT APPLE)
  find_package(CURL REQUIRED)
  target_link_libraries(juce_headless PUBLIC CURL::libcurl)
endif()
if(NOT CABVAULT_JUCE_SOURCE)
  target_link_libraries(juce_headless PUBLIC ZLIB::ZLIB)
  if(WIN32)
    # Only WAV is read and written; Debian's JUCE takes FLAC and Ogg Vorbis from system libraries
    # that are not packaged for MinGW.
    target_compile_definitions(cabvault_settings INTERFACE
      JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0 JUCE_USE_MP3AUDIOFORMAT=0)
  else()
    # Debian's JUCE builds its FLAC and Ogg Vorbis codecs against the system libraries (its
    # juce-modules-source package depends on libflac-dev and libvorbis-dev), so any use of the
    # audio format classes needs them at link time.
    pkg_check_modules(JUCE_CODEC_LIBS REQUIRED IMPORTED_TARGET flac vorbisfile vorbisenc vorbis ogg)
    target_link_libraries(juce_headless PUBLIC PkgConfig::JUCE_CODEC_LIBS)
  endif()
endif()

# The GUI modules' own sources only: linking their JUCE targets would compile the headless
# modules they depend on a second time.
if(CABVAULT_GUI)
  add_library(juce_all STATIC)
  foreach(module ${headless_modules} ${gui_modules})
    get_target_property(definitions ${module} INTERFACE_COMPILE_DEFINITIONS)
    target_compile_definitions(juce_all PRIVATE ${definitions})
  endforeach()
  foreach(module ${gui_modules})
    get_target_property(sources ${module} INTERFACE_SOURCES)
    get_target_property(libraries ${module} INTERFACE_LINK_LIBRARIES)
    get_target_property(options ${module} INTERFACE_COMPILE_OPTIONS)
    list(FILTER libraries EXCLUDE REGEX "^(juce::)?juce_")
    target_sources(juce_all PRIVATE ${sources})
    target_link_libraries(juce_all PUBLIC ${libraries})
    if(options)
      target_compile_options(juce_all PRIVATE ${options})
    endif()
  endforeach()
  if(NOT CABVAULT_JUCE_SOURCE)
    # Debian's JUCE reads images with the system's libpng and libjpeg; for Windows, those that
    # tools/windows-deps.sh builds. Before juce_headless, so that the zlib libpng needs links after it.
    pkg_check_modules(JUCE_IMAGE_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg)
    target_link_libraries(juce_all PUBLIC PkgConfig::JUCE_IMAGE_LIBS)
  endif()
  target_link_libraries(juce_all PUBLIC juce_headless)
endif()
