// Player profile benchmarks: a profile of 20 players, each holding a 256 KiB
// level blob and a few small values, saved (through the synced temporary
// file and the rename) and loaded (read, checked and parsed). The user
// folder lies in a private temporary folder, removed at exit.

#include "BenchFolders.h"
#include "core/FileManager.h"
#include "platform/Files.h"
#include "shell/Prefs.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
const int PLAYERS = 20;
const size_t BLOB_SIZE = 256 * 1024;

class Folders
{
public:
    Folders()
    {
        root = Bench::makeFolders(u"Bench");
        files = std::make_unique<cFileManager>(u"arf", u"Data", ANSI::fromUTF8(root + "/prog"));
    }
    ~Folders()
    {
        files.reset();
        Platform::removeTree(root);
    }

    std::string root;
    std::unique_ptr<cFileManager> files;
};

Folders& folders()
{
    static Folders instance;
    return instance;
}

// The profile of 20 players, saved once.
void fill(cPrefs& prefs)
{
    prefs.users.clear();
    std::vector<uint8_t> blob(BLOB_SIZE);
    for (size_t i = 0; i < blob.size(); ++i)
        blob[i] = uint8_t(i * 131 + 17);
    for (int p = 0; p < PLAYERS; ++p) {
        prefs.currentUser = prefs.addUser(u"Player " + ANSI::fromUTF8(std::to_string(p)));
        blob[0] = uint8_t(p);
        prefs.set(u"TASK_CURRENT", blob.data(), unsigned(blob.size()));
        for (int level = 1; level <= 30; ++level) {
            const WString n = ANSI::fromUTF8(std::to_string(level));
            const uint8_t result[2] = {1, uint8_t(level % 2)};
            prefs.set(u"TASK_" + n, result, 2);
            prefs.set(u"SHOP_NEW_ITEM_" + n, u"");
        }
        prefs.set(u"last_task_num", u"12");
    }
}

void BM_SaveProfile(benchmark::State& state)
{
    folders();
    cPrefs prefs(true);
    fill(prefs);
    for (auto _ : state)
        if (!prefs.save())
            state.SkipWithError("save failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(prefs.buildFile().size()));
}
BENCHMARK(BM_SaveProfile)->Unit(benchmark::kMillisecond);

void BM_LoadProfile(benchmark::State& state)
{
    folders();
    {
        cPrefs prefs(true);
        fill(prefs);
        if (!prefs.save())
            state.SkipWithError("save failed");
    }
    size_t players = 0;
    for (auto _ : state) {
        cPrefs prefs(true);
        players = prefs.users.size();
        if (prefs.hasLoadFailed())
            state.SkipWithError("load failed");
    }
    state.counters["players"] = double(players);
}
BENCHMARK(BM_LoadProfile)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
