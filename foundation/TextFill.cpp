/*
 * Copies a message character by character into a new string, putting a value in place of each
 * placeholder that has one.
 */
#include "foundation/TextFill.h"

#include <vector>

juce::String fillIn(const juce::String& text, std::initializer_list<juce::String> values)
{
    const std::vector<juce::String> byNumber(values);
    juce::String result;
    for (int i = 0; i < text.length(); ++i)
    {
        // At the last character this reads the terminating null, which gives a negative number, so
        // a closing '%' is copied unchanged.
        const int number = static_cast<int>(text[i + 1]) - '1';
        if (text[i] == '%' && number >= 0 && number < static_cast<int>(byNumber.size()))
        {
            result << byNumber[static_cast<std::size_t>(number)];
            ++i;
            continue;
        }
        result << juce::String::charToString(text[i]);
    }
    return result;
}
