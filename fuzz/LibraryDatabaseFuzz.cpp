#include "ir/storage/LibraryDatabase.h"
#include "ir/storage/LibraryNodes.h"
#include "ir/storage/LibraryRefresh.h"

// "IRPool.db" as found on the disk: any bytes. A file that cannot be read is moved aside; the
// copy is removed again so the fuzzer's folder stays small. A file that reads is taken into the
// library shown, as when another program wrote it, which must then be that file's tree.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const auto folder = [] {
        auto created = juce::File::createTempFile("cabvault-fuzz-pool");
        created.createDirectory();
        return created;
    }();
    const auto database = folder.getChildFile("IRPool.db");
    if (!database.replaceWithData(data, size))
        database.create(); // replaceWithData removes the file for no data: an empty file is a case too

    const auto read = readLibraryDatabase(database);
    static auto shown = makeLibraryRoot();
    if (read.root.isValid() && read.problem.isEmpty())
    {
        refreshLibraryTree(shown, read.root);
        if (!shown.isEquivalentTo(read.root))
            __builtin_trap();
    }
    if (read.damagedCopy != juce::File())
        read.damagedCopy.deleteFile();
    database.deleteFile();
    return 0;
}
