// Logs numbered lines to one diagnostic log, as one of several programs logging at once, so that
// a test can see what their appends and rotations keep. Arguments: the log file, its limit in
// bytes, this program's tag, the number of lines.
#include "foundation/DiagnosticLog.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::cerr << "usage: diagnostic_log_child <log file> <limit> <tag> <lines>\n";
        return 2;
    }
    setDiagnosticLogFile(juce::File(juce::String(juce::CharPointer_UTF8(argv[1]))),
                         juce::String(argv[2]).getLargeIntValue());
    const int lines = juce::String(argv[4]).getIntValue();
    for (int line = 0; line < lines; ++line)
        diagnosticLog("%s %d", argv[3], line);
    return 0;
}
