# Artwork embedded in the GUI library, and the files installed beside the executable:
# the pedal picture, the dry clip IRs are heard through, the Japanese translation and, for a Japanese installation, the licence
# whose presence selects Japanese at the first start.
option(CABVAULT_JAPANESE_INSTALL "Install licence_jp.rtf, so the first start is in Japanese" OFF)

include(cmake/Artwork.cmake)
target_link_libraries(cabvault_gui PUBLIC cabvault_artwork)

# The install folder: beside the executable, or the bundle's Resources folder on macOS.
if(APPLE)
  set(install_dir $<TARGET_BUNDLE_CONTENT_DIR:Cabvault>/Resources)
else()
  set(install_dir $<TARGET_FILE_DIR:Cabvault>)
endif()
add_dependencies(Cabvault cabvault_dry_clip)
add_custom_command(TARGET Cabvault POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
          ${PROJECT_SOURCE_DIR}/resources/VT60CX_Plus.png ${install_dir}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CABVAULT_DRY_CLIP} ${install_dir}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${install_dir}/Localization
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
          ${PROJECT_SOURCE_DIR}/resources/Localization/strings.trans ${install_dir}/Localization
  VERBATIM)
if(CABVAULT_JAPANESE_INSTALL)
  add_custom_command(TARGET Cabvault POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
            ${PROJECT_SOURCE_DIR}/resources/licence_jp.rtf ${install_dir}
    VERBATIM)
else()
  add_custom_command(TARGET Cabvault POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E rm -f ${install_dir}/licence_jp.rtf
    VERBATIM)
endif()
