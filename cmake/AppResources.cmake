# Artwork embedded in the GUI library, and the files installed beside the executable: the pedal
# picture, the dry clip IRs are heard through, the Japanese translation and, for a Japanese
# installation, the licence whose presence selects Japanese at the first start.
option(CABVAULT_JAPANESE_INSTALL "Install licence_jp.rtf, so the first start is in Japanese" OFF)

include(cmake/Artwork.cmake)
target_link_libraries(cabvault_gui PUBLIC cabvault_artwork)

# The one list of the files installed beside the program, which every installation reads: the
# build's copies, the Debian package, the Windows installer and, through
# installed-beside-program.txt in the build folder, the checks of both. CABVAULT_INSTALLED holds
# the paths relative to the program's folder, CABVAULT_INSTALLED_SOURCES their sources in the same
# order; CABVAULT_NOT_INSTALLED what another configuration installs, removed so that a build or an
# installation over it does not keep it.
set(CABVAULT_INSTALLED)
set(CABVAULT_INSTALLED_SOURCES)
set(CABVAULT_NOT_INSTALLED)
macro(install_beside_program relative_path source)
  list(APPEND CABVAULT_INSTALLED ${relative_path})
  list(APPEND CABVAULT_INSTALLED_SOURCES ${source})
endmacro()
install_beside_program(VT60CX_Plus.png ${PROJECT_SOURCE_DIR}/resources/VT60CX_Plus.png)
install_beside_program(DryGuitar.wav ${CABVAULT_DRY_CLIP})
install_beside_program(Localization/strings.trans ${PROJECT_SOURCE_DIR}/resources/Localization/strings.trans)
if(CABVAULT_JAPANESE_INSTALL)
  install_beside_program(licence_jp.rtf ${PROJECT_SOURCE_DIR}/resources/licence_jp.rtf)
else()
  list(APPEND CABVAULT_NOT_INSTALLED licence_jp.rtf)
endif()
list(JOIN CABVAULT_INSTALLED "\n" installed_lines)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/installed-beside-program.txt CONTENT "${installed_lines}\n")

# The install folder: beside the executable, or the bundle's Resources folder on macOS.
if(APPLE)
  set(install_dir $<TARGET_BUNDLE_CONTENT_DIR:Cabvault>/Resources)
else()
  set(install_dir $<TARGET_FILE_DIR:Cabvault>)
endif()
add_dependencies(Cabvault cabvault_dry_clip)
set(copies)
foreach(relative_path source IN ZIP_LISTS CABVAULT_INSTALLED CABVAULT_INSTALLED_SOURCES)
  get_filename_component(folder "${relative_path}" DIRECTORY)
  list(APPEND copies COMMAND ${CMAKE_COMMAND} -E make_directory ${install_dir}/${folder}
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${install_dir}/${relative_path})
endforeach()
foreach(relative_path IN LISTS CABVAULT_NOT_INSTALLED)
  list(APPEND copies COMMAND ${CMAKE_COMMAND} -E rm -f ${install_dir}/${relative_path})
endforeach()
add_custom_command(TARGET Cabvault POST_BUILD ${copies} VERBATIM)
