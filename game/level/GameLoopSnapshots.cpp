// The level snapshots in the player's profile: a blob taken when a level

#include "hud/ConfirmPanel.h"
#include "hud/EscPanel.h"
#include "hud/FailPanel.h"
#include "hud/LevelEffects.h"
#include "hud/Message.h"
#include "hud/NotifyPanel.h"
#include "hud/ShopPanel.h"
#include "hud/StartPanel.h"
#include "hud/StatusPanel.h"
#include "hud/SunPanel.h"
#include "hud/TaskRequestPanel.h"
#include "hud/TrophyPanel.h"
#include "hud/WinPanel.h"
// starts, when it is won and when it is left half-way, and the choice of
// which one a level loads.

#include "workers/AI.h"
#include "level/GameLoop.h"

#include "core/Convert.h"
#include "core/LogManager.h"
#include "core/Utils.h"
#include "progression/LevelTaskManager.h"
#include "progression/SkillManager.h"
#include "progression/TrophyManager.h"
#include "progression/TutorialManager.h"
#include "shell/ByteStream.h"
#include "shell/GameLog.h"
#include "shell/LevelSnapshot.h"
#include "level/GeneralLoop.h"
#include "shell/Prefs.h"
#include "shell/SerializationManager.h"
#include "shell/UserData.h"
#include "level/LevelWorld.h"
#include "world/Overlay.h"
#include "world/Terrain.h"
#include "world/UpgradeManager.h"

#include <algorithm>

namespace
{
void savePrefs()
{
    if (cPrefs* prefs = cPrefs::getInstance())
        prefs->save();
}

} // namespace

WString cGMGameLoop::startKey(int level)
{
    const char16_t* prefix = cUserData::isFreePlay() ? u"TASK_START_F_" : u"TASK_START_";
    return prefix + Utils::toWString(static_cast<unsigned>(level));
}

WString cGMGameLoop::endKey(int level)
{
    return (cUserData::isFreePlay() ? u"TASK_END_F_" : u"TASK_END_") + Utils::toWString(static_cast<unsigned>(level));
}

WString cGMGameLoop::currentKey()
{
    return LevelSnapshot::keptDayKey(cUserData::isFreePlay());
}

WString cGMGameLoop::lastLevelKey()
{
    return cUserData::isFreePlay() ? u"last_task_num_f" : u"last_task_num";
}

void cGMGameLoop::writeSnapshot(const WString& key, int32_t level)
{
    sByteStream blob;
    blob.writeValue(level);
    if (const cUserData* purse = cUserData::getInstance())
        purse->saveBalance(blob);
    else
        blob.writeValue(int32_t(0));
    m_upgrade_manager->save(blob);
    SerializationManager::save(blob);
    if (const cSkillManager* skills = cSkillManager::getInstance())
        skills->save(blob);
    if (const cGMTutorialManager* tutorial = cGMTutorialManager::getInstance())
        tutorial->save(blob);
    blob.writeValue(static_cast<int32_t>(m_overlay->getPhase()));
    blob.writeValue(m_overlay->getTime());
    m_panels.shop->saveSeenProducts(blob);
    blob.writeValue(static_cast<int32_t>(m_terrain->getZoomIndex()));
    m_task_manager->runningGoal().save(blob);

    if (const cGMTrophyManager* trophies = cGMTrophyManager::getInstance())
        trophies->save();
    const std::vector<uint8_t> stored = LevelSnapshot::wrap(blob);
    if (cPrefs* prefs = cPrefs::getInstance())
        prefs->set(key, stored.data(), static_cast<unsigned>(stored.size()));
}

void cGMGameLoop::storeLevelStart()
{
    writeSnapshot(startKey(level()), level());
    // A day started afresh is the day last played now: a kept day of an
    // earlier one is no longer where Continue goes, and while it stays it
    // would still name its level as the last played.
    if (cPrefs* prefs = cPrefs::getInstance(); prefs != nullptr && prefs->hasKey(currentKey()))
        prefs->removeKey(currentKey());
    savePrefs();
}

void cGMGameLoop::storeLevelEnd()
{
    const int32_t current = level();
    writeSnapshot(endKey(current), current);
    if (current == bestLevel())
        writeSnapshot(startKey(current + 1), current + 1);
    savePrefs();
}

void cGMGameLoop::storeCurrent()
{
    writeSnapshot(currentKey(), level());
    savePrefs();
    if (cGeneralLoop* top = cGeneralLoop::getInstance())
        top->setContinueGame(true);
}

void cGMGameLoop::storeOnClose()
{
    if (m_leaving)
        return;
    // Closed between the end of play and the end of its panels, a level
    // keeps what the panels would have recorded: the reward, the end
    // snapshots, the trophies and the win run.
    recordLevelEnd(STATE_TROPHIES);
    if (m_result == RESULT_WON)
        advanceAfterWin();
    if (isTutorialLevel())
        return;
    // A decided level is never resumed as it stands: it would win again and
    // pay again, or fail again at once with no time left. A won one goes on
    // with the next level's goal on the farm it leaves; a failed one, or the
    // end of the table, starts from its start snapshot, so an older current
    // snapshot goes too.
    const bool resumable = m_result == RESULT_NONE || (m_result == RESULT_WON && !m_game_completed && !m_survey_next);
    if (resumable) {
        storeCurrent();
        return;
    }
    if (cPrefs* prefs = cPrefs::getInstance(); prefs != nullptr && prefs->hasKey(currentKey())) {
        prefs->removeKey(currentKey());
        prefs->save();
    }
}

bool cGMGameLoop::readStoredBlob(const WString& key, sByteStream& payload)
{
    cPrefs* prefs = cPrefs::getInstance();
    if (prefs == nullptr || !prefs->hasKey(key))
        return false;
    if (LevelSnapshot::read(*prefs, key, m_task_manager->getLevelCount(), payload))
        return true;
    GameLog::write(LOG_WARNING, u"cGMGameLoop::readSnapshot: damaged save in key: " + key + u"; ignored");
    return false;
}

void cGMGameLoop::loadLevelStart()
{
    bool loadGoal = false;
    WString key;
    bool found = false;
    sByteStream probe;

    if (cGeneralLoop* top = cGeneralLoop::getInstance(); top != nullptr && top->isContinueGame() && !isTutorialLevel()) {
        // The kept day is the truth of where the player stopped: the map
        // chose its level, whatever the profile's text of the last level
        // played says (a damaged one must not throw the day away). Another
        // level than the kept day's starts from its own start.
        int32_t blobLevel = 0;
        if (readStoredBlob(currentKey(), probe) && probe.readWhole(blobLevel) && blobLevel == level()) {
            key = currentKey();
            found = true;
            loadGoal = true;
        }
    }
    // Only the kept day itself goes on: a day that starts afresh instead
    // says it is new, and its start is stored as any other's.
    if (cGeneralLoop* top = cGeneralLoop::getInstance(); top != nullptr && top->isContinueGame() && !found)
        top->setContinueGame(false);

    int32_t endLevelTaken = 0;
    if (!found) {
        const int32_t current = level();
        key = startKey(current);
        if (!readStoredBlob(key, probe)) {
            GameLog::write(LOG_WARNING, u"Corrupted save for level: " + Utils::toWString(current) + u" in key: " + key);
            GameLog::write(LOG_WARNING, u"Find previous correct save...");
            bool fallback = false;
            // Only levels of the table can have snapshots.
            const int32_t below = std::clamp(current, 1, m_task_manager->getLevelCount() + 1) - 1;
            for (int32_t m = below; m >= 1 && !fallback; --m) {
                if (readStoredBlob(endKey(m), probe)) {
                    key = endKey(m);
                    endLevelTaken = m;
                    fallback = true;
                } else if (readStoredBlob(startKey(m), probe)) {
                    key = startKey(m);
                    fallback = true;
                }
                if (fallback) {
                    if (cUserData* data = cUserData::getInstance())
                        data->setLevel(m);
                }
            }
            if (!fallback) {
                if (cUserData* data = cUserData::getInstance())
                    data->setLevel(1);
                world().placeStartObjects();
                m_task_manager->getCurrentTask();
                return;
            }
        }
    }

    // An end snapshot stands for the start of the level after it: that
    // level's goal starts fresh, the won goal is not played again.
    if (!readSnapshot(key, loadGoal && endLevelTaken == 0))
        return;
    if (endLevelTaken != 0) {
        if (endLevelTaken + 1 <= m_task_manager->getLevelCount()) {
            if (cUserData* data = cUserData::getInstance())
                data->setLevel(endLevelTaken + 1);
        }
        m_task_manager->getCurrentTask();
    }
}

bool cGMGameLoop::readSnapshot(const WString& key, bool loadGoal)
{
    // The farm read next brings its own reservations (or none).
    cGMAI::clearShared();
    sByteStream blob;
    if (!readStoredBlob(key, blob)) {
        world().placeStartObjects();
        m_task_manager->getCurrentTask();
        return false;
    }

    cUserData* data = cUserData::getInstance();
    int32_t value = 0;
    blob.readValue(value);
    if (data != nullptr) {
        data->setLevel(value);
        data->restoreBalance(blob);
    } else {
        blob.readValue(value);
    }
    m_upgrade_manager->load(blob);
    if (!SerializationManager::load(blob)) {
        GameLog::write(LOG_WARNING, u"cGMGameLoop::readSnapshot: the objects of key " + key +
                                        u" cannot be read; the level starts with its start objects");
        SerializationManager::clear();
        world().placeStartObjects();
        m_task_manager->getCurrentTask();
        return false;
    }
    if (cSkillManager* skills = cSkillManager::getInstance())
        skills->load(blob);
    if (cGMTutorialManager* tutorial = cGMTutorialManager::getInstance())
        tutorial->load(blob);
    int32_t phase = m_overlay->getPhase();
    float time = m_overlay->getTime();
    blob.readValue(phase);
    blob.readValue(time);
    m_overlay->restore(phase, time);
    m_panels.shop->loadSeenProducts(blob);
    int32_t zoom = static_cast<int32_t>(m_terrain->getZoomIndex());
    blob.readValue(zoom);
    if (zoom >= 0)
        m_terrain->setZoomIndex(static_cast<uint32_t>(zoom));
    m_task_manager->getCurrentTask();
    if (loadGoal)
        m_task_manager->runningGoal().load(blob);
    world().rebuildAfterLoad();
    SerializationManager::resolveLinks();
    return true;
}

void cGMGameLoop::replay()
{
    if (level() != 1 && !m_last_level) {
        if (cUserData* data = cUserData::getInstance())
            data->setLevel(level() - 1);
    }
    leaveLevel();
}
