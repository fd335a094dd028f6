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
set(beside_program ${PROJECT_BINARY_DIR}/BesideProgram.nsh)
set(installer_options -V2 -DVERSION=${PROJECT_VERSION} -DBESIDE_PROGRAM=${beside_program}
                      -DAPP_EXE=${installer_staging}/Cabvault.exe -DCLI_EXE=${installer_staging}/cabvault-cli.exe
                      -DOUTFILE=${installer})

# The installer's and the uninstaller's lines for the files installed beside the program, from
# their list (cmake/AppResources.cmake), for Installer.nsi to include.
set(install_lines)
set(uninstall_lines)
set(folders)
foreach(relative_path source IN ZIP_LISTS CABVAULT_INSTALLED CABVAULT_INSTALLED_SOURCES)
  get_filename_component(folder ${relative_path} DIRECTORY)
  get_filename_component(name ${relative_path} NAME)
  set(out_path $INSTDIR)
  if(folder)
    string(REPLACE / \\ folder ${folder})
    string(APPEND out_path \\${folder})
    list(APPEND folders ${folder})
  endif()
  string(APPEND install_lines "  SetOutPath \"${out_path}\"\n  File \"/oname=${name}\" \"${source}\"\n")
  string(APPEND uninstall_lines "  Delete \"${out_path}\\${name}\"\n")
endforeach()
foreach(relative_path IN LISTS CABVAULT_NOT_INSTALLED)
  string(REPLACE / \\ windows_path ${relative_path})
  string(APPEND install_lines "  Delete \"$INSTDIR\\${windows_path}\"\n")
  string(APPEND uninstall_lines "  Delete \"$INSTDIR\\${windows_path}\"\n")
endforeach()
# Inner folders first, as a folder is removed only when empty.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  string(APPEND uninstall_lines "  RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
file(GENERATE OUTPUT ${beside_program} CONTENT "; Made by cmake/Installer.cmake from the list of the files installed beside the program.
!macro InstallBesideProgram
${install_lines}  SetOutPath \"$INSTDIR\"
!macroend
!macro UninstallBesideProgram
${uninstall_lines}!macroend
")
add_custom_command(OUTPUT ${installer}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${installer_staging}
  COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${installer_staging}/Cabvault.exe $<TARGET_FILE:Cabvault>
  COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${installer_staging}/cabvault-cli.exe $<TARGET_FILE:cabvault-cli>
  COMMAND ${MAKENSIS} ${installer_options} ${installer_script}
  DEPENDS Cabvault cabvault-cli cabvault_dry_clip ${installer_script} ${beside_program} ${CABVAULT_INSTALLED_SOURCES}
  VERBATIM)
add_custom_target(cabvault_installer DEPENDS ${installer})
