# The Debian package: `cpack -G DEB` in the build folder makes cabvault_<version>_amd64.deb.
# The programs live with the files they read beside them in /usr/lib/cabvault, which the program
# finds as its install folder through the links in /usr/bin.
set(CABVAULT_PACKAGE_CONTACT "Cabvault maintainers <maintainers@cabvault.invalid>")
set(package_source ${PROJECT_SOURCE_DIR}/resources/linux)
set(package_build ${PROJECT_BINARY_DIR}/package)
set(program_dir lib/cabvault)

install(PROGRAMS $<TARGET_FILE:Cabvault> DESTINATION ${program_dir} RENAME cabvault)
install(PROGRAMS $<TARGET_FILE:cabvault-cli> DESTINATION ${program_dir})
foreach(relative_path source IN ZIP_LISTS CABVAULT_INSTALLED CABVAULT_INSTALLED_SOURCES)
  get_filename_component(folder "${program_dir}/${relative_path}" DIRECTORY)
  get_filename_component(name "${relative_path}" NAME)
  install(FILES ${source} DESTINATION ${folder} RENAME ${name})
endforeach()
# Without symbols, as Debian ships programs (install(PROGRAMS) does not strip).
install(CODE "
  foreach(program cabvault cabvault-cli)
    execute_process(COMMAND ${CMAKE_STRIP} --strip-unneeded --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${program_dir}/\${program}\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endforeach()")

file(MAKE_DIRECTORY ${package_build}/bin)
foreach(program cabvault cabvault-cli)
  file(CREATE_LINK ../${program_dir}/${program} ${package_build}/bin/${program} SYMBOLIC)
  install(FILES ${package_build}/bin/${program} DESTINATION bin)
endforeach()

install(FILES ${package_source}/cabvault.desktop DESTINATION share/applications)
install(FILES ${package_source}/cabvault.metainfo.xml DESTINATION share/metainfo)
file(GLOB app_icons ${PROJECT_SOURCE_DIR}/resources/icons/cabvault_*.png)
foreach(icon ${app_icons})
  string(REGEX MATCH "_([0-9]+)\\.png$" size "${icon}")
  install(FILES ${icon} DESTINATION share/icons/hicolor/${CMAKE_MATCH_1}x${CMAKE_MATCH_1}/apps RENAME cabvault.png)
endforeach()

# The tool's man page is made from its own --help, so it cannot fall behind the tool.
find_program(HELP2MAN help2man REQUIRED)
add_custom_command(OUTPUT ${package_build}/cabvault-cli.1
  COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section=1 --source=Cabvault "--manual=User Commands"
          --include=${package_source}/cabvault-cli.h2m --output=${package_build}/cabvault-cli.1 $<TARGET_FILE:cabvault-cli>
  DEPENDS cabvault-cli ${package_source}/cabvault-cli.h2m VERBATIM)

# Man pages and the changelog go compressed, without time stamps, as Debian wants them.
configure_file(${package_source}/changelog ${package_build}/changelog @ONLY)
set(compressed)
foreach(source ${package_source}/cabvault.1 ${package_build}/cabvault-cli.1 ${package_build}/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${package_build}/${name}.gz
    COMMAND gzip -9nc ${source} > ${package_build}/${name}.gz
    DEPENDS ${source} VERBATIM)
  list(APPEND compressed ${package_build}/${name}.gz)
endforeach()
add_custom_target(cabvault_package_files ALL DEPENDS ${compressed})
install(FILES ${package_build}/cabvault.1.gz ${package_build}/cabvault-cli.1.gz DESTINATION share/man/man1)
install(FILES ${package_build}/changelog.gz ${package_source}/copyright DESTINATION share/doc/cabvault)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cabvault)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Cabvault)
set(CPACK_PACKAGE_CONTACT "${CABVAULT_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beyond what dpkg-shlibdeps finds in the programs: JUCE loads the X11 libraries at run time (the
# application crashes at its start without libX11), and the user interface is drawn in DejaVu Sans,
# in IPAGothic when Japanese.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxrandr2, libxinerama1, libxcursor1, libxrender1, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "impulse response manager for the VT-60CX+ guitar pedal")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Cabvault finds the VT-60CX+ pedal on USB MIDI, reads its impulse response (IR)
slot table and shows it beside a local IR library. WAV files and library
entries dropped on the slot list are loaded into the pedal; slots can be
renamed and emptied. The command-line tool cabvault-cli does the same from
scripts.")
include(CPack)
