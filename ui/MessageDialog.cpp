/*
 * Lays out, measures and draws a message, with an optional OK button at the bottom.
 * getFittingHeight and paint both go through layOut with the same side margins, so the measured
 * height matches what is drawn. launchMessageDialog measures the content first, limits the height
 * to the screen, then hands the content over to launchDialog.
 */
#include "ui/MessageDialog.h"

#include "ui/LaunchDialog.h"
#include "ui/UiFont.h"

#include <cmath>

MessageDialog::MessageDialog(const juce::String& messageToShow, bool withOkButton) : message(messageToShow)
{
    if (withOkButton)
    {
        okButton = std::make_unique<juce::TextButton>(TRANS("OK"));
        okButton->addListener(this);
        addAndMakeVisible(*okButton);
    }
}

MessageDialog::~MessageDialog()
{
    if (okButton != nullptr)
        okButton->removeListener(this);
}

void MessageDialog::setMessage(const juce::String& newMessage)
{
    message = newMessage;
    // No layout is cached, so a repaint is enough to wrap the new text.
    repaint();
}

namespace
{
constexpr float textTop = 32.0f;
constexpr float textMargin = 8.0f;
constexpr int buttonWidth = 44;
constexpr int buttonHeight = 26;
constexpr int buttonBottomGap = 16;
constexpr int textToButtonGap = 8;

juce::Font messageFont()
{
    return makeUiFont(15.0f, juce::Font::bold);
}

// The message with every word wider than `width` broken onto lines of their own, preferably
// after a folder separator: the layout itself only breaks between words.
juce::String breakLongWords(const juce::String& message, const juce::Font& font, float width)
{
    juce::String result;
    auto text = message.getCharPointer();
    juce::String word;
    const auto flushWord = [&] {
        // Takes pieces off the front until the rest fits; the rest stays without a line break, so
        // following text can share its line.
        while (font.getStringWidthFloat(word) > width)
        {
            // Starting at 1 takes a character off even where a single one is wider than the line.
            int cut = 1;
            while (cut < word.length() && font.getStringWidthFloat(word.substring(0, cut + 1)) <= width)
                ++cut;
            const int separator =
                juce::jmax(word.substring(0, cut).lastIndexOfChar('/'), word.substring(0, cut).lastIndexOfChar('\\'));
            // If "/home/u" is what fits of "/home/user", the last separator is at 5, so the cut
            // moves back to 6 and the line reads "/home/". A separator at 0 is ignored, as it
            // would leave a lone slash on the line.
            if (separator > 0)
                cut = separator + 1;
            result << word.substring(0, cut) << "\n";
            word = word.substring(cut);
        }
        result << word;
        word.clear();
    };
    while (!text.isEmpty())
    {
        const auto c = text.getAndAdvance();
        if (juce::CharacterFunctions::isWhitespace(c))
        {
            flushWord();
            // Whitespace is copied as it is, so the message's own line breaks survive.
            result << juce::String::charToString(c);
        }
        else
        {
            word << juce::String::charToString(c);
        }
    }
    // The last word has no whitespace after it to flush it.
    flushWord();
    return result;
}
} // namespace

juce::TextLayout MessageDialog::layOut(float width) const
{
    const auto font = messageFont();
    juce::AttributedString text;
    text.setJustification(juce::Justification::horizontallyCentred);
    text.setWordWrap(juce::AttributedString::byWord);
    text.append(breakLongWords(message, font, width), font, juce::Colour(0xFFD4ECF3));
    juce::TextLayout layout;
    layout.createLayout(text, width);
    return layout;
}

int MessageDialog::getFittingHeight(int width) const
{
    const auto textHeight = layOut(static_cast<float>(width) - 2.0f * textMargin).getHeight();
    // With the button this is 8 + 26 + 16 = 50, without it 16. A text 40 px high thus needs 32 +
    // 40 + 50 = 122. The button values are those resized() uses, so the two must change together.
    const int buttonArea = okButton != nullptr ? textToButtonGap + buttonHeight + buttonBottomGap : buttonBottomGap;
    return static_cast<int>(std::ceil(textTop + textHeight)) + buttonArea;
}

void MessageDialog::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF1C2026));
    const float width = (float)getWidth() - 2.0f * textMargin;
    layOut(width).draw(g, { textMargin, textTop, width, juce::jmax(0.0f, (float)getHeight() - textTop) });
}

void MessageDialog::resized()
{
    if (okButton != nullptr)
        okButton->setBounds((getWidth() - buttonWidth) / 2, getHeight() - buttonBottomGap - buttonHeight, buttonWidth,
                            buttonHeight);
}

void MessageDialog::buttonClicked(juce::Button* button)
{
    if (button == okButton.get())
        if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState(1);
}

juce::Component::SafePointer<juce::DialogWindow> launchMessageDialog(const juce::String& message,
                                                                     const juce::String& title, int minimumHeight)
{
    auto content = std::make_unique<MessageDialog>(message, true);
    // Room for the title bar and a margin; a longer text is cut rather than put off the screen.
    constexpr int screenMargin = 80;
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const int screenRoom = screen != nullptr ? screen->userArea.getHeight() - screenMargin : 600;
    // The inner jmax keeps the upper limit from falling below the lower one on a very small
    // screen. With a user area 1040 high the limit is 960, so a text needing 1200 gets 960. The
    // height must be taken before content is moved from.
    const int height =
        juce::jlimit(minimumHeight, juce::jmax(minimumHeight, screenRoom), content->getFittingHeight(dialogWidth));
    return launchDialog(std::move(content), title, height);
}
