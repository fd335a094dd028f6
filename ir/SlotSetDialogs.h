#pragma once

#include "ir/storage/SlotSets.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SlotListView;

// "Save slot set...": asks for a name and stores the pedal's user slots that hold an IR, with
// where each came from, under it. Returns at once; the question is an alert window.
void showSaveSlotSetDialog(SlotListView& list);

// "Load slot set...": the saved sets, to load back, rename or delete. Returns at once.
juce::Component::SafePointer<juce::DialogWindow> showSlotSetsDialog(SlotListView& list);

// The content of the "Load slot set" dialog: a table of the saved sets (name, date, number of
// slots) and the buttons that act on the selected set.
class SlotSetsComponent : public juce::Component, public juce::TableListBoxModel, public juce::Button::Listener
{
public:
    static constexpr int dialogHeight = 320;

    enum ColumnId
    {
        nameColumn = 1,
        dateColumn = 2,
        slotsColumn = 3
    };

    explicit SlotSetsComponent(SlotListView& list);

    // Wide enough for the buttons' and the headings' texts in the interface language.
    int getIdealWidth() const noexcept { return idealWidth; }

    juce::TableListBox& getTable() noexcept { return table; }
    juce::Button& getLoadButton() noexcept { return loadButton; }
    juce::Button& getRenameButton() noexcept { return renameButton; }
    juce::Button& getDeleteButton() noexcept { return deleteButton; }
    const std::vector<SlotSet>& getSets() const noexcept { return sets; }
    // The text of a cell as the table shows it.
    juce::String getCellText(int row, int columnId) const;

    // What the buttons do once confirmed, for the selected set.
    void loadSelected();
    void renameSelected(const juce::String& newName);
    void deleteSelected();

    void resized() override;
    void buttonClicked(juce::Button* button) override;

    int getNumRows() override;
    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    void selectedRowsChanged(int lastRowSelected) override;

private:
    void refresh(const juce::String& selectName = {});
    const SlotSet* selectedSet() const;
    void showFailure(const juce::Result& result);
    void closeDialog();

    juce::Component::SafePointer<SlotListView> list;
    std::vector<SlotSet> sets;
    juce::TableListBox table;
    juce::TextButton loadButton;
    juce::TextButton renameButton;
    juce::TextButton deleteButton;
    juce::TextButton closeButton;
    int idealWidth = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SlotSetsComponent)
};
