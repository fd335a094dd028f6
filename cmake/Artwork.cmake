# The artwork embedded in the GUI (Artwork.h), drawn by tools/artwork.
file(GLOB ARTWORK_IMAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/images/*.png)
juce_add_binary_data(cabvault_artwork NAMESPACE Artwork HEADER_NAME Artwork.h SOURCES ${ARTWORK_IMAGES})
