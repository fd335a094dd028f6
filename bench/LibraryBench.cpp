// Load and save times of "IRPool.db" for libraries of 1,000, 10,000 and 100,000 entries in 100
// groups. Saving includes the flush to disk and the rename; loading includes the format check.
#include "ir/storage/LibraryDatabase.h"
#include "ir/storage/LibraryNodes.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int numGroups = 100;

// Integer division sets each group's size: 1,000 entries give 10 per group, and a count that is
// not a multiple of 100 loses its remainder.
juce::ValueTree makeLibrary(int numEntries)
{
    // The ü needs the explicit UTF-8 pointer, as a plain char literal given to juce::String is
    // taken as ASCII.
    const juce::String prefix(juce::CharPointer_UTF8("Cab 4x12 Grüne V30 "));
    auto root = makeLibraryRoot();
    root.setProperty(LibraryIds::groupCount, numGroups + 1, nullptr);
    for (int g = 0; g < numGroups; ++g)
    {
        auto group = makeGroupNode("New IR Group " + juce::String(g + 1));
        for (int i = 0; i < numEntries / numGroups; ++i)
        {
            // Stepping by the whole library's size keeps numbers unique across groups: with 1,000
            // entries, group 3 holds 3000 to 3009.
            const auto number = juce::String(g * numEntries + i);
            group.appendChild(makeIRNode(prefix + number, prefix + number + "-1734000000000.wav"), nullptr);
        }
        root.appendChild(group, nullptr);
    }
    return root;
}

juce::File benchFile()
{
    // Static, so every call in the run gets the same path.
    static const juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    return folder.getFile().getChildFile("IRPool.db");
}

void BM_LibrarySave(benchmark::State& state)
{
    // Built ahead of the loop, so only the save is timed.
    const auto library = makeLibrary(int(state.range(0)));
    const auto file = benchFile();
    for (auto _ : state)
        if (writeLibraryDatabase(library, file).failed())
            state.SkipWithError("save failed");
    state.counters["bytes"] = double(file.getSize());
    state.SetComplexityN(state.range(0));
}

void BM_LibraryLoad(benchmark::State& state)
{
    const auto file = benchFile();
    // Writes its own file, so loading does not depend on the save benchmark having run.
    if (writeLibraryDatabase(makeLibrary(int(state.range(0))), file).failed())
        state.SkipWithError("save failed");
    for (auto _ : state)
    {
        // Destroyed within the iteration, so freeing the tree counts too.
        auto read = readLibraryDatabase(file);
        if (read.problem.isNotEmpty())
            state.SkipWithError(read.problem.toRawUTF8());
        benchmark::DoNotOptimize(read.root);
    }
    state.SetComplexityN(state.range(0));
}
} // namespace

// The three sizes let the library fit time against entry count as linear.
BENCHMARK(BM_LibrarySave)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_LibraryLoad)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK_MAIN();
