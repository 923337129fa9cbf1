#pragma once

#include "core/WString.h"
#include "shell/PictureHL.h"

#include <cstdint>
#include <memory>

class cAnimationSet;
class iUIni;

// The interactive picture of a terrain object: it plays an idle, hover,
// click, idle-click or action animation. Hovering switches idle and hover;
// the object requests the click and action animations; a click that ends
// goes on with idle-click, an action that ends returns to idle. A picture
// without an idle section is static: it shows no animation and keeps its
// state.
class cObjectPic : public cPictureHL
{
public:
    enum eObjectPicState : int32_t
    {
        STATE_IDLE = 0,
        STATE_HOVER = 1,
        STATE_CLICK = 2,
        STATE_IDLE_CLICK = 3,
        STATE_ACTION = 4,
        STATE_NONE = 5, // nothing pending
        STATE_COUNT = 5,
    };

    explicit cObjectPic(cComponent* parent);
    ~cObjectPic() override;

    // The picture from prefix + "_idle", the animations from prefix +
    // "_idle", "_hover", "_click", "_idle_click" and "_action" (an animation
    // whose section is missing repeats the idle one).
    void loadUIni(iUIni* ini, const WString& prefix) override;
    // The animation of one game frame and the state changes; then the
    // children.
    void process() override;
    // From idle, on requests hover; from hover, off requests idle (unless the
    // object already requested another state); then stores the highlight.
    void setHighLight(bool on) override;

    // The state to enter at the next process (STATE_NONE clears it).
    void requestState(int32_t state) { m_pending = state; }
    int32_t getState() const { return m_state; }
    int32_t getPendingState() const { return m_pending; }
    bool isStatic() const { return m_static; }
    cAnimationSet* getAnimationSet() const { return m_animations.get(); }

private:
    std::unique_ptr<cAnimationSet> m_animations;
    bool m_static = true;
    int32_t m_state = STATE_IDLE;
    int32_t m_pending = STATE_NONE;
};
