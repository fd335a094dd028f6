/*
 * Turns the command line into options and a list of commands, and answers questions about those
 * commands. One table gives each command's argument limits and whether it needs the pedal or works
 * on files alone; the parser and both query functions look commands up there. Parsing walks the
 * words once, first as options and then as commands, and checks a command as soon as it is
 * complete. Errors travel back as message text, and an empty optional means success.
 */
#include "CliArguments.h"

namespace
{
// One row of the command table. Rows that leave out the last field get `filesOnly` false.
struct CommandShape
{
    const char* name;
    int minArguments;
    int maxArguments; // -1: any number
    bool pedal;
    bool filesOnly = false;
};

// A command without a row here is refused as unknown. The numbers are the fewest and most
// arguments: "load" takes exactly 3, "import" 1 or more. The usage text is written separately, so
// a change here needs one there too.
constexpr CommandShape shapes[] = {
    { "slots", 0, 0, true },  { "load", 3, 3, true },          { "rename", 2, 2, true },
    { "empty", 1, 1, true },  { "import", 1, -1, false },      { "library", 0, 0, false },
    { "sets", 0, 0, false },  { "save-set", 1, 1, true },      { "load-set", 1, 1, true },
    { "ports", 0, 0, false }, { "render", 3, 3, false, true }, { "loudness", 1, -1, false, true },
};

// The match is exact, including case. The pointer refers to the constant table, so it stays valid;
// null means there is no such command.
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
    // The test for a maximum of at least 0 keeps -1 from acting as a limit, since every count is
    // greater than -1.
    if (count < shape->minArguments || (shape->maxArguments >= 0 && count > shape->maxArguments))
        return "Wrong number of arguments for \"" + command.name + "\" (" + juce::String(count) + " given)";
    return std::nullopt;
}

// A relative path is taken from the current working directory; an absolute path is used as it is.
juce::File fileArgument(const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(path);
}

// Writes `seconds` only on success, so a refused value leaves the earlier one in place.
std::optional<juce::String> readTimeout(const juce::String& given, int& seconds)
{
    // Signs, spaces and decimal points are refused here, so "-5" and "1.5" never reach the range
    // check.
    if (!given.containsOnly("0123456789"))
        return "The option --timeout needs a whole number of seconds, not \"" + given + "\"";
    // Read whole, a long number would wrap around to a small one.
    const auto digits = given.trimCharactersAtStart("0");
    // With leading zeros gone, "0000000020" counts as two digits and gives 20, while "0" becomes
    // empty, reads as 0 and is refused. The length test comes first, so the conversions see at
    // most nine digits, which also fit the int below.
    if (digits.length() > 9 || digits.getLargeIntValue() < 1 || digits.getLargeIntValue() > maxTimeoutSeconds)
        return "The option --timeout takes 1 to " + juce::String(maxTimeoutSeconds) + " seconds, not \"" + given + "\"";
    seconds = digits.getIntValue();
    return std::nullopt;
}
} // namespace

// On an error `parsed` may already hold some options and commands, so use it only when nothing is
// returned. Success with `help` or `version` set can leave the command list empty.
std::optional<juce::String> parseCliArguments(const juce::StringArray& args, CliArguments& parsed)
{
    CliCommand current;
    // Closes the command being collected, at each "then" and once more at the end of the line. An
    // empty name means "then" came first, came twice in a row or ended the line.
    const auto finishCommand = [&]() -> std::optional<juce::String> {
        if (current.name.isEmpty())
            return juce::String("A command is missing before or after \"then\"");
        if (auto wrong = checkCommand(current))
            return wrong;
        parsed.commands.push_back(current);
        // Without this reset the next command's name would be added to the arguments of the one
        // just stored.
        current = {};
        return std::nullopt;
    };

    // Options come first: once a command is named, or after "--", every word is a command's name
    // or argument, so an IR may be named "-h" or "--fit".
    bool inOptions = true;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Takes the next word and moves the loop index past it, so the value is not read again as
        // an option: in "--port -h" the port name is "-h". Call it once per option.
        const auto value = [&]() -> std::optional<juce::String> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };
        // The first word without a dash ends the options and is itself the command name, so this
        // test must come before the branch below. The word "--" also ends them but is dropped.
        if (inOptions && !arg.startsWith("-"))
            inOptions = false;
        if (!inOptions)
        {
            // "then" separates commands even after "--", so it cannot serve as an argument.
            if (arg == "then")
            {
                if (auto wrong = finishCommand())
                    return wrong;
            }
            else if (current.name.isEmpty())
                current.name = arg;
            else
                current.arguments.add(arg);
        }
        else if (arg == "--")
            inOptions = false;
        else if (arg == "-h" || arg == "--help")
        {
            // Returning here skips the final checks, so help needs no command. A mistake earlier
            // on the line is still reported first.
            parsed.help = true;
            return std::nullopt;
        }
        else if (arg == "--version")
        {
            parsed.version = true;
            return std::nullopt;
        }
        else if (arg == "--trace" || arg == "--library" || arg == "--timeout" || arg == "--port")
        {
            const auto given = value();
            // An empty word counts as a missing value, just like the end of the line.
            if (!given || given->isEmpty())
                return "The option " + arg + " needs a value";
            if (arg == "--trace")
                parsed.traceFile = fileArgument(*given);
            else if (arg == "--library")
                parsed.libraryFolder = fileArgument(*given);
            else if (arg == "--port")
                parsed.portName = *given;
            else if (const auto wrong = readTimeout(*given, parsed.timeoutSeconds))
                return wrong;
        }
        else if (arg == "--fit")
            parsed.fit = true;
        else if (arg == "--as-is")
            parsed.asIs = true;
        else if (arg == "--same-name")
            parsed.sameName = true;
        else if (arg == "--match")
            parsed.match = true;
        else
            return "Unknown option \"" + arg + "\"";
    }
    // Checked after the loop, so the order of the two options does not matter.
    if (parsed.fit && parsed.asIs)
        return juce::String("--fit and --as-is exclude each other");
    // Catches a line with options alone or nothing at all, which would otherwise get the message
    // about "then". With "slots then" a command is already stored, so that message does apply.
    if (current.name.isEmpty() && parsed.commands.empty())
        return juce::String("No command given");
    // The last command has no "then" after it, so it is checked and stored here.
    return finishCommand();
}

// An unknown name gives false, though the parser lets no such command through.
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

// The timeout limit is inserted from the constant the parser checks against, so the two agree when
// it changes.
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
           "  --timeout SECONDS        how long to wait for the pedal (default 20, at most "
           + juce::String(maxTimeoutSeconds)
           + ")\n"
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
             "  -h, --help               show this help and stop\n"
             "  --                       end the options: what follows is commands and their\n"
             "                           arguments, even words that begin with \"-\"\n"
             "\n"
             "Options come before the first command: after a command's name every word up to\n"
             "\"then\" is its argument. Commands run in order and stop at the first failure.\n"
             "Exit codes: 0 done, 1 an operation failed, 2 wrong command line, 3 no pedal found,\n"
             "130 stopped by Ctrl-C, SIGTERM, SIGHUP or the output being closed (a file being\n"
             "written to the pedal is closed on it first; an import saved before the stop is done).\n"
             "CABVAULT_SIMULATED_PEDAL=1 uses the simulated pedal instead of the USB ports.\n";
}
