#pragma once

#include <string>
#include <vector>

// One name of a load of several files, as the pedal would hold it.
struct BatchName
{
    // What the pedal would hold for the wanted name as it is (nameForPedal).
    std::string held;
    // The wanted name is longer than the pedal keeps.
    bool cut = false;
    // `held` is the same as another name's of the batch.
    bool equal = false;
    // The name offered instead (as nameForPedal makes it): `held` for a name that fits and is
    // unique, a shortened or numbered one otherwise; no two of a batch are the same.
    std::string proposed;
};

// The names the pedal would hold for `wanted` (UTF-8), and distinct names to offer in their place.
std::vector<BatchName> planBatchNames(const std::vector<std::string>& wanted);

// True when a name of the batch would be cut or held twice: the user should see the names first.
bool needsChoosing(const std::vector<BatchName>& names);

// True when the pedal keeps only the beginning of `name` (blanks at its end do not count).
bool isNameCut(const std::string& name);

// For each of `names`, whether the pedal would hold it the same as another of them.
std::vector<bool> findEqualNames(const std::vector<std::string>& names);
