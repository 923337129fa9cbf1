#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/PanelHL.h"
#include "zora/TrayItem.h"

#include <cstdint>
#include <vector>

class cGMCoconutPlace;
class iBezierFunction;

namespace UI
{
class cPicture;
}

// One landing spot of a coconut place, which also draws the coconut falling
// onto it: an arc along the "pos_x" / "pos_y" / "angle" curves of section
// "COCONUT" of "Config/Game/Objects/coconut_place.ini" ("curve", "folder"),
// at "height_speed_coeff" per unit of fall height, with a shadow growing
// under it ("picture_shadow", "shadow_alpha_range", "shadow_scale_range").
//
// States: 0 free, 1 falling, 2 landed (the coconut lies on the tray; the
// spot itself is hidden).
class cFxCoconut : public cPanelHL
{
public:
    enum eState : int32_t
    {
        STATE_FREE = 0,
        STATE_FALLING = 1,
        STATE_LANDED = 2,
    };

    cFxCoconut(cComponent* parent, cGMCoconutPlace* place);
    ~cFxCoconut() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    // Only while landed.
    virtual void setHighlight(bool on);

    // A fall from the terrain point toward the target. A spot without a
    // fall speed, or whose start lies at the target's height, lands in its
    // first frame.
    void startFall(const Vector2& from);
    void setState(int32_t state);
    int32_t getState() const { return m_state; }
    void setTarget(const Vector2& target) { m_target = target; }
    const Vector2& getTarget() const { return m_target; }
    const Vector2& getStart() const { return m_start; }
    float getTime() const { return m_time; }
    float getDuration() const { return m_duration; }
    UI::cPicture* getShadow() const { return m_shadow; }

private:
    void applyFall();
    void updateShadow();
    void land();

    UI::cPicture* m_shadow = nullptr;
    int32_t m_state = STATE_FREE;
    Vector2 m_target{0.0f, 0.0f};
    Vector2 m_start{0.0f, 0.0f};
    iBezierFunction* m_x = nullptr;
    iBezierFunction* m_y = nullptr;
    iBezierFunction* m_angle = nullptr;
    float m_duration = -1e21f;
    float m_time = 0.0f;
    float m_height_speed = 0.0f;
    Vector2 m_shadow_alpha{0.0f, 0.0f};
    Vector2 m_shadow_scale{0.0f, 0.0f};
    cGMCoconutPlace* m_place;
};

// The coconut place beside a palm (object type 53 "COCONUT", kind 27): an
// item tray of coconuts (item kind 15) from which workers take them, with
// one landing spot per place on the tray ("capacity" spots at the positions
// of "off_items"). Falls fill the spots from the start of the list; takes
// free them from the end. "Config/Game/Objects/coconut_place.ini": "COMMON"
// (the terrain-object and tray keys), "COCONUT" (the falling coconut).
class cGMCoconutPlace : public cGMTrayItem
{
public:
    static constexpr const char16_t* FILE = u"Config/Game/Objects/coconut_place.ini";

    explicit cGMCoconutPlace(UI::cPanel* parent);
    ~cGMCoconutPlace() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    int32_t getKind() const override { return OBJECT_KIND_COCONUT_PLACE; }
    // Only in normal interaction mode.
    bool testHover(const Vector2& terrainPoint) override;

    // Record: position, the tray's count (u32; one beyond the capacity is
    // refused), then per spot its state (i32). A spot saved falling counts as
    // landed.
    void load(sSerializationRecord& record) override;
    void save(sSerializationRecord& record) override;

    // Some landing spot is free.
    bool hasFreeSlot() const;
    // A coconut came loose: the first free spot takes its fall from the
    // picture's place; with none the coconut is lost.
    void onCoconutFall(UI::cControl* ripePicture);
    // A coconut was taken: the last landed spot is free again.
    void onItemTaken();

    const std::vector<cFxCoconut*>& getSpots() const { return m_spots; }

private:
    void freeSpotsBeyondCount();

    std::vector<cFxCoconut*> m_spots;
};
