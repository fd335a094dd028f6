# JUCE's modules compile into whatever links them, so they are compiled once, here, into
# juce_all, and every other target links that library.
find_package(JUCE CONFIG REQUIRED)
find_package(CURL REQUIRED)
find_package(ZLIB REQUIRED)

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
target_compile_options(cabvault_warnings INTERFACE -Wall -Wextra)

add_library(juce_all STATIC)
target_link_libraries(juce_all
  PRIVATE juce::juce_gui_extra juce::juce_audio_devices juce::juce_audio_formats
          juce::juce_dsp juce::juce_data_structures
  PUBLIC  cabvault_settings juce::juce_recommended_config_flags
          CURL::libcurl ZLIB::ZLIB juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
# Debian's JUCE builds its FLAC and Ogg Vorbis codecs against the system libraries (its
# juce-modules-source package depends on libflac-dev and libvorbis-dev), so any use of the
# audio format classes needs them at link time.
find_package(PkgConfig REQUIRED)
pkg_check_modules(JUCE_CODEC_LIBS REQUIRED IMPORTED_TARGET flac vorbisfile vorbisenc vorbis ogg)
target_link_libraries(juce_all PUBLIC PkgConfig::JUCE_CODEC_LIBS)
target_include_directories(juce_all INTERFACE $<TARGET_PROPERTY:juce_all,INCLUDE_DIRECTORIES>)
