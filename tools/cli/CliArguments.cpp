#include "CliArguments.h"

namespace
{
struct CommandShape
{
    const char* name;
    int minArguments;
    int maxArguments; // -1: any number
    bool pedal;
    bool filesOnly = false;
};

constexpr CommandShape shapes[] = {
    { "slots", 0, 0, true },  { "load", 3, 3, true },          { "rename", 2, 2, true },
    { "empty", 1, 1, true },  { "import", 1, -1, false },      { "library", 0, 0, false },
    { "sets", 0, 0, false },  { "save-set", 1, 1, true },      { "load-set", 1, 1, true },
    { "ports", 0, 0, false }, { "render", 3, 3, false, true }, { "loudness", 1, -1, false, true },
};

const CommandShape* findShape(const juce::String& name)
{
    for (const auto& shape : shapes)
        if (name == shape.name)
            return &shape;
    return nullptr;
}

std::optional<juce::String> checkCommand(const CliCommand& command)
{
    const auto* shape = findShape(command.name);
    if (shape == nullptr)
        return "Unknown command \"" + command.name + "\"";
    const int count = command.arguments.size();
    if (count < shape->minArguments || (shape->maxArguments >= 0 && count > shape->maxArguments))
        return "Wrong number of arguments for \"" + command.name + "\" (" + juce::String(count) + " given)";
    return std::nullopt;
}

juce::File fileArgument(const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(path);
}
} // namespace

std::optional<juce::String> parseCliArguments(const juce::StringArray& args, CliArguments& parsed)
{
    CliCommand current;
    const auto finishCommand = [&]() -> std::optional<juce::String> {
        if (current.name.isEmpty())
            return juce::String("A command is missing before or after \"then\"");
        if (auto wrong = checkCommand(current))
            return wrong;
        parsed.commands.push_back(current);
        current = {};
        return std::nullopt;
    };

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto value = [&]() -> std::optional<juce::String> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };
        if (arg == "--trace" || arg == "--library" || arg == "--timeout" || arg == "--port")
        {
            const auto given = value();
            if (!given || given->isEmpty())
                return "The option " + arg + " needs a value";
            if (arg == "--trace")
                parsed.traceFile = fileArgument(*given);
            else if (arg == "--library")
                parsed.libraryFolder = fileArgument(*given);
            else if (arg == "--port")
                parsed.portName = *given;
            else if (!given->containsOnly("0123456789") || given->getIntValue() < 1)
                return "The option --timeout needs a whole number of seconds, not \"" + *given + "\"";
            else
                parsed.timeoutSeconds = given->getIntValue();
        }
        else if (arg == "--fit")
            parsed.fit = true;
        else if (arg == "--as-is")
            parsed.asIs = true;
        else if (arg == "--same-name")
            parsed.sameName = true;
        else if (arg == "--match")
            parsed.match = true;
        else if (arg.startsWith("--"))
            return "Unknown option \"" + arg + "\"";
        else if (arg == "then")
        {
            if (auto wrong = finishCommand())
                return wrong;
        }
        else if (current.name.isEmpty())
            current.name = arg;
        else
            current.arguments.add(arg);
    }
    if (parsed.fit && parsed.asIs)
        return juce::String("--fit and --as-is exclude each other");
    if (current.name.isEmpty() && parsed.commands.empty())
        return juce::String("No command given");
    return finishCommand();
}

bool needsPedal(const CliCommand& command)
{
    const auto* shape = findShape(command.name);
    return shape != nullptr && shape->pedal;
}

bool isFileCommand(const CliCommand& command)
{
    const auto* shape = findShape(command.name);
    return shape != nullptr && shape->filesOnly;
}

juce::String cliUsage()
{
    return "usage: cabvault-cli [options] COMMAND [ARGUMENTS] [then COMMAND [ARGUMENTS]]...\n"
           "\n"
           "Pedal commands (the VT-60CX+ on USB):\n"
           "  slots                    list the IR slots\n"
           "  load SLOT FILE NAME      load a WAV file into a user slot under NAME\n"
           "                           (the pedal keeps 20 characters of NAME; load says when\n"
           "                           it holds NAME otherwise)\n"
           "  rename SLOT NAME         rename the IR of a user slot\n"
           "  empty SLOT               remove the IR of a user slot\n"
           "  save-set NAME            save the user slots and where their IRs came from as a set\n"
           "  load-set NAME            load a saved set back into the same slots\n"
           "  SLOT is the number the application shows for a slot: 1 (or 001) is the first;\n"
           "  the slots command says where the user slots begin (51 on the VT-60CX+).\n"
           "Library commands:\n"
           "  import FILE|FOLDER...    import WAV files into the IR library; a folder becomes a\n"
           "                           group, its subfolders groups inside it\n"
           "  library                  list the IR library\n"
           "  sets                     list the saved slot sets\n"
           "  ports                    list the MIDI input and output ports the system offers\n"
           "Listening commands (WAV files only):\n"
           "  render IR DRY OUT        write DRY, a dry guitar recording, played through IR to OUT\n"
           "                           (32-bit float, at DRY's rate); the program's own dry clip\n"
           "                           is DryGuitar.wav beside it\n"
           "  loudness FILE...         print each IR's loudness in dB, one line per file: the\n"
           "                           energy of its response over a guitar's range, 0 dB being\n"
           "                           a flat response; IR packs differ by 10 dB and more\n"
           "\n"
           "Options:\n"
           "  --trace FILE             log every MIDI message in and out to FILE\n"
           "  --library FOLDER         use the library in FOLDER instead of the user's own\n"
           "  --timeout SECONDS        how long to wait for the pedal (default 20)\n"
           "  --port NAME              use the ports whose names contain NAME when none is named\n"
           "                           \"KORO VT Plus Series\" (see the ports command)\n"
           "  --fit                    load a file longer than the pedal takes (81,920 bytes) as a\n"
           "                           copy trimmed to fit, with a short fade-out\n"
           "  --as-is                  load such a file cut to its first 81,920 bytes (its header\n"
           "                           then claims more sound than arrives); without --fit or\n"
           "                           --as-is such a file is refused\n"
           "  --same-name              let load give its IR the name another user slot's IR\n"
           "                           already has (as the pedal keeps it: 20 characters, accents\n"
           "                           folded); without it such a load is refused\n"
           "  --match                  render plays the IR at the common loudness (0 dB), or as\n"
           "                           near as its peaks allow without passing full scale; load\n"
           "                           and load-set send the pedal copies brought to it, so every\n"
           "                           slot plays equally loud (your files are not changed)\n"
           "  --version                show the version and stop\n"
           "  --help                   show this help and stop\n"
           "\n"
           "Commands run in order and stop at the first failure. Exit codes: 0 done, 1 an\n"
           "operation failed, 2 wrong command line, 3 no pedal found, 130 stopped by Ctrl-C\n"
           "or SIGTERM (a file being written to the pedal is closed on it first).\n"
           "CABVAULT_SIMULATED_PEDAL=1 uses the simulated pedal instead of the USB ports.\n";
}
