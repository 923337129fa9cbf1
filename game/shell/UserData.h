#pragma once

#include "core/Singleton.h"
#include "shell/Money.h"

#include <cstdint>

struct sByteStream;

// Why the purse moves. Sales, rewards and cheats earn; purchases spend; a
// restore puts back the balance a level snapshot kept.
enum class eMoneyReason : int
{
    SALE,
    PURCHASE,
    REWARD,
    CHEAT,
    RESTORE,
    COUNT,
};

// The one owner of the current player's progress in the two game modes (0
// normal game, 1 free play): the mode being played, the cutscene due next,
// the purse, the level being played and the best level reached. Everything
// but the purse and the mode is kept in the selected profile record as the
// binary chunk "GUD_GAME_DATA" (32 bytes, little-endian): u32 0x47554448,
// then per mode 0 and 1 the cutscene, level and best level (i32 each), then
// an i32 end marker 0. The purse travels in the level snapshot, written and
// read here (saveBalance, restoreBalance).
//
// The program makes one for its lifetime. The static readers answer without
// one too, as for a new player on the campaign's first day with an empty
// purse: that is what a field, a goal or a lesson sees before any player is
// chosen.
class cUserData : public cSingleton<cUserData>
{
public:
    static constexpr uint32_t MAGIC = 0x47554448;
    static constexpr const char16_t* CHUNK_KEY = u"GUD_GAME_DATA";

    // The two game modes; each has its own progress and purse.
    enum eMode : int
    {
        MODE_CAMPAIGN = 0,
        MODE_FREE_PLAY = 1,
        MODE_COUNT = 2,
    };

    // The values of one mode, as the chunk keeps them.
    struct sColumn
    {
        int cutscene = 1;
        int level = 1;
        int bestLevel = 1;
    };

    // ---- What everyone reads (the current player's, or a new player's).

    // The mode being played.
    static int currentMode();
    static bool isFreePlay() { return currentMode() == MODE_FREE_PLAY; }
    // The level being played in the current mode: 1 without a player.
    static int currentLevel();
    // The money in the current mode's purse: 0 without a player.
    static int currentBalance();

    // Registers the singleton; the values start at their defaults.
    cUserData();
    ~cUserData() override;

    // Fills the progress from the selected profile record: a record without
    // the chunk (a new player) starts both modes at 1; purse and mode stay.
    void load();
    // Stores the progress chunk in the selected profile record; the caller
    // then saves the profile.
    void save();

    // Selects the mode; anything but free play selects the campaign.
    void setMode(int mode);
    int getMode() const { return m_mode; }
    // Sets the current mode's level and raises its best level to at least it.
    void setLevel(int value);
    int getBestLevel() const { return m_columns[m_mode].bestLevel; }
    int getCutscene() const { return m_columns[m_mode].cutscene; }
    void setCutscene(int value) { m_columns[m_mode].cutscene = value; }
    // Both modes' values, for whoever shows or checks them side by side.
    const sColumn& getColumn(int mode) const { return m_columns[mode == MODE_FREE_PLAY ? mode : MODE_CAMPAIGN]; }
    // The number of levels in each mode's level table (0: not known), given
    // by whoever read the tables. A record read before they were known is
    // checked against them now.
    void setLevelCounts(int campaign, int freeplay);

    // ---- The current mode's purse.

    sMoney getBalance() const { return m_money[m_mode]; }
    // Adds money earned by a sale, a reward or a cheat (saturating at the
    // top); an amount below 0 or a reason that spends is refused and logged.
    void earn(int64_t amount, eMoneyReason reason);
    // Takes money for a purchase; refused (false, nothing taken) beyond the
    // balance, as the shop is, and for an amount below 0 or a reason that
    // earns.
    bool spend(int64_t amount, eMoneyReason reason);
    // What moved the purses (both modes together) under each reason since
    // this owner was made, signed: a restore counts the difference it made.
    int64_t getMoved(eMoneyReason reason) const;

    // The purse's part of a level snapshot: the balance as an i32.
    void saveBalance(sByteStream& out) const;
    // Puts back the balance a snapshot kept; a snapshot cut short keeps the
    // bytes it lacks from the balance held now.
    void restoreBalance(sByteStream& in);
    // Puts back a balance kept elsewhere (a test's or a tool's start).
    void restoreBalance(int value);

private:
    // A record is outside input: a damaged level would send the level loop
    // searching through a billion levels. The best level stays within the
    // mode's table (at least 1 while the table is not known) and the level
    // at most the best one (every level set raises the best); a repair is
    // logged.
    void repair();
    void move(sMoney balance, eMoneyReason reason);

    int m_mode = MODE_CAMPAIGN;
    sColumn m_columns[MODE_COUNT];
    sMoney m_money[MODE_COUNT] = {sMoney(200), sMoney(200)};
    int64_t m_moved[int(eMoneyReason::COUNT)] = {};

    int m_levelCount[MODE_COUNT] = {0, 0};
    // The values come from a record not yet checked against known tables.
    bool m_unchecked = false;
};
