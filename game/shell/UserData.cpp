/*
 * Keeps level progress and a purse for each of two game modes, carrying the progress through a
 * binary chunk in the preferences and the balance through a byte stream. Level and money changes
 * act on the mode held in m_mode, so the mode must be chosen first. load() ends in repair(), which
 * setLevelCounts() runs again while a level count was still unknown. Earned, spent and restored
 * money all pass through move(), which keeps the totals per reason in step with the balance.
 */
#include "shell/UserData.h"

#include "core/Convert.h"
#include "shell/ByteStream.h"
#include "shell/GameLog.h"
#include "shell/Prefs.h"

#include <algorithm>
#include <limits>

namespace
{
// COUNT and a number outside the enum both end at "unknown", so the log line in refused() has a
// text for them too.
const char16_t* reasonName(eMoneyReason reason)
{
    switch (reason) {
    case eMoneyReason::SALE:
        return u"sale";
    case eMoneyReason::PURCHASE:
        return u"purchase";
    case eMoneyReason::REWARD:
        return u"reward";
    case eMoneyReason::CHEAT:
        return u"cheat";
    case eMoneyReason::RESTORE:
        return u"restore";
    case eMoneyReason::COUNT:
        break;
    }
    return u"unknown";
}

// RESTORE is left out, so earn() refuses it; a restore reaches the purse through restoreBalance()
// instead.
bool isEarning(eMoneyReason reason)
{
    return reason == eMoneyReason::SALE || reason == eMoneyReason::REWARD || reason == eMoneyReason::CHEAT;
}

// A movement the purse refuses is the caller's mistake, not the player's.
bool refused(int64_t amount, bool fits, eMoneyReason reason, const char16_t* what)
{
    // An amount of 0 passes and moves nothing.
    if (amount >= 0 && fits)
        return false;
    GameLog::write(LOG_ERROR, u"cUserData::" + WString(what) + u" refused: " + Utils::toWString(amount) +
                                  u" for " + reasonName(reason));
    return true;
}
} // namespace

int cUserData::currentMode()
{
    const cUserData* progress = getInstance();
    return progress != nullptr ? progress->m_mode : MODE_CAMPAIGN;
}

int cUserData::currentLevel()
{
    const cUserData* progress = getInstance();
    return progress != nullptr ? progress->m_columns[progress->m_mode].level : 1;
}

int cUserData::currentBalance()
{
    const cUserData* progress = getInstance();
    return progress != nullptr ? int(progress->getBalance()) : 0;
}

cUserData::cUserData() = default;

cUserData::~cUserData() = default;

void cUserData::load()
{
    cPrefs* prefs = cPrefs::getInstance();
    if (prefs == nullptr || !prefs->hasKey(CHUNK_KEY)) {
        // Resetting here keeps the levels of a profile loaded before from showing up in a new
        // player's game.
        for (sColumn& column : m_columns)
            column = sColumn();
        return;
    }
    sByteStream in;
    in.bytes.resize(prefs->getSize(CHUNK_KEY));
    // The second resize cuts the buffer to the count that get() reports, so the reader ends where
    // the data ends.
    in.bytes.resize(prefs->get(CHUNK_KEY, in.bytes.data(), in.size()));

    uint32_t magic = 0;
    in.readValue(magic);
    if (magic != MAGIC) {
        // No column has been touched yet, so a wrong header leaves the progress as it was before
        // the call.
        GameLog::write(LOG_ERROR, u"GUD data : header error");
        return;
    }
    for (sColumn& column : m_columns) {
        column = sColumn();
        in.readValue(column.cutscene);
        in.readValue(column.level);
        in.readValue(column.bestLevel);
    }
    // A wrong end marker is logged but does not discard the columns; they still go through
    // repair().
    int32_t end = 0;
    if (!in.readWhole(end) || end != 0)
        GameLog::write(LOG_ERROR, u"GUD data : end data error");
    repair();
}

void cUserData::setLevelCounts(int campaign, int freeplay)
{
    m_levelCount[MODE_CAMPAIGN] = campaign;
    m_levelCount[MODE_FREE_PLAY] = freeplay;
    if (m_unchecked)
        repair();
}

// Works on both modes. While one of the counts is unknown, m_unchecked stays set and the next
// setLevelCounts() checks again.
void cUserData::repair()
{
    m_unchecked = false;
    for (int m = 0; m < MODE_COUNT; ++m) {
        if (m_levelCount[m] <= 0)
            m_unchecked = true;
        const int last = m_levelCount[m] > 0 ? m_levelCount[m] : std::numeric_limits<int>::max();
        sColumn& column = m_columns[m];
        // The best level is clamped first because it then bounds the level. With 30 levels, a
        // record of level 50 and best 40 becomes 30 and 30; level 12 with best 8 becomes 8 and 8.
        const int best = std::clamp(column.bestLevel, 1, last);
        const int current = std::clamp(column.level, 1, best);
        if (best == column.bestLevel && current == column.level)
            continue;
        GameLog::write(LOG_WARNING, u"GUD data : mode " + Utils::toWString(m) + u" level " +
                                        Utils::toWString(column.level) + u" and best level " +
                                        Utils::toWString(column.bestLevel) + u" repaired to " +
                                        Utils::toWString(current) + u" and " + Utils::toWString(best));
        column.level = current;
        column.bestLevel = best;
    }
}

void cUserData::save()
{
    cPrefs* prefs = cPrefs::getInstance();
    if (prefs == nullptr)
        return;
    sByteStream out;
    out.writeValue(MAGIC);
    for (const sColumn& column : m_columns) {
        out.writeValue(int32_t(column.cutscene));
        out.writeValue(int32_t(column.level));
        out.writeValue(int32_t(column.bestLevel));
    }
    out.writeValue(int32_t(0));
    prefs->set(CHUNK_KEY, out.data(), out.size());
}

void cUserData::setMode(int mode)
{
    m_mode = mode == MODE_FREE_PLAY ? MODE_FREE_PLAY : MODE_CAMPAIGN;
}

// Going back keeps the best: with best 7, setLevel(3) leaves 7, while setLevel(9) raises it to 9.
void cUserData::setLevel(int value)
{
    sColumn& column = m_columns[m_mode];
    column.level = value;
    column.bestLevel = std::max(column.bestLevel, value);
}

void cUserData::earn(int64_t amount, eMoneyReason reason)
{
    if (refused(amount, isEarning(reason), reason, u"earn"))
        return;
    sMoney balance = getBalance();
    balance += amount;
    move(balance, reason);
}

bool cUserData::spend(int64_t amount, eMoneyReason reason)
{
    if (refused(amount, reason == eMoneyReason::PURCHASE, reason, u"spend"))
        return false;
    // More than the player has is refused like the shop's button refuses it:
    // a player's limit, not a mistake to log.
    if (amount > int64_t(getBalance()))
        return false;
    sMoney balance = getBalance();
    balance -= amount;
    move(balance, reason);
    return true;
}

int64_t cUserData::getMoved(eMoneyReason reason) const
{
    const int index = int(reason);
    return index >= 0 && index < int(eMoneyReason::COUNT) ? m_moved[index] : 0;
}

// The difference must be taken before m_money is overwritten. It records the real change:
// restoring 150 over a balance of 200 adds -50 under RESTORE.
void cUserData::move(sMoney balance, eMoneyReason reason)
{
    const int index = int(reason);
    if (index >= 0 && index < int(eMoneyReason::COUNT))
        m_moved[index] += int64_t(balance) - int64_t(getBalance());
    m_money[m_mode] = balance;
}

void cUserData::saveBalance(sByteStream& out) const
{
    out.writeValue(int32_t(getBalance()));
}

void cUserData::restoreBalance(sByteStream& in)
{
    int32_t value = getBalance();
    in.readValue(value);
    restoreBalance(value);
}

void cUserData::restoreBalance(int value)
{
    move(sMoney(value), eMoneyReason::RESTORE);
}
