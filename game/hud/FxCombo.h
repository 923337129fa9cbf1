#pragma once

#include "core/Vector2.h"
#include "hud/EffectMath.h"
#include "hud/LiveSet.h"
#include "shell/CurveController.h"
#include "shell/TypeNames.h"
#include "ui/TmpPanel.h"
#include "world/TerrainEffect.h"

#include <vector>

class cFxMoutionEmitter;

namespace UI
{
class cPicture;
}

// A worker's combo: an emitter on the terrain at the worker plays its own
// curves, then throws one particle a period (at most "max_particle"), each
// carrying a share of the combo points. A particle jumps on the terrain
// (cFxComboJump), flies on the screen to the skill-points bar
// (cFxComboFly), and an add picture runs into the bar (cFxComboAdd), whose
// end credits its points to the skill manager. All on menu time.
// "Config/Game/Effects/fx_combo.ini".
class cFxCombo : public iGMTerrainEffect, public tLiveSet<cFxCombo>
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Game/Effects/fx_combo.ini";

    // Section "EMITTER": "height", "curve" and "folder" (the emitter's own
    // animation), "period", "max_particle" (at least 1), "jump_points"
    // (offsets "x, y; x, y; ..."; a particle without one jumps on the
    // spot). "EMITTER_PICTURE": the picture, with one texture key per kind
    // of work; "EMITTER_PICTURE_<n>" decorations.
    cFxCombo(const Vector2& position, unsigned comboCount, eTaskType task);
    ~cFxCombo() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    int getRemaining() const { return m_remaining; }
    int getValue() const { return m_value; }
    int getPerParticle() const { return m_per_particle; }
    const std::vector<Vector2>& getJumpPoints() const { return m_jump_points; }

private:
    int m_remaining;
    int m_index = 0;
    int m_value;
    int m_per_particle = 0;
    eTaskType m_task;
    float m_period = 0.0f;
    float m_timer = 0.0f;
    std::vector<Vector2> m_jump_points;
    UI::cPicture* m_picture = nullptr;
    cCurveController* m_controller = nullptr;
};

// One combo particle jumping on the terrain from the emitter towards its
// jump point along the curves of section "JUMP" ("curve", "folder"; x from
// "pos_x" in units, y a share of the way in percent from "pos_y"; "scale",
// "scale_x", "scale_y", "angle", "alpha" over the look after loading); its
// picture "JUMP_PICTURE" by kind of work; a trail. At the curves' end it
// flies on.
class cFxComboJump : public iGMTerrainEffect, public tLiveSet<cFxComboJump>
{
public:
    cFxComboJump(const Vector2& position, const Vector2& jumpPoint, float index, eTaskType task, int value);
    ~cFxComboJump() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    int getValue() const { return m_value; }
    const Vector2& getEnd() const { return m_end; }
    float getEndTime() const;

private:
    void apply(float t);

    Vector2 m_start;
    Vector2 m_end;
    int m_value;
    eTaskType m_task;
    float m_time = 0.0f;
    UI::cPicture* m_picture = nullptr;
    cFxMoutionEmitter* m_trail = nullptr;
    const iBezierFunction* m_pos_x = nullptr;
    const iBezierFunction* m_pos_y = nullptr;
    Effects::sLookCurves m_look;
};

// A combo particle's flight to the skill-points bar (always bending to the
// same side, not turning). Section "FLY": the panel's keys, the trail keys,
// "end_point_offset" (from the bar's start) and the path keys; decorations
// "FLY_PICTURE_<n>". Also started by a collected star.
class cFxComboFly : public UI::cTmpPanel, public tLiveSet<cFxComboFly>
{
public:
    cFxComboFly(const Vector2& start, cComponent* parent, int value);
    ~cFxComboFly() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    int getValue() const { return m_value; }
    const Effects::sFlightPath& getPath() const { return m_path; }

private:
    cFxMoutionEmitter* m_trail = nullptr;
    int m_value;
    Effects::sFlightPath m_path;
};

// The points of a combo particle running into the skill-points bar to where
// its fill will end. Section "ADD": the panel's keys (the position counts
// from the bar's start), "speed" (200 a second); "ADD_PICTURE_<n>". Its
// points are credited when it goes, also when the level ends first.
class cFxComboAdd : public UI::cTmpPanel, public tLiveSet<cFxComboAdd>
{
public:
    explicit cFxComboAdd(int value);
    ~cFxComboAdd() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    int getValue() const { return m_value; }

private:
    int m_value;
    float m_speed = 200.0f;
};
