#pragma once

#include "core/Singleton.h"
#include "shell/Money.h"

#include <cstdint>

// The current player's progress in the two game modes (0 normal game, 1 free
// play): the cutscene due next, the money, the level being played and the
// best level reached. Everything but the money and the mode is kept in the
// selected profile record as the binary chunk "GUD_GAME_DATA" (32 bytes,
// little-endian): u32 0x47554448, then per mode 0 and 1 the cutscene, level
// and best level (i32 each), then an i32 end marker 0. The money travels in
// the level save blob.
class cUserData : public cSingleton<cUserData>
{
public:
    static constexpr uint32_t MAGIC = 0x47554448;
    static constexpr const char16_t* CHUNK_KEY = u"GUD_GAME_DATA";

    // Registers the singleton; the values start at their defaults.
    cUserData();
    ~cUserData() override;

    // Fills the progress from the selected profile record: a record without
    // the chunk (a new player) starts both modes at 1; money and mode stay.
    void load();
    // Stores the progress chunk in the selected profile record; the caller
    // then saves the profile.
    void save();
    // Sets the current mode's level and raises its best level to at least it.
    void setLevel(int value);
    // The number of levels in each mode's level table (0: not known), given
    // by whoever read the tables. A record read before they were known is
    // checked against them now.
    void setLevelCounts(int campaign, int freeplay);

    // The two game modes; each has its own column of the arrays below.
    enum eMode : int
    {
        MODE_CAMPAIGN = 0,
        MODE_FREE_PLAY = 1,
        MODE_COUNT = 2,
    };

    // The selected mode. Every user reads and writes its column.
    int mode = MODE_CAMPAIGN;
    // The column of the selected mode (the campaign's for a mode that is
    // neither).
    int modeColumn() const { return mode == MODE_FREE_PLAY ? MODE_FREE_PLAY : MODE_CAMPAIGN; }
    int cutscene[MODE_COUNT] = {1, 1};
    sMoney money[MODE_COUNT] = {sMoney(200), sMoney(200)};
    int level[MODE_COUNT] = {1, 1};
    int bestLevel[MODE_COUNT] = {1, 1};

private:
    // A record is outside input: a damaged level would send the level loop
    // searching through a billion levels. The best level stays within the
    // mode's table (at least 1 while the table is not known) and the level
    // at most the best one (every level set raises the best); a repair is
    // logged.
    void repair();

    int m_levelCount[MODE_COUNT] = {0, 0};
    // The values come from a record not yet checked against known tables.
    bool m_unchecked = false;
};
