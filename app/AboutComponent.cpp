/*
 * Fills five labels once in the constructor, places them in resized() and paints a flat dark
 * background behind them. showVersionDialog() gathers the application's version and the pedal's
 * firmware version, hands both to a new component and launches a dialog around it. The label texts
 * are not refreshed afterwards.
 */
#include "app/AboutComponent.h"

#include "device/model/Pedal.h"
#include "foundation/DiagnosticLog.h"
#include "foundation/TextFill.h"
#include "online/ServerConnection.h"
#include "ui/UiFont.h"

AboutComponent::AboutComponent(const juce::String& applicationVersion, const juce::String& firmwareVersion)
{
    // These lines are the same in every language.
    versionLabel.setText(juce::String("Application Version: {version}").replace("{version}", applicationVersion),
                         juce::dontSendNotification);
    modelLabel.setText("Device Model: VT-60CX+", juce::dontSendNotification);
    firmwareLabel.setText(juce::String("Firmware Version: {version}").replace("{version}", firmwareVersion),
                          juce::dontSendNotification);
    noticeLabel.setText("Copyright (c) 2026 KORO. All rights reserved.", juce::dontSendNotification);

    // Where to look when something failed: the messages name the failure, the log its reason.
    logLabel.setText(fillIn(TRANS("Diagnostic log: %1"), { getDiagnosticLogFile().getFullPathName() }),
                     juce::dontSendNotification);
    logLabel.setJustificationType(juce::Justification::centredTop);
    // A scale of 1 forbids squeezing the letters, so a long path wraps within the label's 48
    // pixels of height.
    logLabel.setMinimumHorizontalScale(1.0f);

    for (auto* label : { &versionLabel, &modelLabel, &firmwareLabel, &noticeLabel, &logLabel })
    {
        label->setFont(makeUiFont(14.0f, juce::Font::plain));
        label->setColour(juce::Label::textColourId, juce::Colours::white);
        addAndMakeVisible(label);
    }
    // Must follow the loop, which would overwrite this smaller size with 14.
    logLabel.setFont(makeUiFont(12.0f, juce::Font::plain));
    // Triggers resized(), so the labels are in place before the dialog opens.
    setSize(480, 270);
}

void AboutComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF1C2026));
}

void AboutComponent::resized()
{
    // Japanese texts run wider, so the block starts further left.
    const bool english = getServerConnection().isEnglish();
    const int x = english ? 160 : 130;
    // Rows are measured from the bottom edge: at height 270 the version sits at 90, the log at 170
    // and the notice at 238.
    const int h = getHeight();
    versionLabel.setBounds(x, h - 180, 200, 16);
    modelLabel.setBounds(x, h - 160, 200, 16);
    firmwareLabel.setBounds(x, h - 140, 200, 16);
    noticeLabel.setBounds(english ? 70 : 40, h - 32, 400, 16);
    logLabel.setBounds(10, h - 100, getWidth() - 20, 48);
}

void showVersionDialog(const Pedal& pedal)
{
    auto* app = juce::JUCEApplicationBase::getInstance();
    juce::DialogWindow::LaunchOptions options;
    // Without an application object the version is left empty. The dialog takes ownership of the
    // component.
    options.content.setOwned(new AboutComponent(app != nullptr ? app->getApplicationVersion() : juce::String(),
                                                pedal.getDeviceData().getFirmwareVersion()));
    options.dialogTitle = TRANS("Version");
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.launchAsync();
}
