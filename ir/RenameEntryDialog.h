#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class LibraryView;

// The content of the "Rename IR" dialog: the name of one library entry or group, with the
// characters a file name may not hold kept out. OK renames through the library; Cancel leaves it.
class RenameEntryDialog : public juce::Component, public juce::Button::Listener
{
public:
    static constexpr int dialogWidth = 352;
    static constexpr int dialogHeight = 128;

    RenameEntryDialog(juce::ValueTree node, LibraryView& library);
    ~RenameEntryDialog() override;

    juce::TextEditor& getEditor() noexcept { return editor; }
    juce::Button& getOkButton() noexcept { return okButton; }
    juce::Button& getCancelButton() noexcept { return cancelButton; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void buttonClicked(juce::Button* button) override;

private:
    void closeDialog(int result);

    juce::ValueTree node;
    LibraryView& library;
    juce::Label label;
    juce::TextEditor editor;
    juce::TextButton okButton;
    juce::TextButton cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RenameEntryDialog)
};
