#pragma once

#include "base/Export.h"
#include "core/WString.h"

#include <set>

namespace UI
{
class cControl;

// The set of visible controls, ordered for drawing, and the two hooks the game
// installs: a draw filter that can veto a control, and the function the
// engine's controls play their interface sounds through. Static members only.
class TK_API cUIManager
{
public:
    using DrawFilter = bool (*)(const cControl*);
    using PlayUISoundFunc = void (*)(const WString&);

    // A position in the drawing order: the stored depth and the address.
    struct sOrderKey
    {
        float deep;
        const cControl* control;
    };
    // Smaller combined depth first, ties by address. Also compares order keys,
    // so a position can be looked up without touching a control.
    struct sControlOrder
    {
        using is_transparent = void;
        bool operator()(const cControl* a, const cControl* b) const;
        bool operator()(const sOrderKey& a, const cControl* b) const;
        bool operator()(const cControl* a, const sOrderKey& b) const;
    };
    using ControlSet = std::set<cControl*, sControlOrder>;

    cUIManager() = delete;

    // Calls fn for every visible control the draw filter lets through, back to
    // front. The next control is looked up by position after fn returns, so fn
    // (and the filter) may hide, show, re-sort or destroy any control.
    static void draw(void (*fn)(cControl*));
    static void addVisible(cControl* control);
    static void removeVisible(cControl* control);
    static void removeVisibleImmediate(cControl* control);
    // Stores the control's absolute depth as its sort key, re-sorting it when
    // it is registered.
    static void changeDeep(cControl* control);

    static void setDrawFilter(DrawFilter filter) { ms_draw_filter = filter; }
    static DrawFilter getDrawFilter() { return ms_draw_filter; }
    // Null installs the hook that does nothing, so callers never need a check.
    static void setPlayUISoundFunc(PlayUISoundFunc func);
    static PlayUISoundFunc getPlayUISoundFunc() { return ms_play_ui_sound_func; }

    static bool controlLess(const cControl* a, const cControl* b);
    static const ControlSet& getVisibleControls() { return ms_visible_controls; }
    static bool isVisibleControl(const cControl* control);

    // Null means draw everything. The game resets it directly.
    static DrawFilter ms_draw_filter;

private:
    static float getDeep(const cControl* control);
    static void emptyPlayUISound(const WString&) {}
    static bool drawFiltering(const cControl* control);

    static ControlSet ms_visible_controls;
    static PlayUISoundFunc ms_play_ui_sound_func;
};
} // namespace UI
