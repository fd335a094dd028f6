#pragma once

#include "CliArguments.h"
#include "PedalSession.h"

#include "foundation/StopSignals.h"
#include "ir/storage/IRLibrary.h"
#include "ir/storage/SlotLoader.h"
#include "ir/storage/SlotSets.h"

#include <memory>

// Runs the commands of a command line in order, stopping at the first failure. Results and
// progress go to standard output, failures to standard error as "cabvault-cli: <reason>".
class CliRunner
{
public:
    explicit CliRunner(CliArguments arguments);
    ~CliRunner();

    // The exit code (CliExit).
    int run();

private:
    struct Failure
    {
        int exitCode;
        juce::String message;
    };
    using Outcome = std::optional<Failure>;

    // A stop signal came, or standard output was closed (the reader of a pipe went away): either
    // way the work under way is ended cleanly and nothing more is done.
    bool stopRequested() const;
    juce::String stopReason() const;

    Outcome runCommand(const CliCommand& command);
    Outcome runFileCommand(const CliCommand& command);
    Outcome openPedal();
    Outcome openLibrary();
    LibraryFolders libraryFolders() const;
    SlotSetStore& slotSets();

    Outcome listSlots();
    Outcome load(const juce::String& slotText, const juce::String& path, const juce::String& name);
    Outcome rename(const juce::String& slotText, const juce::String& name);
    Outcome empty(const juce::String& slotText);
    Outcome import(const juce::StringArray& paths);
    Outcome listLibrary();
    Outcome listPorts();
    Outcome listSets();
    Outcome saveSet(const juce::String& name);
    Outcome loadSet(const juce::String& name);

    // Loads one file by the rules every load keeps (--fit and --as-is say what a file longer than
    // the pedal takes becomes), telling what goes to the pedal, and records where it came from.
    Outcome loadIntoSlot(SlotLoadRequest request);

    // The slot, counted from 0, if `text` names a user slot of the connected pedal by the number
    // the application shows for it (counted from 1).
    std::optional<uint16_t> userSlot(const juce::String& text, Failure& failure);
    // The user slot other than `except` whose IR has this name (as the pedal keeps it), if any.
    std::optional<int> slotHolding(const std::string& pedalName, int except) const;

    CliArguments args;
    StopSignals stopSignals;
    std::unique_ptr<PedalSession> pedal;
    std::unique_ptr<IRLibrary> library;
    std::unique_ptr<SlotSetStore> sets;
};
