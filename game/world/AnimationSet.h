#pragma once

// The directional sprite animations of one figure (a worker, an animal, a
// bird...): a list of entries, one per state the owner defines (standing,
// walking, working...), each with up to eight sides. The owner picks the
// entry and the facing; the set shows the matching side's animation on the
// figure's picture, mirrored and placed as configured, and runs it each frame,
// optionally in bursts (some cycles, then a pause).

#include "core/Vector2.h"
#include "core/WString.h"
#include "ui/Animation.h"

#include <cstdint>
#include <vector>

class iUIni;

namespace UI
{
class cPicture;
}

class cAnimationSet
{
public:
    // How many drawings an entry has for the directions a figure can face.
    enum eDirectionMode : int32_t
    {
        MODE_SINGLE = 0,    // side 0 for every direction
        MODE_TWO_WAY = 1,   // 0 right, 1 left
        MODE_FOUR_WAY = 2,  // 0 up-right, 1 down-right, 2 down-left, 3 up-left
        MODE_EIGHT_WAY = 3, // 0 up, 1 up-right, 2 right, 3 down-right, 4 down,
                            // 5 down-left, 6 left, 7 up-left ("up" is towards
                            // the top of the screen)
    };

    static constexpr int SIDE_COUNT = 8;

    // The animation of one side.
    struct sAnim : public UI::sAnimation
    {
        bool mirrorX = false; // upside down (transform flag 1)
        bool mirrorY = false; // left to right (transform flag 2)
        Vector2 offset{0.0f, 0.0f};     // the picture's place relative to the figure
        Vector2 itemOffset{0.0f, 0.0f}; // where the figure's carried items go
        Vector2 animDelay{0.0f, 0.0f};  // pause between bursts: minimum, maximum seconds
        uint32_t countCycles[2] = {0, 0}; // cycles per burst: minimum, maximum; a maximum of 0: no bursts
        float pauseLeft = 0.0f;
        uint32_t cyclesLeft = 0;

        // The animation keys, then "mirror_x", "mirror_y", "anim_delay",
        // "count_cycles", "offset" and "item_offset". A missing key or one
        // that does not parse leaves its value.
        void loadUIni(iUIni* ini, const WString& section) override;
    };

    struct sEntry
    {
        sAnim sides[SIDE_COUNT];
        int32_t mode = MODE_SINGLE;
    };

    // Binds the set to the figure's picture, which the set does not own.
    explicit cAnimationSet(UI::cPicture* picture);

    // Grows the entries to hold index, stores the mode and loads the entry's
    // sides from the section. A mode outside 0..3 loads nothing more.
    void loadAnimation(iUIni* ini, uint32_t index, int32_t mode, const WString& section);
    // The side loaders; an owner that sets an entry's mode itself calls them
    // on the entry (see entryAt).
    static void loadTwoWay(sEntry& entry, iUIni* ini, const WString& section);
    static void loadFourWay(sEntry& entry, iUIni* ini, const WString& section);
    static void loadEightWay(sEntry& entry, iUIni* ini, const WString& section);

    // The entry at index, added (with default ones before it) when missing.
    sEntry& entryAt(uint32_t index);
    uint32_t getEntryCount() const { return static_cast<uint32_t>(m_entries.size()); }

    // Switches to another entry, which restarts from its first frame. An
    // index past the loaded entries is ignored (reported once per index).
    void setAnimationIndex(uint32_t index);
    uint32_t getAnimationIndex() const { return m_current_entry; }

    // Added to every side's offset. Ignored while the offset is locked.
    void setBaseOffset(const Vector2& offset);
    const Vector2& getBaseOffset() const { return m_base_offset; }
    // A locked set never moves its picture; for owners that place it.
    void setOffsetLocked(bool locked) { m_offset_locked = locked; }
    bool isOffsetLocked() const { return m_offset_locked; }

    // The facing, normalised; (0, 0) stays as it is.
    void setDirection(const Vector2& facing);
    const Vector2& getDirection() const { return m_facing; }

    // Whether selectAnimation is due (the facing, base offset or entry changed).
    bool needsSelection() const { return m_changed || m_restart; }
    // Picks the side for the facing and puts it on the picture.
    void selectAnimation();
    // Advances the picture's animation by dt seconds, with the bursts.
    void process(float dt);
    // selectAnimation when due, then process: an owner's whole frame.
    void update(float dt);

    // Whether the current side shows the figure's front (carried items are
    // then drawn over the body). Selects first when due.
    bool isFrontView();
    // The side chosen by the last selection; null before it.
    sAnim* getCurrentAnim();
    int32_t getSide() const { return m_side; }

    // Puts a side on a picture: from its first frame when restart is set,
    // else at the picture's current position; then its mirroring.
    static void applyAnim(UI::cPicture* picture, const sAnim& anim, bool restart);

    // The side a facing falls into in a direction mode; an unknown mode
    // keeps the current side.
    static int32_t sideFor(int32_t mode, const Vector2& facing, int32_t current);
    static bool isFrontSide(int32_t mode, int32_t side);

private:
    void startBurst(sAnim& anim, bool includeMaximum);

    UI::cPicture* m_picture;
    uint32_t m_current_entry = 0;
    Vector2 m_facing{0.0f, 0.0f};
    int32_t m_side = 4;
    bool m_changed = true;
    bool m_restart = true;
    bool m_offset_locked = false;
    Vector2 m_base_offset{0.0f, 0.0f};
    std::vector<sEntry> m_entries;
    // The side chosen by the last selection, kept as indices: the entries
    // may grow (and move) after it.
    bool m_selected = false;
    uint32_t m_selected_entry = 0;
    int32_t m_selected_side = 0;
    std::vector<uint32_t> m_reported_indices;
};
