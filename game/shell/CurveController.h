#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "ui/Component.h"

#include <cstdint>
#include <set>

class iBezierFunction;
class iUIni;

// The channel curves of one folder of a curve set, as both controllers look
// them up; a channel the set does not hold is null.
struct sCurveChannels
{
    iBezierFunction* pos_x = nullptr;
    iBezierFunction* pos_y = nullptr;
    iBezierFunction* scale = nullptr;
    iBezierFunction* scale_x = nullptr;
    iBezierFunction* scale_y = nullptr;
    iBezierFunction* angle = nullptr;
    iBezierFunction* alpha = nullptr;
    iBezierFunction* timeline = nullptr;

    // withTimeline: also "timeline", which only extends the end.
    void lookUp(const WString& curveSet, const WString& folder, bool withTimeline);
    // The largest end of the channels ("scale" hides "scale_x" and "scale_y");
    // -1e21 when there is none.
    float endTime() const;
};

namespace UI
{
class cControl;
}

// Curve players: a controller is a component whose parent is the control it
// drives; once its curves are loaded it runs every frame, setting the
// control's position, scale, angle and alpha from the channel curves of one
// folder of a curve set ("<folder>.pos_x", "<folder>.pos_y", "<folder>.scale",
// "<folder>.scale_x", "<folder>.scale_y", "<folder>.angle", "<folder>.alpha"
// and, for the timed kind, "<folder>.timeline"; an absent curve is an absent
// channel). At most one controller of each class runs on a control: a new one
// finishes a predecessor that snaps to its end and refuses (raises) while one
// that does not snap still runs.
//
// Use: new cCurveController(control, onDone, ...) then loadCurves(set, folder);
// with discardWhenFinished the controller deletes itself (through the
// scavenger) once done, otherwise its owner deletes it.

// Plays the curves forward from time 0 on the menu or game clock; every value
// is relative to a base state (the control's state at construction or a given
// record). Panels appear and disappear with it.
class cCurveController : public cComponent
{
public:
    // The four values a controller drives.
    struct sControlState
    {
        Vector2 position{0.0f, 0.0f};
        Vector2 scale{1.0f, 1.0f};
        float angle = 0.0f;
        uint8_t alpha = 255;

        // "position" and "scale" (Vector2), "angle" (float) and "alpha"
        // (0..255) of the section; a missing or unreadable value keeps the field.
        void load(iUIni* ini, const WString& section);
    };
    // Called once the controller has finished (its end reached or finish
    // called), with the control and the controller.
    using FinishCallback = void (*)(UI::cControl* control, cCurveController* controller);

    // The base is the control's current position, scale, angle and alpha.
    cCurveController(UI::cControl* control, FinishCallback onFinished, bool snapToEnd, bool useMenuTime,
                     const WString& name, bool discardWhenFinished);
    // The base is the given record; the controller runs on menu time.
    cCurveController(UI::cControl* control, FinishCallback onFinished, const sControlState& base, bool snapToEnd,
                     const WString& name, bool discardWhenFinished);
    ~cCurveController() override;

    // "curve" (the curve set path) and "folder"; each replaces the stored
    // one only when not empty; then loadCurves with them.
    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    // Looks the channels up, applies time 0 and starts running.
    virtual void loadCurves(const WString& curveSet, const WString& folder);

    // Ends now: applies the end when snapping, calls the finish callback and
    // discards itself when asked to.
    void finish();
    // The end of the curves has been reached.
    bool isFinished() const { return getEndTime() <= m_time; }
    // True once finish ran (by reaching the end or by a call).
    bool hasFinished() const { return m_finished; }
    // The largest end of the channels; -1e21 when there is none.
    float getEndTime() const;
    void apply(float t);

    UI::cControl* getControl() const { return m_control; }
    const WString& getName() const { return m_name; }
    float getTime() const { return m_time; }
    const sControlState& getBase() const { return m_base; }
    // The place the position channels move the control from (its owner
    // moved it, as a badge stepping off another).
    void setBasePosition(const Vector2& position) { m_base.position = position; }
    bool isSnapToEnd() const { return m_snap_to_end; }

    // Every live controller of this class.
    static const std::set<cCurveController*>& getLive();

private:
    void takeOver();

    UI::cControl* m_control;
    FinishCallback m_on_finished;
    WString m_name;
    bool m_use_menu_time;
    float m_time = 0.0f;
    sControlState m_base;
    bool m_snap_to_end;
    WString m_curve_set;
    WString m_folder;
    sCurveChannels m_channels;
    bool m_finished = false;
    bool m_discard_when_finished;
};

// Plays the same channels (without "timeline") forward or backwards at a
// speed that makes the whole span take a given duration, times an extra time
// factor. Position is relative to the control's position when the curves
// were loaded; scale, angle and alpha are absolute. Objects and effects on
// the terrain move with it.
class cCurveControllerSimple : public cComponent
{
public:
    cCurveControllerSimple(UI::cControl* control, bool snapToEnd, const WString& name, bool discardWhenFinished);
    ~cCurveControllerSimple() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    // loadCurves, then the speed that plays the span in duration seconds. A
    // duration of 0 or less (or not a number) jumps to the end at once.
    virtual void start(const WString& curveSet, const WString& folder, float duration);
    // Speed 1: looks the channels up, takes the base position, applies the
    // start (time 0, or the end when backwards) and starts running.
    virtual void loadCurves(const WString& curveSet, const WString& folder);

    // Ends now: applies the end (time 0 backwards) when snapping and discards
    // itself when asked to.
    void finish();
    // Forward: the end reached; backwards: time 0 reached.
    bool isFinished() const;
    bool hasFinished() const { return m_finished; }
    float getEndTime() const;
    void apply(float t);

    UI::cControl* getControl() const { return m_control; }
    const WString& getName() const { return m_name; }
    float getTime() const { return m_time; }
    float getSpeed() const { return m_speed; }
    bool isBackwards() const { return m_backwards; }
    // Set before start: play from the end back to 0.
    void setBackwards(bool backwards) { m_backwards = backwards; }
    float getTimeFactor() const { return m_time_factor; }
    // May change at any time (a plant scales its growth with it).
    void setTimeFactor(float factor) { m_time_factor = factor; }
    void setUseMenuTime(bool use) { m_use_menu_time = use; }
    bool isSnapToEnd() const { return m_snap_to_end; }

    static const std::set<cCurveControllerSimple*>& getLive();

    // Forward: before the end; backwards: after 0.
    bool isRunning() const;

private:
    void takeOver();

    UI::cControl* m_control;
    WString m_name;
    bool m_use_menu_time = false;
    bool m_backwards = false;
    float m_time = 0.0f;
    float m_speed = 1.0f;
    float m_time_factor = 1.0f;
    Vector2 m_base_position{0.0f, 0.0f};
    bool m_snap_to_end;
    WString m_curve_set;
    WString m_folder;
    sCurveChannels m_channels;
    bool m_finished = false;
    bool m_discard_when_finished;
};
