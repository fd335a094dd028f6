#include "ir/storage/SlotSets.h"

// "SlotSets.db" as found on the disk: any bytes, read as the program reads it and then used as
// the program uses it. A file that cannot be read is moved aside; the copy is removed again so
// the fuzzer's folder stays small.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const auto folders = [] {
        auto created = juce::File::createTempFile("cabvault-fuzz-slotsets");
        created.createDirectory();
        return LibraryFolders(created);
    }();
    const auto file = folders.getSlotSetsFile();
    file.getParentDirectory().createDirectory();
    if (!file.replaceWithData(data, size))
        file.create(); // replaceWithData removes the file for no data: an empty file is a case too

    SlotSetStore store(folders);
    const auto read = store.load();
    for (const auto& set : store.getSets())
    {
        store.planLoad(set, 50, 100);
        for (const auto& slot : set.slots)
            store.sourceOf(slot.slot, slot.pedalName);
    }
    if (read.failed())
        for (const auto& kept :
             file.getParentDirectory().findChildFiles(juce::File::findFiles, false, "SlotSets.db.corrupt-*"))
            kept.deleteFile();
    file.deleteFile();
    return 0;
}
