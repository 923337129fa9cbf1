#pragma once

#include "core/Poly.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/PanelHL.h"
#include "shell/TypeNames.h"
#include "world/TerrainObject.h"
#include "world/FieldQueries.h"

#include <cstdint>
#include <vector>

class cCurveControllerSimple;
class cGIPicture;
class cGMCoconutPlace;
class cGMProgress;
class cPictureHL;

namespace UI
{
class cText;
}

// One coconut on a palm's crown. Its panel picture is the ripe coconut; the
// green one is drawn over it while it grows. Section "COCONUT" of the palm's
// file: the panel and picture keys, "picture_green", "curve" and "folder"
// (the growth curves), "grow_time", "dither_time", "dither_period" (min,max
// seconds), "dither" (jitter amplitude).
//
// States: 0 off the tree (hidden), 1 growing, 2 ripe, 3 coming loose (it
// trembles, then drops to its place).
class Coconut : public cPanelHL
{
public:
    enum eState : int32_t
    {
        STATE_OFF = 0,
        STATE_GROWING = 1,
        STATE_RIPE = 2,
        STATE_LOOSENING = 3,
    };

    explicit Coconut(cComponent* parent);
    ~Coconut() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    // The ripe and the green picture.
    virtual void setHighlight(bool on);

    // Applies the state (drawing the grow or loosening time).
    void setState(int32_t state);
    int32_t getState() const { return m_state; }
    void setPlace(cGMCoconutPlace* place) { m_place = place; }
    cGMCoconutPlace* getPlace() const { return m_place; }
    float getTimeLeft() const { return m_time_left; }
    float getGrowTime() const { return m_grow_time; }
    // Loading: the saved times replace the drawn ones.
    void setTimes(float growTime, float timeLeft);
    cPictureHL* getGreen() const { return m_green; }

private:
    cPictureHL* m_green = nullptr;
    cGMCoconutPlace* m_place = nullptr;
    int32_t m_state = STATE_OFF;
    cCurveControllerSimple* m_ripe_curve = nullptr;
    cCurveControllerSimple* m_green_curve = nullptr;
    WString m_curve_set;
    WString m_curve_folder;
    float m_time_left = 0.0f;
    float m_grow_time = 0.0f;
    Vector2 m_grow_range{1.0f, 1.0f};
    Vector2 m_loosen_range{1.0f, 1.0f};
    float m_jitter_timer = 0.0f;
    Vector2 m_jitter_period{0.05f, 0.1f};
    float m_jitter = 3.0f;
};

// A coconut palm (object type 54 "COCONUT_PALM", kind 28): grows its
// coconuts one at a time; a click shakes the first ripe one loose, and it
// drops onto a free landing spot of the palm's coconut place. The palm
// sways all the time, faster and wider while a coconut is coming loose. Its
// count widget shows the growth of the next coconut and the ripe ones.
// "Config/Game/Objects/coconut_palm.ini": "COMMON" (terrain-object keys,
// "dither_frequency", "angular_speed", "angular_speed_dither", "max_angle",
// "max_angle_dither", "coconut_count", "progress_offset"), "PICTURE_BASE",
// "TEXT", "LEAF_1"..., "COCONUT" (the coconuts, and "positions", "scales",
// "angles" per coconut).
class cGMCoconutPalm : public iGMTerrainObject, public iGMPalmLink
{
public:
    static constexpr const char16_t* FILE = u"Config/Game/Objects/coconut_palm.ini";
    // Coconuts beyond this are refused (the file is logged).
    static constexpr uint32_t MAX_COCONUTS = 64;

    explicit cGMCoconutPalm(UI::cPanel* parent);
    ~cGMCoconutPalm() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    // Mirroring (flag 2) mirrors the click area and the count widget too.
    void setTransformFlag(eTransformFlags flag, bool on) override;
    bool testHover(const Vector2& terrainPoint) override;
    int32_t getKind() const override { return OBJECT_KIND_COCONUT_PALM; }

    // Record: position, loosening (u8), angular speed, sway limit, sway
    // sign, base angle (f32), mirror flag (u8), then per coconut its state
    // (i32), grow time and time left (f32). Link 0: the coconut place.
    void load(sSerializationRecord& record) override;
    void resolveLinks(sSerializationRecord& record) override;
    void save(sSerializationRecord& record) override;

    // iGMPalmLink: the place (a cGMCoconutPlace, else none) for the palm and
    // every coconut.
    void setCoconutPlace(iGMTerrainObject* place) override;
    cGMCoconutPlace* getCoconutPlace() const { return m_place; }
    // The place has a free landing spot and a coconut is ripe.
    bool canShake() const;
    // The first ripe coconut comes loose (nothing when canShake is false).
    void shake();

    const std::vector<Coconut*>& getCoconuts() const { return m_coconuts; }
    bool isLoosening() const { return m_loosening; }
    float getAngularSpeed() const { return m_angular_speed; }
    float getSwayLimit() const { return m_sway_limit; }
    float getSwaySign() const { return m_sway_sign; }
    uint32_t getLeafSpeedUp() const { return m_leaf_speed_up; }
    cPanelHL* getBase() const { return m_base; }
    const std::vector<cGIPicture*>& getLeaves() const { return m_leaves; }
    cGMProgress* getCountWidget() const { return m_progress; }
    UI::cText* getCountText() const { return m_text; }

private:
    void sway();
    void startGrowing();
    void updateDisplay();
    void clearCoconuts();

    std::vector<Coconut*> m_coconuts;
    cGMCoconutPlace* m_place = nullptr;
    bool m_loosening = false;
    uint32_t m_leaf_speed_up = 2;
    float m_angular_speed = 3.0f;
    float m_sway_limit = 1.0f;
    float m_sway_sign = 1.0f;
    Vector2 m_speed_range_loose{1.0f, 3.0f};
    Vector2 m_speed_range{1.0f, 3.0f};
    Vector2 m_limit_range_loose{5.0f, 10.0f};
    Vector2 m_limit_range{5.0f, 10.0f};
    cPanelHL* m_base = nullptr;
    std::vector<cGIPicture*> m_leaves;
    cGMProgress* m_progress = nullptr;
    UI::cText* m_text = nullptr;
    Vector2 m_progress_offset{0.0f, 0.0f};
};
