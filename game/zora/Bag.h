#pragma once

#include "core/Poly.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "world/FieldQueries.h"
#include "world/ItemSource.h"

#include <cstdint>
#include <vector>

class cGMProgress;
class cPictureHL;

// A bag of seeds or soil that the player buys and puts on the field
// (object types BAG_SOIL ... BAG_COFFEE, all in "Config/Game/Objects/bag.ini"
// with the type name as section). It shows one picture per portion left:
// packets fanned out around a standing sack, laid out by one placement set
// drawn at random; workers take one portion at a time, the packets vanish
// from the last one back and the sack goes last. An emptied bag leaves the
// field three frames later, and the helpers remember where it stood.
//
// "COMMON": the terrain-object keys ("click_area" round the sack...),
// "packet_click_area" (round a packet's centre, upright), "offsets_count"
// (placement sets "OFFSETS_1"...), "progress_offset". The type's section:
// "item_type" (an item name), "quantity", the picture keys, "picture_stand"
// (the sack) and "picture_upg" (kept). "OFFSETS_k": "position_i",
// "rotation_i", "mirror_x_i", "mirror_y_i" per slot, until a position is
// missing.
//
// A file that breaks the limits (no placement set, fewer slots than the
// quantity, an unknown item name) is logged naming file and key; the bag
// then uses one set, puts the portions without a slot on the sack, and
// gives nothing for an unknown item.
class cGMBag : public iGMItemSource, public iGMSeedBag
{
public:
    static constexpr int32_t REMOVAL_FRAMES = 3;

    // Pinned to the terrain panel (or to the parent without a terrain),
    // with its picture and progress badge; shown and running.
    explicit cGMBag(UI::cPanel* parent);
    ~cGMBag() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    int32_t getKind() const override { return OBJECT_KIND_BAG; }
    // Over the click area round the sack, or over a visible packet's own
    // "packet_click_area"; never for an empty bag. Stored as the hover flag.
    bool testHover(const Vector2& terrainPoint) override;
    bool hasItem() override { return m_left > 0; }
    // One portion less; the last one empties the bag, which hides.
    void takeItem() override;
    // A portion a worker carried away and did not use comes back (never
    // beyond a full bag); an emptied bag waiting to leave fills again.
    void returnPortion() override;
    int32_t getPortions() const override { return static_cast<int32_t>(m_left); }
    // What the bag is worth: its price times the share of portions left.
    virtual int32_t getSellPrice();
    // The shop's next price; without next, what selling the bag pays (its
    // worth), so the sell badge and the sale both give the share.
    uint32_t getCost(bool next) override;

    // Record: position (2 x f32), portions left (u32), empty flag (1 byte).
    void load(sSerializationRecord& record) override;
    void save(sSerializationRecord& record) override;

    // Shows the portions left, places them at their slots and sets the
    // badge's value.
    void updatePortions();

    uint32_t getPortionsLeft() const { return m_left; }
    uint32_t getCapacity() const { return m_capacity; }
    bool isEmpty() const { return m_empty; }
    int32_t getRemovalCountdown() const { return m_countdown; }
    // The placement set drawn (from 1).
    int32_t getOffsetSet() const { return m_offset_set; }
    const WString& getUpgradeTexture() const { return m_picture_upg; }
    cPictureHL* getBagPicture() const { return m_picture; }
    const std::vector<cPictureHL*>& getPortionPictures() const { return m_portions; }
    cGMProgress* getProgress() const { return m_progress; }

private:
    struct sSlot
    {
        Vector2 offset{0.0f, 0.0f};
        float rotation = 0.0f;
        bool mirrorX = false;
        bool mirrorY = false;
    };

    void clearPortions();
    // Over the packet's own area ("packet_click_area", round its centre).
    bool hitsPacket(const Vector2& terrainPoint, cPictureHL* packet) const;

    uint32_t m_left = 0;
    uint32_t m_capacity = 0;
    bool m_empty = false;
    int32_t m_countdown = REMOVAL_FRAMES;
    int32_t m_offset_set = 1;
    cPictureHL* m_picture = nullptr;
    std::vector<cPictureHL*> m_portions;
    std::vector<sSlot> m_slots;
    Poly m_packet_area;
    cGMProgress* m_progress = nullptr;
    WString m_picture_upg;
};
