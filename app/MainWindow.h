#pragma once

#include "app/RedrawWithoutVBlank.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MainContentComponent;
class Pedal;

// The program's only top-level window: native title bar, one menu ("MENU") and the main
// content, which follows `pedal`. Closing it asks the application to quit.
class MainWindow : public juce::DocumentWindow, public juce::MenuBarModel
{
public:
    static constexpr int minimumWidth = 1140;
    static constexpr int minimumHeight = 640;

    MainWindow(const juce::String& title, Pedal& pedal);
    ~MainWindow() override;

    MainContentComponent& getContent() const;

    void closeButtonPressed() override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int topLevelMenuIndex, const juce::String& menuName) override;
    // Every item is a command: nothing is left to do here.
    void menuItemSelected(int, int) override {}

private:
    juce::StringArray menuBarNames;
    const std::unique_ptr<juce::Timer> redrawWithoutVBlank = startRedrawWithoutVBlank();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainWindow)
};
