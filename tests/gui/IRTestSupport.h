#pragma once

#include "gui/WidgetTestSupport.h"
#include "ir/LibraryView.h"
#include "ir/SlotListView.h"
#include "support/ScopedTempFolder.h"
#include "support/SimulatedDevice.h"

#include <chrono>

// A slot list on a connected simulated pedal (100 slots, the first user slot 50, slots 0, 1, 50
// and 55 holding IRs), in an English settings store, with a folder for WAV files.
class SlotListUnderTest
{
public:
    explicit SlotListUnderTest(SimulatedPedal pedal = SimulatedDevice::makePedal());
    ~SlotListUnderTest();

    // A usable WAV file of that name (".wav" added) in the files folder.
    juce::File wav(const juce::String& name) const;
    // A file with the ".wav" extension that holds no WAV data.
    juce::File brokenWav(const juce::String& name) const;

    // A point on `row` in the list's coordinates, scrolling the row into view first.
    juce::Point<int> pointOnRow(int row);
    void dropFiles(const juce::Array<juce::File>& files, int row);

    // Pumps messages until no IR flow runs and no dialog is open but `keepOpen` more; false on time-out.
    bool waitForFlowEnd(int keepOpen = 0, std::chrono::milliseconds limit = std::chrono::seconds(20));
    std::string slotName(int slot) { return simulated.pedalSlotName(slot); }

    ScopedLanguageSetting language { "en" };
    ScopedTempFolder files;
    SimulatedDevice simulated;
    SlotListView list { simulated.device };
};

// A library view with the library model it shows, as the IR page holds them: the library and
// the slot record in `folders`. The model is read afresh, as at a start of the program.
struct LibraryViewUnderTest
{
    explicit LibraryViewUnderTest(const LibraryFolders& folders, juce::UndoManager& undoManager = ::getUndoManager());

    IRLibrary library;
    SlotSetStore slotSets;
    LibraryView view;
};

// The content of the modal dialog window at `index`, if it is of that type.
template <typename Content>
Content* findDialogContent(int index = 0)
{
    auto* window =
        dynamic_cast<juce::DialogWindow*>(juce::ModalComponentManager::getInstance()->getModalComponent(index));
    return window != nullptr ? dynamic_cast<Content*>(window->getContentComponent()) : nullptr;
}

// The modal alert window, if the top modal component is one.
juce::AlertWindow* findAlertWindow();

// Clicks the button of that text on the open question and waits until the answer was acted on:
// the click and the question's callback each arrive as a message of their own.
void answerQuestion(const juce::String& button);

// Expected pedal slot name: the text fitted to 20 bytes with blanks.
std::string padded(const std::string& name);
