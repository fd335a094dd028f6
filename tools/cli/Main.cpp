/*
 * Parses the command line, answers help, version and usage errors directly, and otherwise runs the
 * commands and returns their exit code. JUCE is started only for a real run.
 */
#include "CliArguments.h"
#include "CliCommands.h"
#include "foundation/CommandLineArguments.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main(int argc, char** argv)
{
    const auto args = getCommandLineArguments(argc, argv);
    if (args.isEmpty())
    {
        std::cout << cliUsage();
        return CliExit::usage;
    }

    CliArguments parsed;
    if (const auto wrong = parseCliArguments(args, parsed))
    {
        std::cerr << "cabvault-cli: " << *wrong << "\n\n" << cliUsage();
        return CliExit::usage;
    }
    if (parsed.help)
    {
        std::cout << cliUsage();
        return CliExit::ok;
    }
    if (parsed.version)
    {
        std::cout << "cabvault-cli " << CABVAULT_VERSION << "\n";
        return CliExit::ok;
    }

    // The device model's timer and port opening run on JUCE's message thread: this one.
    const juce::ScopedJuceInitialiser_GUI juce;
    int exitCode = CliExit::ok;
    {
        // The block ends the runner, and with it the pedal session, while JUCE is still
        // initialised. Closing the session runs the message loop, so it has to happen before the
        // initialiser goes.
        CliRunner runner(std::move(parsed));
        exitCode = runner.run();
    }
    return exitCode;
}
