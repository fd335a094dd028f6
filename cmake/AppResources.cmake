# Artwork embedded in the GUI library, and the files installed beside the executable:
# the pedal picture, the Japanese translation and, for a Japanese installation, the licence
# whose presence selects Japanese at the first start.
option(CABVAULT_JAPANESE_INSTALL "Install licence_jp.rtf, so the first start is in Japanese" OFF)

file(GLOB ARTWORK_IMAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/images/*.png)
juce_add_binary_data(cabvault_artwork NAMESPACE Artwork HEADER_NAME Artwork.h SOURCES ${ARTWORK_IMAGES})
target_link_libraries(cabvault_gui PUBLIC cabvault_artwork)

set(install_dir $<TARGET_FILE_DIR:Cabvault>)
add_custom_command(TARGET Cabvault POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
          ${PROJECT_SOURCE_DIR}/resources/VT60CX_Plus.png ${install_dir}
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
