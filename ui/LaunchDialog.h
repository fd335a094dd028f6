#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

constexpr int dialogWidth = 352;
// A dialog with one line of text and a progress bar or a button below it.
constexpr int oneLineDialogHeight = 124;

// Opens a modal dialog window `width` px wide that owns `content`, centred over the program's main
// window (the screen while there is none), and returns at once. The window has no close button; it ends through its
// content's buttons, Escape, or when all modal components are dismissed, and deletes itself then: hold the result only
// as the safe pointer. Content that is a juce::KeyListener hears the window's keys first and may take Escape.
juce::Component::SafePointer<juce::DialogWindow>
launchDialog(std::unique_ptr<juce::Component> content, const juce::String& title, int height, int width = dialogWidth);
