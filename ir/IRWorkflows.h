#pragma once

#include "ir/storage/SlotSets.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SlotListView;

// The flows that change the IRs in the pedal, started by the slot list. All run on workers of
// getIRFlowRegistry(), so the message thread never waits for the pedal. Loads and deletions show
// a progress dialog and run on a detached worker thread of getIRFlowRegistry(); at the end the
// dialog closes, the list is rebuilt from the device model and a failure is shown. All are
// called on the message thread and return at once.

// Loads the files into consecutive slots from `firstSlot`, each under its file name; the first
// failure stops the rest ("Invalid IR data."). A load of several files can be cancelled: it stops
// after the file being sent and tells how many were loaded. A name the pedal cannot show (see
// isNameUnshowable) is replaced by what it can show of it (or "IR" and the slot number), and the
// first such slot's name editor opens with it at the end, for the user to choose a name. When
// the pedal would cut a name of several files or hold two the same, the user chooses the names
// first (chooseBatchNames).
void loadFilesIntoSlots(SlotListView& list, const juce::Array<juce::File>& files, int firstSlot);

// As loadFilesIntoSlots, each file under the library entry's name of the same index.
void loadLibraryEntriesIntoSlots(SlotListView& list, const juce::Array<juce::File>& files,
                                 const juce::StringArray& names, int firstSlot);

// Loads a saved slot set back into the same slots, each under the name the pedal held, as one
// load of several files; slots whose IR is gone, or was never known, are left alone and listed
// at the end.
void loadSlotSet(SlotListView& list, const SlotSet& set);

// The list of slots a slot set load left alone, or an empty text.
juce::String makeLeftAloneNotice(const std::vector<SlotSetLoad::LeftAlone>& leftAlone);

// With the "matchLevels" setting on, every load (slot sets too) sends copies brought to one
// loudness, and ends naming the IRs whose peak held them back, with by how much.

// Before a load (unless the "checkIRsBeforeLoad" setting is off) files that are not WAV files are
// skipped with a warning, and for files longer than the pedal takes the user is asked whether to
// send copies fitted to the pedal, send them as they are, or cancel.

// Before a load onto slots that hold IRs (unless the "askBeforeReplacing" setting is off) the user
// is shown those slots and asked to replace them; a drop of more files than there are slots from
// the one dropped on asks whether to load those that fit. A dismissed question loads nothing.

// The question for replacing the IRs of `replacedSlots` ("051 Studio 4x12", ...).
juce::String makeReplaceQuestion(const juce::StringArray& replacedSlots);

// The question for `dropped` files of which `fitting` fit from `firstSlot` on.
juce::String makeTooManyQuestion(int dropped, int fitting, int firstSlot);

// The question asked for files longer than the pedal takes.
juce::String makeFitQuestion(const juce::StringArray& fileNames);

// What a load stopped with Cancel says: how many of its files reached the pedal.
juce::String makeLoadCancelledNotice(int loaded, int total);

// Renames the slot's IR on a worker of getIRFlowRegistry(), without a progress dialog: the row
// keeps the old name until the pedal has taken the new one, and a refusal is shown as a failure.
void renameSlot(SlotListView& list, int slot, const juce::String& name);

// Asks whether to delete the IRs of the selected rows that hold one, and deletes them after OK.
void deleteSelectedSlots(SlotListView& list);

// What a delete tells about the slots (as the list numbers them) the pedal refused; empty for none.
juce::String makeDeleteFailure(const juce::StringArray& failedSlots);

// The question deleteSelectedSlots asks for these slot names in the interface language `language`.
juce::String makeDeleteQuestion(const juce::StringArray& names, const juce::String& language);
