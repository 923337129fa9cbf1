#pragma once

#include "core/Vector2.h"
#include "hud/EffectMath.h"
#include "hud/LiveSet.h"
#include "shell/TypeNames.h"
#include "ui/TmpPanel.h"

#include <vector>

class cFxMoutionEmitter;

namespace UI
{
class cPicture;
}

// The last unit of a product counted on the goal strip: its picture jumps
// from the counter to a middle point near the status panel, then onto the
// goal progress bar, where an add picture (cFxTaskPartAdd) runs to the
// bar's fill. Menu time. "Config/Game/Effects/fx_task_part.ini", section
// "PRODUCT": the panel's keys, "end_pos" (from the bar's start),
// "middle_pos" (offsets from the status panel's anchor, "x, y; x, y; ...":
// the k-th live goal part takes entry k, counting round), "curve" and
// "folder" (channels "pos_x_start", "pos_y_start" toward the middle point
// and "pos_x_end", "pos_y_end" from there, in percent of the way; "scale",
// "scale_x", "scale_y", "angle", "alpha" over the look after loading), the
// trail keys; "PRODUCT_OVERLAY", "PRODUCT_PICTURE" (texture by item kind),
// "PRODUCT_PICTURE_<n>".
class cFxTaskPart : public UI::cTmpPanel, public tLiveSet<cFxTaskPart>
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Game/Effects/fx_task_part.ini";

    cFxTaskPart(const Vector2& screenStart, eItemType item);
    ~cFxTaskPart() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    int getPhase() const { return m_phase; }
    const Vector2& getMiddleOffset() const { return m_middle_offset; }
    const Vector2& getEnd() const { return m_end; }
    float getEndTime() const;

private:
    void apply(float t);
    Vector2 middlePoint() const;

    eItemType m_item;
    Vector2 m_start;
    Vector2 m_middle_offset{0.0f, 0.0f};
    Vector2 m_end{0.0f, 0.0f};
    UI::cPicture* m_overlay = nullptr;
    cFxMoutionEmitter* m_trail = nullptr;
    float m_time = 0.0f;
    int m_phase = 0;
    const iBezierFunction* m_pos_x_start = nullptr;
    const iBezierFunction* m_pos_y_start = nullptr;
    const iBezierFunction* m_pos_x_end = nullptr;
    const iBezierFunction* m_pos_y_end = nullptr;
    Effects::sLookCurves m_look;
};

// The goal part's points running along the goal bar to its present fill.
// Section "ADD": the panel's keys (the position counts from the bar's
// start), "speed" (200 a second); "ADD_PICTURE_<n>".
class cFxTaskPartAdd : public UI::cTmpPanel, public tLiveSet<cFxTaskPartAdd>
{
public:
    cFxTaskPartAdd();
    ~cFxTaskPartAdd() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

private:
    float m_speed = 200.0f;
};
