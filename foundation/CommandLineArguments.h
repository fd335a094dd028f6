#pragma once

#include <juce_core/juce_core.h>

// The program's arguments after its name, as Unicode text. Windows hands `main` its arguments in
// the ANSI code page, which loses what that page cannot write; there they are read again as the
// system keeps them, in UTF-16. Elsewhere they are UTF-8.
juce::StringArray getCommandLineArguments(int argc, char** argv);
