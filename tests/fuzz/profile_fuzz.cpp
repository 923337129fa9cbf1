// Profiles (data.ksgd): the file read as at a program start, then what the
// game reads from every record it holds (the progress record, the level
// snapshots), and a profile read whole written out and read back alike.

#include "FuzzSupport.h"

#include "level/GameLoop.h"
#include "shell/ByteStream.h"
#include "shell/LevelSnapshot.h"
#include "shell/Prefs.h"
#include "shell/UserData.h"

#include <memory>
#include <vector>

namespace
{
// The campaign's and free play's level counts the progress is checked against.
constexpr int LEVELS = 50;

bool isSnapshotKey(const WString& key)
{
    return key.rfind(u"TASK_", 0) == 0;
}

// Each record selected in turn (-1: the global one), as the player list and
// the level loop read it.
void readRecords(cPrefs& prefs)
{
    const int kept = prefs.currentUser;
    for (int user = -1; user < static_cast<int>(prefs.users.size()); ++user) {
        prefs.currentUser = user;
        cUserData progress;
        progress.load();
        progress.setLevelCounts(LEVELS, LEVELS);
        for (int m = 0; m < 2; ++m) {
            const cUserData::sColumn& read = progress.getColumn(m);
            Fuzz::check(read.bestLevel >= 1 && read.bestLevel <= LEVELS && read.level >= 1 &&
                            read.level <= read.bestLevel,
                        "the progress read is within the level table");
        }

        std::vector<WString> keys;
        for (const auto& entry : prefs.getSelectedRecord().chunks)
            keys.push_back(entry.first);
        for (const WString& key : keys) {
            if (!isSnapshotKey(key))
                continue;
            std::vector<uint8_t> stored(prefs.getSize(key));
            if (!stored.empty())
                stored.resize(prefs.get(key, stored.data(), static_cast<unsigned>(stored.size())));
            sByteStream payload;
            if (LevelSnapshot::unwrap(stored, payload))
                Fuzz::check(payload.size() + LevelSnapshot::HEADER == stored.size(),
                            "a snapshot's payload is what its header says");
        }
    }
    prefs.currentUser = kept;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::prepare();
    static const bool quick = (cPrefs::setRetries(1, 0), true);
    (void)quick;
    Fuzz::setFile(cPrefs::PROFILE_PATH, data, size);
    Fuzz::run([&] {
        std::vector<uint8_t> written;
        {
            cPrefs prefs(true);
            Fuzz::check(prefs.currentUser >= -1 && prefs.currentUser < static_cast<int>(prefs.users.size()),
                        "the current player is one of the list or none");
            readRecords(prefs);
            if (prefs.hasLoadFailed())
                return;
            written = prefs.buildFile();
        }
        // What a whole profile holds survives a save and a load unchanged.
        Fuzz::setFile(cPrefs::PROFILE_PATH, written.data(), written.size());
        cPrefs again(true);
        Fuzz::check(!again.hasLoadFailed(), "a profile the game wrote reads whole");
        Fuzz::check(again.buildFile() == written, "a profile reads back as it was written");
    });
    return 0;
}
