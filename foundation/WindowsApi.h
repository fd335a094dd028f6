#pragma once

// The Windows API for the few calls of our own layer that JUCE does not offer, without the min
// and max macros that would break std::min and JUCE's jmin. Nothing elsewhere.
#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif
