// A player's progress and trophy records (the profile chunks "GUD_GAME_DATA"
// and "TOPHY_MGR"), read as the menu reads them when the player is chosen:
// the progress with the level tables known, the trophies into a new trophy
// manager and onto the trophy room; then both saved and read again alike.
//
// Input: one byte n, then the progress record (n bytes, or what is left),
// then the trophy record (the rest).

#include "FuzzSupport.h"
#include "GameStage.h"

#include "frontend/MenuLoop.h"
#include "frontend/TrophyScreen.h"
#include "progression/LevelTaskManager.h"
#include "progression/TrophyManager.h"
#include "shell/Prefs.h"
#include "shell/UserData.h"
#include "support/ProfileChunks.h"

#include <algorithm>
#include <vector>

namespace
{
class RecordsStage : public Fuzz::GameStage
{
public:
    void read(const uint8_t* data, size_t size)
    {
        const size_t split = size == 0 ? 0 : std::min<size_t>(data[0], size - 1);
        const uint8_t* gud = data + (size == 0 ? 0 : 1);
        const uint8_t* trophyRecord = gud + split;
        const size_t trophyBytes = size == 0 ? 0 : size - 1 - split;

        // The trophies of the player before are written first, as a switch
        // of players does; the records then replace them.
        delete cGMTrophyManager::getInstance();
        prefs()->set(cUserData::CHUNK_KEY, gud, static_cast<unsigned>(split));
        prefs()->set(cGMTrophyManager::PROFILE_KEY, trophyRecord, static_cast<unsigned>(trophyBytes));

        progress()->load();
        cGMLevelTaskManager* tasks = cGMLevelTaskManager::getInstance();
        Fuzz::check(tasks != nullptr, "the menu has the level tables");
        const int count = tasks->getLevelCount();
        for (int m = 0; m < 2; ++m) {
            const cUserData::sColumn& read = progress()->getColumn(m);
            Fuzz::check(read.bestLevel >= 1 && read.level >= 1 && read.level <= read.bestLevel &&
                            (m != 0 || read.bestLevel <= count),
                        "the progress read is within the level table");
        }
        tasks->getCurrentTask();

        auto* trophies = new cGMTrophyManager(nullptr);
        trophies->checkProgress();
        cTrophyScreen* room = m_loop->getMenuLoop()->getTrophyScreen();
        Fuzz::check(room != nullptr, "the menu has its trophy room");
        for (cTrophy* trophy : room->getTrophies())
            trophy->refresh();

        // What was read is written back and reads again the same.
        progress()->save();
        const std::vector<uint8_t> savedProgress = Fixtures::chunkBytes(*prefs(), cUserData::CHUNK_KEY);
        trophies->save();
        const std::vector<uint8_t> savedTrophies = Fixtures::chunkBytes(*prefs(), cGMTrophyManager::PROFILE_KEY);
        Fuzz::check(savedTrophies.size() == cGMTrophyManager::RECORD_SIZE, "the trophy record is written whole");
        progress()->load();
        progress()->save();
        Fuzz::check(Fixtures::chunkBytes(*prefs(), cUserData::CHUNK_KEY) == savedProgress,
                    "the progress reads back as written");
        trophies->load();
        trophies->save();
        Fuzz::check(Fixtures::chunkBytes(*prefs(), cGMTrophyManager::PROFILE_KEY) == savedTrophies,
                    "the trophies read back as written");
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::GameStage::once<RecordsStage>(false).read(data, size);
    return 0;
}
