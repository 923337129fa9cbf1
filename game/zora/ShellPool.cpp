/*
 * Keeps a limited number of shells in play on the beach, with one limit for day and one for night.
 * process and onShellGone compare the count of active shells with the limit and call spawnNext,
 * which restarts an idle one. The count includes shells still waiting to appear. Shells are built
 * by addShell, from the config or a saved record, and report back through their gone event. Pools
 * register themselves, so that the tutorial can search them all.
 */
#include "zora/ShellPool.h"

#include "core/Convert.h"
#include "core/Delegate.h"
#include "shell/RandomElementSelector.h"
#include "core/UIni.h"
#include "shell/GameLog.h"
#include "shell/PictureHL.h"
#include "world/ObjectManager.h"
#include "world/Overlay.h"
#include "world/Terrain.h"
#include "zora/FarmIni.h"
#include "shell/Switch.h"

#include <algorithm>
#include <cmath>

namespace
{
std::set<cGMShellPool*>& registry()
{
    static std::set<cGMShellPool*> pools;
    return pools;
}

// Bytes of one shell's part of the pool's record.
constexpr uint32_t SHELL_RECORD_SIZE = 8 + 4 + 1 + 1 + 4 + 4 + 4 + 4;
} // namespace

cGMShellPool::cGMShellPool(UI::cPanel* parent) : iGMTerrainObject(parent)
{
    pinToTerrain(parent);
    m_picture = new cPictureHL(this);
    pinChild(m_picture, true);
    m_picture->hide();
    registry().insert(this);
    Shell::switchOn(this);
}

cGMShellPool::~cGMShellPool()
{
    Shell::switchOff(this);
    registry().erase(this);
    // The shells belong to the object manager; those the pool built without
    // one are its own.
    if (cGMObjectManager::getInstance() == nullptr)
        clearShells();
    m_shells.clear();
    unpinFromTerrain();
}

const std::set<cGMShellPool*>& cGMShellPool::getPools()
{
    return registry();
}

void cGMShellPool::clearShells()
{
    for (cGMShell* shell : m_shells) {
        cGMObjectManager* objects = cGMObjectManager::getInstance();
        // Shells the object manager holds are left for it to delete; the pool only forgets them.
        if (objects == nullptr || !objects->contains(shell))
            delete shell;
    }
    m_shells.clear();
}

cGMShell* cGMShellPool::addShell(const Vector2& position)
{
    UI::cPanel* terrain = cGMTerrain::getInstance();
    auto* shell = new cGMShell(terrain != nullptr ? terrain : dynamic_cast<UI::cPanel*>(getParent()));
    shell->setPosition(position);
    if (cGMObjectManager* objects = cGMObjectManager::getInstance())
        objects->addObject(shell);
    m_shells.push_back(shell);
    // This link keeps the count right: a shell that vanishes calls onShellGone, which lowers
    // m_active.
    shell->getGoneEvent().add(new MethodDelegate0<cGMShellPool, void>(this, &cGMShellPool::onShellGone));
    return shell;
}

void cGMShellPool::loadUIni(iUIni* ini, const WString& section)
{
    // The registry's default section makes a pool without shells.
    if (ini == nullptr || section.empty() || section == u"FAKE")
        return;
    if (!m_shells.empty()) {
        GameLog::write(LOG_WARNING, u"cGMShellPool: section " + section + u" loaded into a pool that has shells");
        return;
    }
    m_can_live_day = static_cast<uint32_t>(std::max(0, FarmIni::getInt(ini, section, u"can_live_day", 0)));
    m_can_live_night = static_cast<uint32_t>(std::max(0, FarmIni::getInt(ini, section, u"can_live_night", 0)));
    m_mirror_x = FarmIni::getFlag(ini, section, u"mirror_x", false);
    m_mirror_y = FarmIni::getFlag(ini, section, u"mirror_y", false);
    int32_t total = FarmIni::getInt(ini, section, u"total", 0);
    if (total < 0 || uint32_t(total) > MAX_SHELLS) {
        GameLog::write(LOG_ERROR, ini->getName() + u" [" + section + u"] total: " + Utils::toWString(total) +
                                      u" is outside 0.." + Utils::toWString(MAX_SHELLS));
        // The clamped total is still built: -3 becomes 0 and gives no shells, while a number above
        // the maximum gives the maximum.
        total = std::clamp<int32_t>(total, 0, int32_t(MAX_SHELLS));
    }
    // The day limit holds until process can ask the overlay whether it is night.
    m_limit = static_cast<int32_t>(m_can_live_day);
    for (int32_t i = 1; i <= total; ++i) {
        const Vector2 position =
            FarmIni::getPair(ini, section, u"pos_on_beach_" + Utils::toWString(i), Vector2(0.0f, 0.0f));
        cGMShell* shell = addShell(position);
        shell->setMirror(m_mirror_x, 1);
        shell->setMirror(m_mirror_y, 2);
    }
}

bool cGMShellPool::testHover(const Vector2& terrainPoint)
{
    (void)terrainPoint;
    setHover(false, false);
    return false;
}

bool cGMShellPool::spawnNext()
{
    // m_spawn_index walks the list in rounds: idle shells are started in turn, and at the end the
    // list is shuffled and searched once more from the start. If that finds none either, every
    // shell is busy, or there are none, and the result is false. The index stays on the started
    // shell, which is no longer idle, so the next call steps past it.
    auto skipBusy = [this] {
        while (m_spawn_index < m_shells.size() && !m_shells[m_spawn_index]->isIdle())
            ++m_spawn_index;
    };
    skipBusy();
    if (m_spawn_index >= m_shells.size()) {
        shuffleElements(m_shells);
        m_spawn_index = 0;
        skipBusy();
    }
    if (m_spawn_index >= m_shells.size())
        return false;
    m_shells[m_spawn_index]->startRespawn();
    ++m_active;
    return true;
}

void cGMShellPool::process()
{
    iGMTerrainObject::process();
    if (const cGMOverlay* overlay = cGMOverlay::getInstance())
        m_limit = static_cast<int32_t>(overlay->isNight() ? m_can_live_night : m_can_live_day);
    // A false from spawnNext ends the loop when the limit is higher than the number of shells.
    while (m_active < m_limit && spawnNext()) {
    }
}

void cGMShellPool::onShellGone()
{
    --m_active;
    // After the limit drops, say from 5 to 2, departures that leave 4, 3 and 2 active are not
    // replaced; the one that leaves 1 is.
    if (m_active < m_limit)
        spawnNext();
}

cGMShell* cGMShellPool::findTutorialShell()
{
    // The set orders pools by address and shuffling reorders their lists, so which matching shell
    // comes back is not fixed. Without a match the second pass takes the front shell of a pool
    // that has one.
    for (cGMShellPool* pool : registry())
        for (cGMShell* shell : pool->m_shells) {
            const Vector2 position = shell->getPosition();
            if (position.x > 800.0f && position.y < 500.0f)
                return shell;
        }
    for (cGMShellPool* pool : registry())
        if (!pool->m_shells.empty())
            return pool->m_shells.front();
    return nullptr;
}

void cGMShellPool::save(sSerializationRecord& record)
{
    sByteStream& out = record.data;
    out.writeValue(m_spawn_index);
    out.writeValue(m_active);
    out.writeValue(m_limit);
    out.writeValue(m_can_live_day);
    out.writeValue(m_can_live_night);
    out.writeValue(static_cast<uint32_t>(m_shells.size()));
    // Shells are written in their current shuffled order, which keeps the saved m_spawn_index
    // meaningful after loading.
    for (cGMShell* shell : m_shells)
        shell->writeRecord(out);
}

void cGMShellPool::load(sSerializationRecord& record)
{
    sByteStream& in = record.data;
    uint32_t spawnIndex = 0;
    int32_t active = 0;
    int32_t limit = 0;
    uint32_t day = 0;
    uint32_t night = 0;
    uint32_t count = 0;
    if (!in.readWhole(spawnIndex) || !in.readWhole(active) || !in.readWhole(limit) || !in.readWhole(day) ||
        !in.readWhole(night) || !in.readWhole(count)) {
        GameLog::write(LOG_WARNING, u"cGMShellPool::load: the record is short; the pool stays empty");
        return;
    }
    // A count the record cannot hold, or beyond what any beach has, builds
    // only the shells whose records are there.
    const uint32_t fits = in.left() / SHELL_RECORD_SIZE;
    // With 95 bytes left, fits is 95 / 30 = 3, so a claim of 10 shells is cut to 3 and no
    // readRecord below runs short.
    if (count > fits || count > MAX_SHELLS) {
        GameLog::write(LOG_WARNING, u"cGMShellPool::load: " + Utils::toWString(count) +
                                        u" shells claimed, the record holds " + Utils::toWString(fits));
        count = std::min(fits, MAX_SHELLS);
    }
    // A pool that already has shells keeps them and its limits; the record is then ignored.
    if (!m_shells.empty())
        return;
    m_can_live_day = day;
    m_can_live_night = night;
    m_limit = std::max(0, limit);
    for (uint32_t i = 0; i < count; ++i) {
        cGMShell* shell = addShell(Vector2(0.0f, 0.0f));
        shell->readRecord(in);
    }
    // The index may equal the size, which spawnNext takes as the end of a round.
    m_spawn_index = std::min<uint32_t>(spawnIndex, static_cast<uint32_t>(m_shells.size()));
    // The shells out on the beach, whatever the record claims.
    m_active = 0;
    // Waiting shells count too, to match spawnNext, which raises m_active as soon as the wait
    // begins.
    for (cGMShell* shell : m_shells)
        if (!shell->isIdle())
            ++m_active;
    (void)active;
}
