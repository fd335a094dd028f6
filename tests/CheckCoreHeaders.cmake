# Fails when a source of the headless core includes a JUCE GUI module.
file(GLOB_RECURSE files
  ${ROOT}/foundation/* ${ROOT}/device/* ${ROOT}/simulator/* ${ROOT}/ir/storage/* ${ROOT}/audio/*)
file(GLOB online ${ROOT}/online/*.h ${ROOT}/online/*.cpp)
list(APPEND files ${online})
foreach(f IN LISTS files)
  file(STRINGS "${f}" hits REGEX "#include[ \t]*[<\"](juce_gui_basics|juce_gui_extra|juce_graphics|JuceHeader)")
  if(hits)
    message(SEND_ERROR "${f} includes a GUI header: ${hits}")
  endif()
endforeach()
