#pragma once

#include "shell/TypeNames.h"
#include "world/TerrainObject.h"

#include <vector>

class cCurveController;
class cGIPicture;
class cGMFlashlight;
class cPictureHL;

// The bonus star a scared thief leaves behind (object type STAR, kind 31,
// "Config/Game/Objects/star.ini"). A click collects it for combo points
// before it fades: during its last "warning_time" seconds it blinks, from
// "start_alpha_speed" up to "end_alpha_speed" alpha per second, and at the
// end of its "lifetime" it leaves the field. "COMMON" also names the appear
// curve ("curve", "folder") and "combo_points"; "PIC_BASE" the body,
// "STAR_PICTURE_<n>" decorations, "star_flashlight.ini" its light.
// Record: position (2 x f32), lifetime left (f32).
class cGMStar : public iGMTerrainObject
{
public:
    static constexpr const char16_t* FLASHLIGHT = u"Config/Game/Objects/star_flashlight.ini";

    explicit cGMStar(UI::cPanel* parent);
    ~cGMStar() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    int32_t getKind() const override { return OBJECT_KIND_STAR; }
    // Only in the normal interaction mode.
    bool testHover(const Vector2& terrainPoint) override;

    void load(sSerializationRecord& record) override;
    void save(sSerializationRecord& record) override;

    // The player clicked it: its combo points fly to the bar and it goes.
    void collect();

    float getLifetime() const { return m_lifetime; }
    float getWarningTime() const { return m_warning_time; }
    float getBlinkAlpha() const;
    int32_t getComboPoints() const { return m_combo_points; }
    // It has left the field (collected or faded) and waits to be deleted.
    bool isGone() const { return m_gone; }

private:
    void leave();

    UI::cPanel* m_outer = nullptr;
    UI::cPanel* m_inner = nullptr;
    cPictureHL* m_body = nullptr;
    std::vector<cGIPicture*> m_decorations;
    cGMFlashlight* m_light = nullptr;
    cCurveController* m_appear = nullptr;
    float m_lifetime = 20.0f;
    float m_warning_time = 5.0f;
    float m_start_alpha_speed = 2.0f;
    float m_end_alpha_speed = 8.0f;
    float m_blink_direction = -1.0f;
    int32_t m_combo_points = 1;
    bool m_gone = false;
};
