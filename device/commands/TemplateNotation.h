#pragma once

#include "device/transport/SysExMessage.h"

#include <string_view>

// Builds a template from the compact notation of the catalogue: hexadecimal bytes without
// 0xF0/0xF7 separated by spaces, "xx" for a placeholder, a final "+" for a variable-length
// template, and a final "(short)" for a channel message. Throws std::invalid_argument naming the
// token and its position on anything else.
SysExMessage parseTemplate(std::string_view notation);
