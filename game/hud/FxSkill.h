#pragma once

#include "core/Vector2.h"
#include "hud/LiveSet.h"
#include "ui/Panel.h"

class cFxMoutionEmitter;
class iBezierFunction;

namespace UI
{
class cPicture;
}

// A skill starts: pictures jump out of the rating bar one after another
// and fly, speeding up, on two joined curves to the farmer (or the helper)
// who gets the skill. Menu time. "Config/Game/Effects/fx_skill.ini":
// "COMMON" (the panel's keys; "delay" between two pictures of the chain;
// "start_outlet" (from the jump's end to the first control point),
// "target_inlet" and "target_offset" (at the worker); "start_speed",
// "speed_max", "acceleration"; the trail keys; "num", the chain length its
// creators read), "PICTURE", "PICTURE_<n>" and "JUMP" ("curve", "folder":
// channels "<folder>.pos_x", ".pos_y", ".scale" in percent, ".alpha").
class cFxSkill : public UI::cPanel, public tLiveSet<cFxSkill>
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Game/Effects/fx_skill.ini";

    // count more pictures follow this one, each started delay after the one
    // before by the one before.
    cFxSkill(bool toHelper, int count);
    ~cFxSkill() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    // The chain length "num" of COMMON (10 without it).
    static int readChainLength();

    int getState() const { return m_state; }
    float getSpeed() const { return m_speed; }
    float getProgress() const { return m_progress; }
    const Vector2& getAnchor() const { return m_anchor; }

private:
    // Steps along the segment p0-p1-p2 for the time at the present speed;
    // true once the segment is finished, with the time left over in time.
    bool step(const Vector2& p0, const Vector2& p1, const Vector2& p2, float& time);

    bool m_to_helper;
    int m_count;
    bool m_started = false;
    float m_delay = 0.0f;
    int m_state = 0;
    Vector2 m_start{0.0f, 0.0f};
    Vector2 m_anchor{0.0f, 0.0f};
    float m_time = 0.0f;
    const iBezierFunction* m_scale = nullptr;
    const iBezierFunction* m_alpha = nullptr;
    const iBezierFunction* m_pos_x = nullptr;
    const iBezierFunction* m_pos_y = nullptr;
    Vector2 m_start_outlet{0.0f, 0.0f};
    Vector2 m_target_inlet{0.0f, 0.0f};
    Vector2 m_target_offset{0.0f, 0.0f};
    float m_speed = 0.0f;
    float m_speed_max = 0.0f;
    float m_acceleration = 0.0f;
    float m_progress = 0.0f;
    UI::cPicture* m_picture = nullptr;
    cFxMoutionEmitter* m_trail = nullptr;
};
