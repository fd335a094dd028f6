#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One file of a load of several, as the names dialog lists it.
struct BatchNameRow
{
    int slot = 0;
    juce::String fileName;
    std::string wantedName; // UTF-8, as the load would send it
};

// Called with the name to send for each row, in order.
using BatchNamesChosen = std::function<void(std::vector<std::string>)>;

// Before a load of several files, on the message thread: when the pedal would cut a name or hold
// two the same, the dialog shows the names it offers instead, for the user to change; `load` is
// called after Load, never after Cancel or Escape. Otherwise `load` is called at once with the
// wanted names. Returns at once.
void chooseBatchNames(std::vector<BatchNameRow> rows, BatchNamesChosen load);

// The content of the names dialog: per file its slot (as the list numbers it), its file name and
// an editor of the name the pedal will hold (its characters only, 20 at most). Names equal to
// another are marked, and Load is disabled while any are, or while a name is empty.
class BatchNamesComponent : public juce::Component,
                            public juce::Button::Listener,
                            public juce::TextEditor::Listener,
                            public juce::KeyListener
{
public:
    static constexpr int width = 560;

    BatchNamesComponent(const std::vector<BatchNameRow>& rows, const std::vector<std::string>& proposed,
                        BatchNamesChosen load);
    ~BatchNamesComponent() override;

    // The height that shows up to ten rows; more scroll.
    int getFittingHeight() const;

    int getNumRows() const noexcept { return static_cast<int>(rows.size()); }
    juce::TextEditor& getNameEditor(int row) { return rows.at(static_cast<std::size_t>(row))->editor; }
    // The slot number and the file name a row shows.
    juce::String getSlotText(int row) const { return rows.at(static_cast<std::size_t>(row))->slot.getText(); }
    juce::String getFileText(int row) const { return rows.at(static_cast<std::size_t>(row))->file.getText(); }
    bool isMarkedEqual(int row) const { return rows.at(static_cast<std::size_t>(row))->mark.isVisible(); }
    juce::Button& getLoadButton() noexcept { return loadButton; }
    juce::Button& getCancelButton() noexcept { return cancelButton; }
    const juce::String& getProblem() const noexcept { return problem; }
    // The names as the editors hold them now.
    std::vector<std::string> getNames() const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;

private:
    struct Row : public juce::Component
    {
        Row(const BatchNameRow& row, const juce::String& name);
        void resized() override;

        juce::Label slot;
        juce::Label file;
        juce::TextEditor editor;
        juce::Label mark;
    };

    void checkNames();
    void closeDialog(int result);

    juce::Label intro;
    juce::Label slotHeading;
    juce::Label fileHeading;
    juce::Label nameHeading;
    juce::Component rowHolder;
    juce::Viewport viewport;
    std::vector<std::unique_ptr<Row>> rows;
    juce::String problem;
    juce::TextButton loadButton;
    juce::TextButton cancelButton;
    BatchNamesChosen load;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BatchNamesComponent)
};
