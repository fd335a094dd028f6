#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The process-wide undo manager of the IR library, created on first use. It keeps at most 10
// units and at least one transaction; every library action weighs 10 units, so in practice the
// most recent transaction is the one that can be undone.
juce::UndoManager& getUndoManager();

// The size every undoable action of the library reports.
inline constexpr int libraryActionSizeInUnits = 10;
