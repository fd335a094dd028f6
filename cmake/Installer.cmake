# The Windows installer of the MinGW build: the target cabvault_installer makes
# Cabvault-<version>-setup.exe in the build folder with makensis (Debian: nsis) from
# resources/windows/Installer.nsi. The programs go in without their symbols, as the Debian
# package ships them.
find_program(MAKENSIS makensis NO_CMAKE_FIND_ROOT_PATH)
if(NOT MAKENSIS)
  message(STATUS "No makensis: no Windows installer target")
  return()
endif()

set(installer_staging ${PROJECT_BINARY_DIR}/installer)
set(installer ${PROJECT_BINARY_DIR}/Cabvault-${PROJECT_VERSION}-setup.exe)
set(installer_script ${PROJECT_SOURCE_DIR}/resources/windows/Installer.nsi)
set(installer_options -V2 -DVERSION=${PROJECT_VERSION} -DRESOURCES=${PROJECT_SOURCE_DIR}/resources
                      -DAPP_EXE=${installer_staging}/Cabvault.exe -DCLI_EXE=${installer_staging}/cabvault-cli.exe
                      -DOUTFILE=${installer})
if(CABVAULT_JAPANESE_INSTALL)
  list(APPEND installer_options -DJAPANESE)
endif()
add_custom_command(OUTPUT ${installer}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${installer_staging}
  COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${installer_staging}/Cabvault.exe $<TARGET_FILE:Cabvault>
  COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${installer_staging}/cabvault-cli.exe $<TARGET_FILE:cabvault-cli>
  COMMAND ${MAKENSIS} ${installer_options} ${installer_script}
  DEPENDS Cabvault cabvault-cli ${installer_script} ${PROJECT_SOURCE_DIR}/resources/VT60CX_Plus.png
          ${PROJECT_SOURCE_DIR}/resources/Localization/strings.trans
  VERBATIM)
add_custom_target(cabvault_installer DEPENDS ${installer})
