#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>

// The pedal keeps every IR name as exactly 20 bytes drawn from 73 characters.
inline constexpr std::size_t irNameLength = 20;
inline constexpr const char* irNameCharacters =
    "!%&'+,-.=_ ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// True for the characters above; a byte of a multi-byte UTF-8 letter is none of them.
bool isIRNameCharacter(juce::juce_wchar c);

// Cut or blank-pad `name` to 20 bytes and turn every byte the pedal does not accept into a
// blank (so each byte of a multi-byte UTF-8 letter becomes one blank).
std::string fitName(const std::string& name);

// `name` (UTF-8) with the marks taken off its letters in any script (Ü to U, Ș to S), letters of
// their own spelt in Latin (ß as ss, Ø as O), other characters as they are; the device model folds
// every name before fitName.
std::string foldAccents(const std::string& name);

// The name the pedal keeps for `name`: folded, then fitted.
std::string nameForPedal(const std::string& name);

// True when the pedal cannot show `name`: once folded, nothing it accepts is left, or most of the
// characters that fit into its 20 bytes would turn into blanks (a Japanese name). Such a name is
// not sent as it is: the application asks for another, the command-line tool refuses it.
bool isNameUnshowable(const std::string& name);

// `name` folded, without the characters the pedal lacks and with blanks collapsed: a stand-in
// for a name it cannot show, offered for the user to change; may be empty.
std::string showableName(const std::string& name);

// Which characters the pedal accepts, for the messages that refuse or question a name.
juce::String describeIRNameCharacters();

// A name as the pedal keeps it, without the blanks that pad it to 20 bytes: what the user sees.
juce::String trimmedIRName(const std::string& name);
