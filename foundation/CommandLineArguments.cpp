/*
 * Collects the arguments into a list, from the system's own command line on Windows, and from argv
 * elsewhere or when that line cannot be split.
 */
#include "foundation/CommandLineArguments.h"

#ifdef _WIN32
// shellapi.h needs the types of windows.h before it.
#include <windows.h>

#include <shellapi.h>
#endif

juce::StringArray getCommandLineArguments(int argc, char** argv)
{
    juce::StringArray arguments;
#ifdef _WIN32
    int count = 0;
    if (auto** wide = CommandLineToArgvW(GetCommandLineW(), &count); wide != nullptr)
    {
        for (int i = 1; i < count; ++i)
            arguments.add(juce::String(wide[i]));
        // The system allocated the array as one block; its strings were copied above, so it can
        // go.
        LocalFree(wide);
        return arguments;
    }
#endif
    for (int i = 1; i < argc; ++i)
        arguments.add(juce::String(juce::CharPointer_UTF8(argv[i])));
    return arguments;
}
