// Saves two libraries over one "IRPool.db" in turn until it is killed, so that a test can kill it
// in the middle of a save. Arguments: the library file, then the two libraries as stream files.
#include "ir/storage/LibraryDatabase.h"

#include <iostream>

namespace
{
juce::ValueTree readTree(const char* path)
{
    juce::MemoryBlock data;
    if (!juce::File(juce::String(juce::CharPointer_UTF8(path))).loadFileAsData(data))
        return {};
    return juce::ValueTree::readFromData(data.getData(), data.getSize());
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: library_save_child <IRPool.db> <library A> <library B>\n";
        return 2;
    }
    const juce::File database { juce::String(juce::CharPointer_UTF8(argv[1])) };
    const juce::ValueTree libraries[] = { readTree(argv[2]), readTree(argv[3]) };
    if (!libraries[0].isValid() || !libraries[1].isValid())
    {
        std::cerr << "could not read the libraries to save\n";
        return 2;
    }
    std::cout << "ready" << std::endl; // the parent's clock for killing starts here
    for (int i = 0;; i ^= 1)
    {
        if (const auto saved = writeLibraryDatabase(libraries[i], database); saved.failed())
        {
            std::cerr << saved.getErrorMessage() << "\n";
            return 1;
        }
    }
}
