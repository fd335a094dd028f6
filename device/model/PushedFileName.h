#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

// The folder under the user's application-data folder that receives the files the pedal
// pushes on its own ("f_open").
juce::File defaultPushedFilesFolder();

// Where a file the pedal pushes under `pedalName` is written inside `folder`: ".KD2" files in
// its subfolder "FL", ".svg" files in "EffectIcons", others in the folder itself. The name
// comes from the pedal, so it is reduced to a plain file name first: only letters, digits,
// '.', '-' and '_' survive (separators, drive colons and control bytes become '_') and leading
// dots are dropped, so "..", "/" and "C:" never reach a path. Empty when nothing usable is
// left or the result would lie outside `folder`.
std::optional<juce::File> pushedFileDestination(const juce::File& folder, const std::string& pedalName);
