/*
 * Keeps a tree in memory that mirrors the slot sets file: one record node with the source of each
 * noted slot, and one node for each saved set. Writers go through change, which takes the mutex,
 * then the file's lock, reads in what other programs wrote, runs the edit and writes the whole
 * tree. Readers take the mutex, call refresh for a look that does not wait for the file's lock,
 * and return copies instead of tree nodes. The mutex is not recursive, so a method that locks it
 * must not be called from inside an edit. Nodes read from disk are checked one by one, and a
 * malformed slot is dropped without losing its set.
 */
#include "ir/storage/SlotSets.h"

#include "device/commands/PedalNames.h"
#include "foundation/TextFill.h"
#include "ir/storage/LibraryFileNames.h"
#include "ir/storage/TreeFile.h"

namespace
{
namespace Ids
{
// These names are the format on disk. With another root name, existing files would fail the check
// in parseTreeData and be moved aside as damaged.
const juce::Identifier root { "SlotSets" };
const juce::Identifier record { "Record" };
const juce::Identifier set { "Set" };
const juce::Identifier slot { "Slot" };
const juce::Identifier number { "number" };
const juce::Identifier pedalName { "pedalName" };
const juce::Identifier kind { "kind" };
const juce::Identifier source { "source" };
const juce::Identifier fitted { "fitted" };
const juce::Identifier name { "name" };
const juce::Identifier saved { "saved" };
} // namespace Ids

// Root, record or set, slot.
constexpr int maxDepth = 3;
constexpr int maxSlotNumber = 0x3FFF; // slot numbers travel in 14 bits

// These words are stored in the file and compared in readSource, so both places must change
// together.
const char* kindName(SlotSource::Kind kind)
{
    switch (kind)
    {
    case SlotSource::Kind::library:
        return "library";
    case SlotSource::Kind::file:
        return "file";
    default:
        return "unknown";
    }
}

SlotSource readSource(const juce::ValueTree& node)
{
    const auto kind = node[Ids::kind].toString();
    const auto reference = node[Ids::source].toString();
    // A library reference must stay a file name inside the library folder, an outside file a full path.
    const bool fitted = node[Ids::fitted];
    if (kind == "library" && isPlainFileName(reference))
        return { SlotSource::Kind::library, reference, fitted };
    if (kind == "file" && juce::File::isAbsolutePath(reference))
        return { SlotSource::Kind::file, reference, fitted };
    // A reference that fails its check costs the slot its source, not its place: the slot is kept
    // with its name, and planLoad leaves it alone.
    return {};
}

// The slot a node describes, or nothing when the node is not a well-formed slot.
std::optional<SetSlot> readSlot(const juce::ValueTree& node)
{
    // The type is checked before the value is used, because a JUCE var would quietly turn text or
    // a missing property into a number.
    const auto& number = node[Ids::number];
    const auto& name = node[Ids::pedalName];
    if (!node.hasType(Ids::slot) || !(number.isInt() || number.isInt64()) || !name.isString())
        return std::nullopt;
    // Compared as 64 bits before narrowing: 4294967299 cast straight to int would come out as slot
    // 3 and pass the range check.
    const auto slot = static_cast<juce::int64>(number);
    if (slot < 0 || slot > maxSlotNumber)
        return std::nullopt;
    return SetSlot { static_cast<int>(slot), nameForPedal(name.toString().toStdString()), readSource(node) };
}

juce::ValueTree makeSlotNode(int slot, const std::string& pedalName, const SlotSource& source)
{
    juce::ValueTree node(Ids::slot);
    node.setProperty(Ids::number, slot, nullptr);
    node.setProperty(Ids::pedalName, juce::String(pedalName), nullptr);
    node.setProperty(Ids::kind, kindName(source.kind), nullptr);
    node.setProperty(Ids::source, source.reference, nullptr);
    // Written when true and left out otherwise; readSource takes a missing property as false.
    if (source.fitted)
        node.setProperty(Ids::fitted, true, nullptr);
    return node;
}

std::optional<SlotSet> readSet(const juce::ValueTree& node)
{
    if (!node.hasType(Ids::set) || !node[Ids::name].isString())
        return std::nullopt;
    // The time is stored in milliseconds, as saveSet writes it; a missing one reads as 0, the
    // start of 1970.
    SlotSet set { node[Ids::name].toString(), juce::Time(static_cast<juce::int64>(node[Ids::saved])), {} };
    for (const auto& child : node)
        if (const auto slot = readSlot(child))
            set.slots.push_back(*slot);
    return set;
}

// The record node must exist from the start: noteLoaded looks it up and appends to it, and an
// append to an invalid tree is lost.
juce::ValueTree makeRoot()
{
    juce::ValueTree root(Ids::root);
    root.appendChild(juce::ValueTree(Ids::record), nullptr);
    return root;
}
} // namespace

juce::String SlotSource::describe() const
{
    switch (kind)
    {
    case Kind::library:
        return "library: " + reference;
    case Kind::file:
        return reference;
    default:
        return "unknown";
    }
}

juce::String checkSlotSetsData(const juce::MemoryBlock& data, juce::ValueTree& root)
{
    return parseTreeData(data, Ids::root, maxDepth, root);
}

// The file's paths come from the folders member, so folders must stay declared before file in the
// class. Nothing is read here; the empty tree lets the store work before load is called.
SlotSetStore::SlotSetStore(LibraryFolders libraryFolders)
    : folders(std::move(libraryFolders)),
      file(folders.getSlotSetsFile(), folders.getLockFileOf(folders.getSlotSetsFile()), Ids::root, maxDepth,
           TRANS("slot sets")),
      root(makeRoot())
{}

juce::Result SlotSetStore::load()
{
    const std::lock_guard guard(lock);
    auto& fileLock = file.getLock();
    // Exclusive although this is a read, because readTreeFile moves a damaged file aside.
    const auto entered = fileLock.enter(FileLock::Mode::exclusive, SharedTreeFile::lockTimeoutMs);
    auto read = file.read();
    if (entered.wasOk())
        fileLock.exit();
    // A missing file and a damaged one both give an invalid root, and both start the store empty.
    root = read.root.isValid() ? read.root : makeRoot();
    if (!root.getChildWithName(Ids::record).isValid())
        root.appendChild(juce::ValueTree(Ids::record), nullptr);
    // Saving is blocked when the damaged file could not be moved away. If it was moved, the
    // problem is still returned below, but later changes are saved as usual.
    saveBlockedReason = read.mayOverwrite ? juce::String() : read.problem;
    return read.problem.isEmpty() ? juce::Result::ok() : juce::Result::fail(read.problem);
}

void SlotSetStore::readOutsideChanges() const
{
    // A file gone or set aside as damaged: the record kept here stays, and the next change writes it.
    if (const auto read = file.readIfChanged(); read && read->root.isValid())
    {
        // The whole tree is replaced, so a node fetched earlier belongs to the old tree and edits
        // to it would be lost. That is why the edits look up their nodes inside the function given
        // to change.
        root = read->root;
        if (!root.getChildWithName(Ids::record).isValid())
            root.appendChild(juce::ValueTree(Ids::record), nullptr);
    }
}

void SlotSetStore::refresh() const
{
    auto& fileLock = file.getLock();
    // The cheap stamp comparison comes first. If another program holds the lock, the reader goes
    // on with the tree it has, and a later call tries again because the stamp still differs.
    if (!file.mayHaveChanged() || !fileLock.tryEnter(FileLock::Mode::shared))
        return;
    const FileLockHold hold(fileLock);
    readOutsideChanges();
}

juce::Result SlotSetStore::change(const std::function<juce::Result()>& edit)
{
    const std::lock_guard guard(lock);
    if (saveBlockedReason.isNotEmpty())
    {
        // Kept in memory for this run, never written over the damaged file.
        if (const auto refused = edit(); refused.failed())
            return refused;
        // Reported as a failure although the edit has taken effect in memory, so that the caller
        // learns that it was not saved.
        return juce::Result::fail(saveBlockedReason);
    }
    if (const auto created = folders.getLibraryFolder().createDirectory(); created.failed())
        return created;
    auto& fileLock = file.getLock();
    // On a timeout the edit has not run, so memory and disk both stay as they were.
    if (const auto entered = fileLock.enter(FileLock::Mode::exclusive, SharedTreeFile::lockTimeoutMs); entered.failed())
        return entered;
    const FileLockHold hold(fileLock);
    // Must come before the edit. If another program has just saved a set B while this tree holds
    // only A, writing without this step would erase B.
    readOutsideChanges();
    // A refused edit is not rolled back, so an edit has to make its checks before it alters the
    // tree.
    if (const auto refused = edit(); refused.failed())
        return refused;
    return file.write(root);
}

juce::Result SlotSetStore::noteLoaded(int slot, const std::string& pedalName, const SlotSource& source)
{
    return change([&] {
        auto record = root.getChildWithName(Ids::record);
        // Runs backwards because removing a child moves the later ones down. Duplicates of the
        // slot go too, which leaves one node for it.
        for (int i = record.getNumChildren(); --i >= 0;)
            if (static_cast<int>(record.getChild(i)[Ids::number]) == slot)
                record.removeChild(i, nullptr);
        // The pedal folds accents: the record must hold what the pedal will report back.
        record.appendChild(makeSlotNode(slot, nameForPedal(pedalName), source), nullptr);
        return juce::Result::ok();
    });
}

juce::Result SlotSetStore::noteRenamed(int slot, const std::string& newPedalName)
{
    return change([&] {
        // A slot without a record is no error. For one that has it, the new name must be stored,
        // or sourceOf would see a mismatch and answer unknown.
        auto node = root.getChildWithName(Ids::record).getChildWithProperty(Ids::number, slot);
        if (node.isValid())
            node.setProperty(Ids::pedalName, juce::String(nameForPedal(newPedalName)), nullptr);
        return juce::Result::ok();
    });
}

SlotSource SlotSetStore::sourceOf(int slot, const std::string& pedalNameNow) const
{
    const std::lock_guard guard(lock);
    refresh();
    const auto recorded = readSlot(root.getChildWithName(Ids::record).getChildWithProperty(Ids::number, slot));
    // The name is the sole evidence: if "Clean" was recorded for the slot and the pedal now
    // reports "Lead", something else filled it and the source is unknown. Both sides go through
    // nameForPedal, so they compare in the same form.
    if (!recorded || pedalNameNow.empty() || recorded->pedalName != nameForPedal(pedalNameNow))
        return {};
    return recorded->source;
}

juce::File SlotSetStore::fileOf(const SlotSource& source) const
{
    switch (source.kind)
    {
    case SlotSource::Kind::library:
        // Library references are resolved against the current library folder, so they do not
        // depend on where that folder lies.
        return resolvePlainChild(folders.getLibraryFolder(), source.reference);
    case SlotSource::Kind::file:
        return juce::File(source.reference);
    default:
        return {};
    }
}

std::vector<SlotSet> SlotSetStore::getSets() const
{
    const std::lock_guard guard(lock);
    refresh();
    std::vector<SlotSet> sets;
    for (const auto& child : root)
        if (const auto set = readSet(child))
            sets.push_back(*set);
    return sets;
}

// Call with the mutex held. The match is exact, including case, and the returned node shares its
// data with the tree, so changing it changes the tree.
juce::ValueTree SlotSetStore::findSetNode(const juce::String& name) const
{
    for (const auto& child : root)
        if (child.hasType(Ids::set) && child[Ids::name].toString() == name)
            return child;
    return {};
}

std::optional<SlotSet> SlotSetStore::findSet(const juce::String& name) const
{
    const std::lock_guard guard(lock);
    refresh();
    return readSet(findSetNode(name));
}

juce::Result SlotSetStore::saveSet(const juce::String& name, const std::vector<std::string>& pedalNames,
                                   int firstUserSlot)
{
    if (name.trim().isEmpty())
        return juce::Result::fail(TRANS("A slot set needs a name."));
    // Gathered before change is called, because sourceOf locks the same mutex. With four names and
    // firstUserSlot 1, slots 1, 2 and 3 are looked at, and those with an empty name are skipped.
    std::vector<SetSlot> slots;
    for (int slot = juce::jmax(0, firstUserSlot); slot < static_cast<int>(pedalNames.size()); ++slot)
    {
        const auto& pedalName = pedalNames[static_cast<std::size_t>(slot)];
        if (!trimmedIRName(pedalName).isEmpty())
            slots.push_back({ slot, nameForPedal(pedalName), sourceOf(slot, pedalName) });
    }

    juce::ValueTree set(Ids::set);
    set.setProperty(Ids::name, name, nullptr);
    set.setProperty(Ids::saved, juce::Time::getCurrentTime().toMilliseconds(), nullptr);
    for (const auto& slot : slots)
        set.appendChild(makeSlotNode(slot.slot, slot.pedalName, slot.source), nullptr);
    return change([&] {
        // Looked up after outside changes are read in, so a set of this name from another program
        // is replaced too. The new set goes to the end, which keeps the oldest first.
        if (auto old = findSetNode(name); old.isValid())
            root.removeChild(old, nullptr);
        root.appendChild(set, nullptr);
        return juce::Result::ok();
    });
}

juce::Result SlotSetStore::renameSet(const juce::String& oldName, const juce::String& newName)
{
    if (newName.trim().isEmpty())
        return juce::Result::fail(TRANS("A slot set needs a name."));
    return change([&] {
        auto set = findSetNode(oldName);
        if (!set.isValid())
            return juce::Result::fail(fillIn(TRANS("There is no slot set named \"%1\"."), { oldName }));
        // Giving a set its own name again is allowed; without the first test it would be found as
        // its own rival. Unlike saveSet, a rename does not replace another set.
        if (newName != oldName && findSetNode(newName).isValid())
            return juce::Result::fail(fillIn(TRANS("A slot set named \"%1\" exists already."), { newName }));
        set.setProperty(Ids::name, newName, nullptr);
        return juce::Result::ok();
    });
}

juce::Result SlotSetStore::deleteSet(const juce::String& name)
{
    return change([&] {
        auto set = findSetNode(name);
        if (!set.isValid())
            return juce::Result::fail(fillIn(TRANS("There is no slot set named \"%1\"."), { name }));
        // The record node is left alone, so the sources of the slots now in the pedal stay known.
        root.removeChild(set, nullptr);
        return juce::Result::ok();
    });
}

// Works on the caller's copy of the set and takes no lock. It sends nothing, and a file may still
// vanish between the plan and the load.
SlotSetLoad SlotSetStore::planLoad(const SlotSet& set, int firstUserSlot, int slotCount) const
{
    SlotSetLoad plan;
    // Checked before anything is planned: a protected slot must never be written.
    for (const auto& slot : set.slots)
        if (slot.slot < firstUserSlot || slot.slot >= slotCount)
        {
            // With firstUserSlot 2 and slotCount 10, slots 2 to 9 pass; a single slot 1 or 10
            // refuses the whole set.
            plan.notUserSlot = slot.slot;
            return plan;
        }
    for (const auto& slot : set.slots)
    {
        const auto file = fileOf(slot.source);
        // Asked before the file is looked for: an unknown source gives an empty File, which would
        // otherwise be reported as gone.
        if (!slot.source.isKnown())
            plan.leftAlone.push_back({ slot.slot, slot.pedalName, "where its IR came from is not known", true });
        else if (!file.existsAsFile())
            plan.leftAlone.push_back(
                { slot.slot, slot.pedalName, "\"" + slot.source.describe() + "\" is gone", false });
        else
            plan.items.push_back({ slot.slot, file, slot.pedalName, slot.source });
    }
    return plan;
}
