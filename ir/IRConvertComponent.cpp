/*
 * Shows the choices for converting IRs and turns them into ConvertOptions. Nothing is stored while
 * the user edits: getOptions reads the controls when a button is clicked. Both buttons close the
 * dialog, but only Convert goes on to call the callback.
 */
#include "ir/IRConvertComponent.h"

namespace
{
// The rate box lists "Unchanged" first, then the convertible rates in order.
constexpr int unchangedRateId = 1;
constexpr int maxLengthDigits = 6;
} // namespace

IRConvertComponent::IRConvertComponent(std::function<void(const ConvertOptions&)> convert)
    : onConvert(std::move(convert)),
      monoButton(TRANS("Mono")),
      convertButton(TRANS("Convert")),
      cancelButton(TRANS("Cancel"))
{
    addAndMakeVisible(monoButton);

    rateLabel.setText(TRANS("Sample rate"), juce::dontSendNotification);
    addAndMakeVisible(rateLabel);
    rateBox.addItem(TRANS("Unchanged"), unchangedRateId);
    int id = unchangedRateId;
    // Ids run on from 2 in the order of convertibleRates, which getOptions relies on. Only 44100
    // needs a decimal, giving "44.1 kHz"; 48000 would read "48 kHz".
    for (const double rate : convertibleRates)
        rateBox.addItem(juce::String(rate / 1000.0, rate == 44100.0 ? 1 : 0) + " kHz", ++id);
    rateBox.setSelectedId(unchangedRateId, juce::dontSendNotification);
    addAndMakeVisible(rateBox);

    lengthLabel.setText(TRANS("Length (ms, empty: unchanged)"), juce::dontSendNotification);
    addAndMakeVisible(lengthLabel);
    // Six digits allow at most 999999, which fits the int that getOptions reads.
    lengthEditor.setInputRestrictions(maxLengthDigits, "0123456789");
    addAndMakeVisible(lengthEditor);

    for (auto* button : { &convertButton, &cancelButton })
    {
        button->addListener(this);
        addAndMakeVisible(*button);
    }
}

IRConvertComponent::~IRConvertComponent()
{
    convertButton.removeListener(this);
    cancelButton.removeListener(this);
}

ConvertOptions IRConvertComponent::getOptions() const
{
    ConvertOptions options;
    options.mono = monoButton.getToggleState();
    // Undoes the numbering of the box: id 2 becomes index 0, while "Unchanged" becomes -1 and
    // leaves the sample rate at its default.
    const int rateIndex = rateBox.getSelectedId() - unchangedRateId - 1;
    if (rateIndex >= 0 && rateIndex < static_cast<int>(std::size(convertibleRates)))
        options.sampleRate = convertibleRates[rateIndex];
    // A length of 0 would leave nothing of the IR: it keeps the length, as an empty field does.
    if (const int ms = lengthEditor.getText().getIntValue(); ms > 0)
        options.maxLengthMs = ms;
    return options;
}

void IRConvertComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF1C2026));
}

void IRConvertComponent::resized()
{
    constexpr int left = 20;
    constexpr int rowHeight = 26;
    const int width = getWidth() - 2 * left;
    monoButton.setBounds(left, 14, width, rowHeight);
    rateLabel.setBounds(left, 48, width / 2, rowHeight);
    rateBox.setBounds(left + width / 2, 48, width / 2, rowHeight);
    lengthLabel.setBounds(left, 82, width, rowHeight);
    lengthEditor.setBounds(left, 110, width, rowHeight);
    // The buttons lie on either side of the centre, 20 pixels apart.
    convertButton.setBounds(getWidth() / 2 - 90, getHeight() - 42, 80, rowHeight);
    cancelButton.setBounds(getWidth() / 2 + 10, getHeight() - 42, 80, rowHeight);
}

void IRConvertComponent::buttonClicked(juce::Button* button)
{
    // Any button other than Convert counts as Cancel.
    const bool convert = button == &convertButton;
    // Options and callback are copied while the controls still exist, so the call at the end uses
    // no member.
    const auto options = getOptions();
    auto callback = onConvert;
    // The dialog is gone once its window exits; the conversion runs after that.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(convert ? 1 : 0);
    // An empty callback is skipped, and the dialog has still been closed.
    if (convert && callback)
        callback(options);
}
