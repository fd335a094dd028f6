#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// The command line of cabvault-cli: options, then one or more commands separated by "then".

// The longest wait for the pedal --timeout takes: an hour is past any start-up of the pedal.
inline constexpr int maxTimeoutSeconds = 3600;

struct CliCommand
{
    juce::String name;
    juce::StringArray arguments;
};

struct CliArguments
{
    juce::File traceFile;     // none unless --trace
    juce::File libraryFolder; // the user's own unless --library
    int timeoutSeconds = 20;
    bool fit = false;      // --fit: a file too long for the pedal goes as a fitted copy
    bool asIs = false;     // --as-is: a file too long for the pedal goes cut to its size
    bool sameName = false; // --same-name: a load may name its IR as another user slot's
    bool match = false;    // --match: render and loads bring the IR to the common loudness
    juce::String portName; // --port: the pedal's ports when none has the usual name
    bool help = false;     // -h or --help among the options: the rest is not looked at
    bool version = false;  // --version among the options: the rest is not looked at
    std::vector<CliCommand> commands;
};

// The exit codes, for scripts.
namespace CliExit
{
enum : int
{
    ok = 0,
    failed = 1,   // an operation failed; the message says which and why
    usage = 2,    // the command line is wrong
    noPedal = 3,  // no pedal found or it did not answer in time
    stopped = 130 // a stop signal or the output closed: the work under way was ended cleanly first
};
} // namespace CliExit

// Fills `parsed`, or returns why the command line is wrong. Every command's argument count is
// checked here, before anything is done.
std::optional<juce::String> parseCliArguments(const juce::StringArray& args, CliArguments& parsed);

juce::String cliUsage();

// Whether a command talks to the pedal (the library commands, the file commands and `ports` do not).
bool needsPedal(const CliCommand& command);

// Whether a command works on the files it is given alone, without the pedal or the library.
bool isFileCommand(const CliCommand& command);
