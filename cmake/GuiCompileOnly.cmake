# The GUI sources compiled but not linked, where juce_graphics cannot be built (Debian's JUCE
# cross-compiled for Windows): code for that system at least compiles.
include(cmake/Artwork.cmake)
add_library(cabvault_gui_compile OBJECT ${GUI_SOURCES} ${APP_SOURCES} app/Main.cpp)
target_link_libraries(cabvault_gui_compile PRIVATE cabvault_simulator cabvault_artwork cabvault_version cabvault_warnings)
