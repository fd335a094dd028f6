#pragma once

// What a file name may not hold on any of the systems the program runs on; the library's file
// names and its rename dialog keep to the same list. Control characters are never allowed either.
constexpr const char* forbiddenFileNameCharacters = "\\/:*?\"<>|";
