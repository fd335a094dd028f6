/*
 * Carries parsed commands to a pedal, an IR library and a store of slot sets. run() hands them one
 * by one to runCommand(), which opens what a command needs and then calls the matching method. The
 * session, library and store are built on first need and kept, so one connection serves a whole
 * command line. Methods that change a slot settle its number before asking the device for a
 * change, and both ways of loading meet in loadIntoSlot(). An empty Outcome means success; a
 * Failure ends the run with its exit code.
 */
#include "CliCommands.h"
#include "FileCommands.h"

#include "device/commands/PedalFacts.h"
#include "device/commands/PedalNames.h"
#include "device/commands/SlotNumbers.h"
#include "ir/storage/LibraryNodes.h"
#include "simulator/SimulatedPedalSwitch.h"

#include <iostream>

namespace
{
// Walks the tree depth first, a group's own line coming before its children. Depth 0 has no indent
// and each level adds two blanks. A child that is neither a group nor an IR is passed over without
// a line, and so is whatever lies below it.
void printLibraryNode(const juce::ValueTree& node, int depth)
{
    for (const auto& child : node)
    {
        const auto indent = juce::String::repeatedString("  ", depth);
        if (isGroupNode(child))
        {
            std::cout << indent << "[" << child[LibraryIds::name].toString() << "]" << std::endl;
            printLibraryNode(child, depth + 1);
        }
        else if (isIRNode(child))
            std::cout << indent << child[LibraryIds::name].toString() << "  (" << child[LibraryIds::filename].toString()
                      << ")" << std::endl;
    }
}
} // namespace

CliRunner::CliRunner(CliArguments arguments) : args(std::move(arguments)) {}

// Members go in reverse order of declaration, so the pedal session ends while stopSignals still
// exists. That order matters: closing the session may still call the stop callback, which reads
// stopSignals through this runner.
CliRunner::~CliRunner() = default;

int CliRunner::run()
{
    for (const auto& command : args.commands)
    {
        auto failure = runCommand(command);
        // A command cut short by a stop fails for that reason, whatever else it says; one that
        // was done (an import whose library was saved) stays done, and only what follows is left.
        const bool isLast = &command == &args.commands.back();
        // With two commands, a stop during the first gives the stopped exit code even if that
        // command succeeded, since the second is left undone. A stop during a last command that
        // succeeded changes nothing and the run ends with ok.
        if (stopRequested() && (failure || !isLast))
            failure = Failure { CliExit::stopped, stopReason() + " before the commands were done"
                                                      + (failure ? " (" + failure->message + ")" : juce::String()) };
        if (failure)
        {
            std::cerr << "cabvault-cli: " << failure->message << std::endl;
            return failure->exitCode;
        }
    }
    return CliExit::ok;
}

bool CliRunner::stopRequested() const
{
    // The stream's fail state appears once a write has failed and then stays set, so a closed pipe
    // is noticed at the first output after it closed, not at the moment of closing.
    return stopSignals.isRequested() || std::cout.fail();
}

juce::String CliRunner::stopReason() const
{
    // If both causes hold, the signal is the one named.
    return stopSignals.isRequested() ? "Stopped by a signal" : "Stopped: the output was closed";
}

CliRunner::Outcome CliRunner::runCommand(const CliCommand& command)
{
    // Ports and file commands are answered before anything is opened, so they work with no pedal
    // connected and without reading the library.
    if (command.name == "ports")
        return listPorts();
    if (isFileCommand(command))
        return runFileCommand(command);
    if (needsPedal(command))
    {
        // The variable holds a value only when opening failed; otherwise control falls through to
        // the dispatch below.
        if (auto failure = openPedal())
            return failure;
    }
    else if (auto failure = openLibrary())
        return failure;

    // Arguments are positional from here on: load takes slot, path and name in that order. The
    // indexes take it that the number of arguments was settled before the command got here.
    const auto& a = command.arguments;
    if (command.name == "slots")
        return listSlots();
    if (command.name == "load")
        return load(a[0], a[1], a[2]);
    if (command.name == "rename")
        return rename(a[0], a[1]);
    if (command.name == "empty")
        return empty(a[0]);
    if (command.name == "import")
        return import(a);
    if (command.name == "sets")
        return listSets();
    if (command.name == "save-set")
        return saveSet(a[0]);
    if (command.name == "load-set")
        return loadSet(a[0]);
    // The last case has no test of its own: a name that matched nothing above ends here. A new
    // command therefore needs its branch before this line.
    return listLibrary();
}

CliRunner::Outcome CliRunner::runFileCommand(const CliCommand& command)
{
    const auto& a = command.arguments;
    // Of the file commands only render is told by name; another one is handled as loudness, with
    // its whole argument list taken as paths.
    auto failure = command.name == "render" ? renderCommand(a[0], a[1], a[2], args.match) : loudnessCommand(a);
    // File commands return bare text, so the exit code is added here and is the same for whatever
    // went wrong in them.
    if (failure)
        return Failure { CliExit::failed, *failure };
    return std::nullopt;
}

CliRunner::Outcome CliRunner::openPedal()
{
    // A second pedal command reuses the session of the first. A session whose connection failed
    // stays here too, but run() ends at that failure, so no later command meets it.
    if (pedal != nullptr)
        return std::nullopt;
    pedal = std::make_unique<PedalSession>(args.traceFile, args.portName, [this] { return stopRequested(); });
    // Checked before connecting, so a trace that cannot be written ends the command at once
    // instead of after the wait for the pedal.
    if (const auto traceFailure = pedal->getTraceFailure())
        return Failure { CliExit::failed, *traceFailure };
    if (const auto reason = pedal->connect(std::chrono::seconds(args.timeoutSeconds)))
        return Failure { CliExit::noPedal, *reason };
    return std::nullopt;
}

CliRunner::Outcome CliRunner::openLibrary()
{
    if (library != nullptr)
        return std::nullopt;
    library = std::make_unique<IRLibrary>(libraryFolders());
    // A library that could not be read is told on standard error but does not end the command, so
    // the exit code can still be ok.
    if (const auto read = library->deserialize(); read.failed())
        std::cerr << "cabvault-cli: " << read.getErrorMessage() << std::endl;
    return std::nullopt;
}

LibraryFolders CliRunner::libraryFolders() const
{
    // A default-constructed juce::File means that no folder was given. The library and the slot
    // sets both take their folders from here, so they stay together.
    return args.libraryFolder == juce::File() ? LibraryFolders::forCurrentUser() : LibraryFolders(args.libraryFolder);
}

SlotSetStore& CliRunner::slotSets()
{
    // Loaded at first use, so commands that do not touch slot sets or the record of sources skip
    // the reading. As with the library, a failed read is a warning and the store is used as it
    // stands.
    if (sets == nullptr)
    {
        sets = std::make_unique<SlotSetStore>(libraryFolders());
        if (const auto read = sets->load(); read.failed())
            std::cerr << "cabvault-cli: " << read.getErrorMessage() << std::endl;
    }
    return *sets;
}

namespace
{
// A slot as the user sees and types it.
juce::String shownSlot(int slot)
{
    return juce::String(shownSlotNumber(slot));
}

// For steps whose failure must not turn a finished change on the pedal into a failed command: the
// text is shown and the exit code is left alone.
void warnIfFailed(const juce::Result& result)
{
    if (result.failed())
        std::cerr << "cabvault-cli: " << result.getErrorMessage() << std::endl;
}

// A name of blanks only would leave a slot looking empty.
std::optional<juce::String> checkName(const juce::String& name)
{
    if (name.trim().isEmpty())
        return juce::String("The IR name is empty");
    // Sent as it is, such a name would arrive as blanks without a word.
    if (isNameUnshowable(name.toStdString()))
        return "The pedal cannot show the name \"" + name + "\". " + describeIRNameCharacters();
    return std::nullopt;
}
} // namespace

// Turns typed text into a slot index. `failure` is written only when nothing is returned. Text
// that is not a number is a usage error, while a number outside the user slots is a failed
// command, because that depends on the connected pedal. It reads the device data, so the pedal
// must have been opened.
std::optional<uint16_t> CliRunner::userSlot(const juce::String& text, Failure& failure)
{
    const auto& data = pedal->device().getDeviceData();
    const int first = data.getFirstUserSlot();
    const int count = static_cast<int>(data.getIRSlots().size());
    const auto range = "the user slots are " + shownSlot(first) + " to " + shownSlot(count - 1);
    // Digits alone rule out signs and blanks, and five of them at most keep the value at or below
    // 99999, well within an int.
    if (text.isEmpty() || !text.containsOnly("0123456789") || text.length() > 5)
    {
        failure = { CliExit::usage, "\"" + text + "\" is not a slot number; " + range };
        return std::nullopt;
    }
    // Leading zeros are allowed: the application shows the slots as 001, 002 and so on.
    const int slot = slotOfShownNumber(text.getIntValue());
    // Typed \"007\" gives slot 6. Typed \"0\" gives slot -1, which falls below the first user slot
    // and is reported as not existing. The upper bound also makes the cast to 16 bits below follow
    // a check against the pedal's own slot count.
    if (slot < first || slot >= count)
    {
        const bool exists = slot >= 0 && slot < count;
        failure = { CliExit::failed,
                    "Slot " + shownSlot(slot) + (exists ? " is a factory slot" : " does not exist") + ": " + range };
        return std::nullopt;
    }
    return static_cast<uint16_t>(slot);
}

// Both names are trimmed before comparing, so padding does not hide a match. The search runs
// upwards from the first user slot and gives the lowest match; factory slots are not compared.
std::optional<int> CliRunner::slotHolding(const std::string& pedalName, int except) const
{
    const auto& data = pedal->device().getDeviceData();
    const auto slots = data.getIRSlots();
    for (int slot = data.getFirstUserSlot(); slot < static_cast<int>(slots.size()); ++slot)
        if (slot != except && trimmedIRName(slots[static_cast<std::size_t>(slot)]) == trimmedIRName(pedalName))
            return slot;
    return std::nullopt;
}

CliRunner::Outcome CliRunner::listSlots()
{
    const auto& data = pedal->device().getDeviceData();
    const auto slots = data.getIRSlots();
    const int first = data.getFirstUserSlot();
    std::cout << slots.size() << " slots, user slots from " << shownSlot(first) << std::endl;
    for (std::size_t slot = 0; slot < slots.size(); ++slot)
    {
        const auto name = trimmedIRName(slots[slot]);
        // Three columns keep the list aligned: slot 7 is printed as \"  7\" and slot 120 as
        // \"120\".
        std::cout << shownSlot(static_cast<int>(slot)).paddedLeft(' ', 3)
                  << (static_cast<int>(slot) < first ? "  factory  " : "  user     ")
                  << (name.isEmpty() ? juce::String("(empty)") : name) << std::endl;
    }
    return std::nullopt;
}

// Name, slot and duplicate are checked in that order before a file is handed on, so a refusal
// leaves the pedal unchanged.
CliRunner::Outcome CliRunner::load(const juce::String& slotText, const juce::String& path, const juce::String& name)
{
    Failure failure;
    if (const auto wrongName = checkName(name))
        return Failure { CliExit::usage, *wrongName };
    const auto slot = userSlot(slotText, failure);
    if (!slot)
        return failure;
    const auto held = nameForPedal(name.toStdString());
    // The typed name is compared without its trailing blanks, so blanks at the end alone do not
    // bring up this notice.
    if (trimmedIRName(held) != name.trimEnd())
        std::cout << "The pedal holds the name \"" << name << "\" as \"" << trimmedIRName(held) << "\"" << std::endl;
    // Two slots of one name cannot be told apart on the pedal.
    if (const auto other = slotHolding(held, *slot); other && !args.sameName)
        return Failure { CliExit::usage, "Slot " + shownSlot(*other) + " already holds an IR named \""
                                             + trimmedIRName(held) + "\": --same-name loads it all the same" };
    // getChildFile returns an absolute path as it is and resolves a relative one against the
    // folder the command was started in.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(path);
    return loadIntoSlot({ *slot, file, name.toStdString(), { SlotSource::Kind::file, file.getFullPathName() } });
}

// Serves both a single load and the items of a set. The loader decides which file goes out and
// calls back to send it; the messages are printed from that callback, when the file to be sent is
// known. The request is taken by value because its options are filled in here.
CliRunner::Outcome CliRunner::loadIntoSlot(SlotLoadRequest request)
{
    // A slot of a set that was fitted when it was saved is fitted again.
    request.longFile = request.source.fitted ? LongFile::fit
                       : args.fit            ? LongFile::fit
                       : args.asIs           ? LongFile::sendAsIs
                                             : LongFile::refuse;
    // Comes from the command line for items of a set as well, so --match applies to the whole set.
    request.matchLevel = args.match;
    // Comparing the file that is sent with this one tells whether the loader made a copy.
    const auto& original = request.file;
    const SlotLoader loader(
        [&](uint16_t slot, const juce::File& sent, const std::string& name, std::string& reason) {
            // With --match a copy is described by its loudness even if it was also shortened; the
            // shortening is told after the load. The trimmed wording is therefore left to copies
            // made without --match.
            if (sent != original && args.match)
                std::cout << "Sending a copy of \"" << original.getFileName() << "\" brought to the common loudness"
                          << std::endl;
            else if (sent != original)
                std::cout << "Sending a copy of \"" << original.getFileName() << "\" trimmed to " << sent.getSize()
                          << " bytes" << std::endl;
            else if (sent.getSize() > static_cast<juce::int64>(PedalFacts::maxIRFileBytes))
                std::cout << "Sending the first " << PedalFacts::maxIRFileBytes << " of the " << sent.getSize()
                          << " bytes of \"" << original.getFileName() << "\" (--as-is)" << std::endl;
            std::cout << "Loading \"" << original.getFileName() << "\" into slot " << shownSlot(slot) << " as \""
                      << trimmedIRName(name) << "\"" << std::endl;
            // The device call runs inside runWorking, with the references it captures kept alive
            // by this frame until the call returns. It fills `reason`, which belongs to the
            // loader.
            return pedal->runWorking("Loading", [&] { return pedal->device().loadIR(slot, sent, name, reason); });
        },
        PedalFacts::maxIRFileBytes, &slotSets());

    const auto result = loader.load(request);
    // Loading and recording the source have separate results. A record that could not be kept is a
    // warning, and the outcome of the load is judged on its own below.
    warnIfFailed(result.recorded);
    // Cut to the pedal's size, the file's header would claim more sound than arrives.
    if (result.outcome == SlotLoadResult::Outcome::tooLong)
        return Failure { CliExit::usage, result.failure
                                             + ": --fit sends a copy trimmed to fit, --as-is sends the first "
                                             + juce::String(PedalFacts::maxIRFileBytes) + " bytes" };
    if (!result.wasLoaded())
        return Failure { CliExit::failed, result.failure };
    // Above zero only if the matched copy had to end early, so an uncut copy prints nothing here.
    if (result.matchedCopyCutMs > 0)
        std::cout << "Its copy at the common loudness ends " << juce::String(result.matchedCopyCutMs, 2)
                  << " ms sooner, faded out, to fit the " << PedalFacts::maxIRFileBytes << " bytes the pedal takes"
                  << std::endl;
    if (const auto shortfall = makeShortfallNotice(trimmedIRName(request.pedalName), result.shortfallDb);
        shortfall.isNotEmpty())
        std::cout << shortfall << std::endl;
    // The name is read back from the device data, not taken from the request, so the line shows
    // what the pedal's model holds after the load.
    std::cout << "Slot " << shownSlot(request.slot) << " now holds \""
              << trimmedIRName(pedal->device().getDeviceData().getIRSlots().at(static_cast<std::size_t>(request.slot)))
              << "\"" << std::endl;
    return std::nullopt;
}

CliRunner::Outcome CliRunner::rename(const juce::String& slotText, const juce::String& name)
{
    Failure failure;
    if (const auto wrongName = checkName(name))
        return Failure { CliExit::usage, *wrongName };
    const auto slot = userSlot(slotText, failure);
    if (!slot)
        return failure;
    // An empty slot has no IR to carry a name, so this is refused before the pedal is asked.
    if (trimmedIRName(pedal->device().getDeviceData().getIRSlots().at(*slot)).isEmpty())
        return Failure { CliExit::failed, "Slot " + shownSlot(*slot) + " is empty: there is no IR to rename" };

    std::string reason;
    const bool renamed =
        pedal->runWorking("Renaming", [&] { return pedal->device().renameIR(*slot, name.toStdString(), reason); });
    if (!renamed)
        return Failure { CliExit::failed, "Renaming slot " + shownSlot(*slot) + " failed: " + juce::String(reason) };
    // Noted after the pedal has taken the name, so a failed rename leaves the store as it was. If
    // only the note fails, the slot is still renamed and the command succeeds with a warning.
    warnIfFailed(slotSets().noteRenamed(*slot, name.toStdString()));
    std::cout << "Slot " << shownSlot(*slot) << " renamed to \""
              << trimmedIRName(pedal->device().getDeviceData().getIRSlots().at(*slot)) << "\"" << std::endl;
    return std::nullopt;
}

// Emptying an empty slot counts as success and sends no delete, so repeating the command does no
// harm.
CliRunner::Outcome CliRunner::empty(const juce::String& slotText)
{
    Failure failure;
    const auto slot = userSlot(slotText, failure);
    if (!slot)
        return failure;
    if (trimmedIRName(pedal->device().getDeviceData().getIRSlots().at(*slot)).isEmpty())
    {
        std::cout << "Slot " << shownSlot(*slot) << " is already empty" << std::endl;
        return std::nullopt;
    }
    std::string reason;
    const bool emptied = pedal->runWorking("Emptying", [&] { return pedal->device().deleteIR(*slot, reason); });
    if (!emptied)
        return Failure { CliExit::failed, "Emptying slot " + shownSlot(*slot) + " failed: " + juce::String(reason) };
    std::cout << "Slot " << shownSlot(*slot) << " emptied" << std::endl;
    return std::nullopt;
}

CliRunner::Outcome CliRunner::import(const juce::StringArray& paths)
{
    // Every path is checked before planning starts: with three paths of which the last is missing,
    // nothing is scanned or copied. Folders pass here whatever they contain.
    juce::Array<juce::File> sources;
    for (const auto& path : paths)
    {
        const auto source = juce::File::getCurrentWorkingDirectory().getChildFile(path);
        if (!source.exists())
            return Failure { CliExit::failed, "Cannot import \"" + source.getFullPathName() + "\": no such file" };
        if (!source.isDirectory() && !source.hasFileExtension("wav"))
            return Failure { CliExit::failed, "Cannot import \"" + source.getFullPathName() + "\": not a .wav file" };
        sources.add(source);
    }
    // A stop ends the scan or the copying, or comes before the save: what was copied is thrown
    // away, so that the library stays as it was. Once the save has begun the import is done.
    const auto keepGoing = [this] { return !stopRequested(); };
    const auto plan = planImport(sources, keepGoing);
    const int total = plan.getNumFiles();
    // A cancelled plan may hold only part of the files, so its total is not announced.
    if (!plan.cancelled)
        std::cout << "Importing " << total << (total == 1 ? " file" : " files") << std::endl;
    auto imported = copyForImport(library->getFolders(), plan, [&](int) { return keepGoing(); });
    // The stop is asked about once more because it may come after the last question put by the
    // copying. This is the last point at which the copies can still be thrown away.
    if (imported.cancelled || !keepGoing())
    {
        imported.discard();
        return Failure { CliExit::stopped, "Import stopped: nothing was imported" };
    }
    const auto added = library->addImported(imported, -1, {}, {});
    // The counts and the files left out are printed before the result is checked, so an incomplete
    // import still tells how far it got.
    std::cout << "Imported " << imported.getNumCopied() << " of " << total << std::endl;
    for (const auto& line : plan.leftOut.describe())
        std::cout << line << std::endl;
    if (added.failed())
        return Failure { CliExit::failed, "Import incomplete: " + added.getErrorMessage() };
    return std::nullopt;
}

// What the system offers, so a user can name the pedal's ports with --port where they do not
// carry the usual name.
CliRunner::Outcome CliRunner::listPorts()
{
    auto& ports = getMidiPortProvider();
    for (const auto& [heading, names] :
         { std::pair { "MIDI inputs:", ports.getInputNames() }, std::pair { "MIDI outputs:", ports.getOutputNames() } })
    {
        std::cout << heading << std::endl;
        for (const auto& name : names)
            std::cout << "  " << name << std::endl;
        if (names.isEmpty())
            std::cout << "  (none)" << std::endl;
    }
    return std::nullopt;
}

CliRunner::Outcome CliRunner::listLibrary()
{
    const auto root = library->getRoot();
    // The count covers the IRs collected from the tree at the root, while the listing that follows
    // also shows groups, so it can have more lines than the number says.
    std::cout << collectIRNodes(root).size() << " IRs in \""
              << library->getFolders().getLibraryFolder().getFullPathName() << "\"" << std::endl;
    printLibraryNode(root, 0);
    return std::nullopt;
}

CliRunner::Outcome CliRunner::listSets()
{
    const auto all = slotSets().getSets();
    std::cout << all.size() << (all.size() == 1 ? " slot set" : " slot sets") << std::endl;
    for (const auto& set : all)
        std::cout << set.name << "  " << set.saved.formatted("%Y-%m-%d %H:%M") << "  " << set.slots.size()
                  << (set.slots.size() == 1 ? " slot" : " slots") << std::endl;
    return std::nullopt;
}

CliRunner::Outcome CliRunner::saveSet(const juce::String& name)
{
    // Blanks around the name are dropped for saving and for looking up again, so \" Live \" is
    // stored as \"Live\".
    if (name.trim().isEmpty())
        return Failure { CliExit::usage, "The slot set name is empty" };
    const auto& data = pedal->device().getDeviceData();
    if (const auto saved = slotSets().saveSet(name.trim(), data.getIRSlots(), data.getFirstUserSlot()); saved.failed())
        return Failure { CliExit::failed, saved.getErrorMessage() };
    // Read back from the store to count the sources. The result is used without a check, which
    // rests on the save above having succeeded under the same trimmed name.
    const auto set = slotSets().findSet(name.trim());
    int known = 0;
    for (const auto& slot : set->slots)
        known += slot.source.isKnown() ? 1 : 0;
    std::cout << "Saved slot set \"" << set->name << "\": " << set->slots.size() << " slots, " << known
              << " with a known source" << std::endl;
    return std::nullopt;
}

CliRunner::Outcome CliRunner::loadSet(const juce::String& name)
{
    const auto set = slotSets().findSet(name);
    if (!set)
        return Failure { CliExit::failed, "There is no slot set named \"" + name + "\"" };
    const auto& data = pedal->device().getDeviceData();
    const auto plan = slotSets().planLoad(*set, data.getFirstUserSlot(), static_cast<int>(data.getIRSlots().size()));
    // The whole set is refused before the first item is sent, so a set that does not suit this
    // pedal does not end up half loaded.
    if (plan.notUserSlot)
        return Failure { CliExit::failed, "Slot " + shownSlot(*plan.notUserSlot) + " of the set \"" + set->name
                                              + "\" is not a user slot of this pedal; nothing was loaded" };
    std::cout << "Loading slot set \"" << set->name << "\": " << plan.items.size() << " of " << set->slots.size()
              << " slots" << std::endl;
    // The first failure ends the loop. If the third of five items fails, the first two stay in
    // their slots, the rest are not tried and the list of slots left alone is not printed.
    for (const auto& item : plan.items)
        if (auto failure = loadIntoSlot({ item.slot, item.file, item.pedalName, item.source }))
            return failure;
    for (const auto& slot : plan.leftAlone)
        std::cout << "Left alone: slot " << shownSlot(slot.slot) << " \"" << trimmedIRName(slot.pedalName)
                  << "\": " << slot.reason << std::endl;
    return std::nullopt;
}
