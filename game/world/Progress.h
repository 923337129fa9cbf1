#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/TypeNames.h"
#include "ui/TmpPanel.h"
#include "world/BadgeFade.h"

#include <cstdint>
#include <memory>

class cAnimationSet;
class iBezierFunction;
class iUIni;

namespace UI
{
class cPicture;
class cProgressBar;
class cText;
} // namespace UI

// The progress badge over a terrain object: an icon (a picture or an
// animation), a bar and a number, for example the growth of a plant or the
// fill of a factory. Its owner chooses the look by item kind (the state) and
// says each frame whether it wants the badge; the badge appears after a
// delay with its curves and goes away the same way.
//
// "Config/Game/progress.ini": COMMON (the badge's own keys, "delay", "curve"
// with the curves "scale" (percent) and "alpha" (0..255)), ICON (the icons'
// keys, and per item name the static icon's texture), PROGRESS_BAR,
// PROGRESS_BAR_ALT and TEXT (their keys, and per item name 1 to use the
// alternative bar or to show the number); a section named after an item
// holds that state's animation.
class cGMProgress : public UI::cTmpPanel
{
public:
    enum eVisibility : int32_t
    {
        HIDDEN = sBadgeFade::HIDDEN,
        APPEARING = sBadgeFade::APPEARING,
        SHOWN = sBadgeFade::SHOWN,
        DISAPPEARING = sBadgeFade::DISAPPEARING,
    };
    static constexpr int32_t STATE_COUNT = ITEM_TYPE_COUNT;
    static constexpr const char16_t* CONFIG_FILE = u"Config/Game/progress.ini";

    // Builds the children, loads the badge file's COMMON section and hides.
    explicit cGMProgress(cComponent* parent);
    cGMProgress(const cGMProgress&) = delete;
    cGMProgress& operator=(const cGMProgress&) = delete;
    ~cGMProgress() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    // The icon's animation on game time, then the children.
    void process() override;

    // The look of an item kind (0..47); a state without an icon and without
    // an animation keeps the badge hidden until another state is chosen.
    void setState(int32_t state);
    void setMaxValue(float maximum);
    void setValue(float value);
    // The owner's frame: wanted says whether the badge should show. Only in
    // the normal interaction mode is it ever wanted; outside it the badge
    // waits out its delay on menu time (the game clock stands) and goes.
    void update(bool wanted);

    // Where the badge ends its appearing, relative to the owner (owners set
    // it from their "progress_offset").
    void setEndOffset(const Vector2& offset) { m_end_offset = offset; }
    const Vector2& getEndOffset() const { return m_end_offset; }

    int32_t getVisibility() const { return m_fade.state; }
    int32_t getState() const { return m_state; }
    bool isDisabled() const { return m_disabled; }
    bool isAnimating() const { return m_animating; }
    float getValue() const { return m_value; }
    float getMaxValue() const { return m_maximum; }
    float getTransitionLength() const { return m_fade.length; }
    UI::cPicture* getIcon() const { return m_icon; }
    UI::cPicture* getAnimatedIcon() const { return m_animated_icon; }
    UI::cProgressBar* getBar() const { return m_bar; }
    UI::cProgressBar* getAlternativeBar() const { return m_alt_bar; }
    UI::cText* getText() const { return m_text; }

private:
    void refreshNumbers();

    sBadgeFade m_fade;
    int32_t m_state = 0;
    UI::cPicture* m_icon = nullptr;
    UI::cPicture* m_animated_icon = nullptr;
    std::unique_ptr<cAnimationSet> m_animations;
    UI::cProgressBar* m_bar = nullptr;
    UI::cProgressBar* m_alt_bar = nullptr;
    UI::cText* m_text = nullptr;
    WString m_icon_names[STATE_COUNT];
    bool m_animated[STATE_COUNT] = {};
    bool m_use_alt_bar[STATE_COUNT] = {};
    bool m_show_text[STATE_COUNT] = {};
    Vector2 m_end_offset{0.0f, 0.0f};
    bool m_disabled = true;
    bool m_animating = false;
    float m_maximum = 1.0f;
    float m_value = 0.0f;
};
