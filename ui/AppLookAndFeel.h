#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The program's dark colour scheme and its redrawn window title bars, buttons, editor outlines,
// alert boxes, tree markers and table headers.
class AppLookAndFeel : public juce::LookAndFeel_V3
{
public:
    AppLookAndFeel();

    void drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int titleSpaceX,
                                    int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton(int buttonType) override;

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                          bool shouldDrawButtonAsDown) override;
    void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                      juce::TextLayout& textLayout) override;
    void drawTreeviewPlusMinusBox(juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour backgroundColour,
                                  bool isOpen, bool isMouseOver) override;
    void drawTableHeaderBackground(juce::Graphics& g, juce::TableHeaderComponent& header) override;
    void drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent& header, const juce::String& columnName,
                               int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                               int columnFlags) override;
    // The width a table column needs to show `columnName` whole in its heading.
    static int getHeadingWidth(const juce::String& columnName);

    // JUCE's default face names resolve to the faces of the language in force.
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override;
};

// The one look and feel of the process, created on first use.
AppLookAndFeel& getAppLookAndFeel();
