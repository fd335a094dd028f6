#pragma once

#include "ir/storage/IRLibrary.h"
#include "support/ScopedTempFolder.h"

#include <initializer_list>
#include <string>

// A library in a temporary folder with its own undo manager (keeping one transaction, as the
// program's does), and helpers that act on nodes by their names.
class LibraryUnderTest
{
public:
    LibraryUnderTest();

    // Imports WAV files made under the given names, with the named node selected (none if null).
    juce::Result import(std::initializer_list<const char*> names, const char* selected = nullptr, int insertIndex = -1);

    // The first node of that name below `parent`, depth first; invalid when there is none.
    static juce::ValueTree find(const juce::ValueTree& parent, const juce::String& name);
    // The first node of that name, depth first; fails the test when there is none.
    juce::ValueTree node(const char* name) const;
    juce::Array<juce::ValueTree> nodes(std::initializer_list<const char*> names) const;

    // The tree as text: entries by name, groups as "name(children)", separated by blanks.
    std::string describe() const;
    static std::string describe(const juce::ValueTree& parent);

    // Names of the files in a folder, sorted, "IRPool.db" left out.
    static juce::StringArray fileNamesIn(const juce::File& folder);
    // Names of the files the entries of the tree refer to, sorted.
    juce::StringArray referencedFileNames() const;

    ScopedTempFolder temp;
    LibraryFolders folders;
    juce::UndoManager undoManager { 10, 1 };
    IRLibrary irLibrary;
};
