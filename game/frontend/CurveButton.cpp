/*
 * Moves a menu button in and out by handing it to a curve controller and waiting for that
 * controller's callback. A flight starts only from rest: m_idle is false from the launch until
 * onFlyInDone or onFlyOutDone runs, and process counts down to the flight's sound in between. The
 * free-play button adds a locked look, which applyLocking swaps with the loaded one from copies
 * kept at load time, so its loader has to finish reading before the looks can be swapped.
 */
#include "frontend/CurveButton.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "hud/PopupHint.h"
#include "shell/Prefs.h"
#include "ui/UIManager.h"

// ------------------------------------------------------------- cCurveButton

cCurveButton::cCurveButton(cComponent* parent) : UI::cButton(parent)
{
}

cCurveButton::~cCurveButton()
{
    hide();
    disable();
    deactivate();
}

void cCurveButton::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    UI::cButton::loadUIni(ini, section);
    m_curve << ini->get(section, u"curve");
    m_appear_folder << ini->get(section, u"appear_folder");
    m_disappear_folder << ini->get(section, u"disappear_folder");
    m_sound_appear << ini->get(section, u"sound_appear");
    m_sound_disappear << ini->get(section, u"sound_disappear");
    Utils::fromWString(m_time_sound_appear, ini->get(section, u"time_sound_appear"));
    Utils::fromWString(m_time_sound_disappear, ini->get(section, u"time_sound_disappear"));
    m_base.load(ini, section);
    // Ends hidden, since flyIn ignores a button that is already visible.
    hide();
}

void cCurveButton::flyIn()
{
    // A call during a flight is dropped, not queued: flyIn while the button is still flying out
    // does nothing, and the caller has to ask again once it rests.
    if (isVisible() || !m_idle)
        return;
    show();
    activate();
    disable();
    m_sound_countdown = m_time_sound_appear;
    m_appearing = true;
    m_sound_done = false;
    // With nothing to play the button arrives at once. m_idle stays true, so process does not get
    // to the sound.
    if (m_curve.empty() || m_appear_folder.empty()) {
        enable();
        m_idle = true;
        m_appearing = false;
        m_controller = nullptr;
        return;
    }
    m_controller = new cCurveController(this, &cCurveButton::onFlyInDone, m_base, true, WString(), true);
    // Set before loadCurves, so that a callback coming from within that call would not have its
    // m_idle = true overwritten.
    m_idle = false;
    m_controller->loadCurves(m_curve, m_appear_folder);
}

void cCurveButton::flyOut()
{
    if (!isVisible() || !m_idle)
        return;
    disable();
    m_sound_countdown = m_time_sound_disappear;
    m_appearing = false;
    m_sound_done = false;
    if (m_curve.empty() || m_disappear_folder.empty()) {
        disable();
        deactivate();
        hide();
        m_controller = nullptr;
        m_idle = true;
        return;
    }
    m_controller = new cCurveController(this, &cCurveButton::onFlyOutDone, true, true, WString(), true);
    m_idle = false;
    m_controller->loadCurves(m_curve, m_disappear_folder);
}

void cCurveButton::onFlyInDone(UI::cControl* control, cCurveController*)
{
    auto* button = static_cast<cCurveButton*>(control);
    button->enable();
    button->m_idle = true;
    button->m_appearing = false;
    button->m_controller = nullptr;
}

void cCurveButton::onFlyOutDone(UI::cControl* control, cCurveController*)
{
    auto* button = static_cast<cCurveButton*>(control);
    button->disable();
    button->deactivate();
    button->hide();
    button->m_controller = nullptr;
    button->m_idle = true;
}

void cCurveButton::process()
{
    if (!m_idle && !m_sound_done) {
        m_sound_countdown -= getTickTimeMenu();
        // With a time of 0.25 and ticks of 0.1 the countdown goes 0.15, 0.05, -0.05 and the sound
        // plays on the third tick; m_sound_done then keeps it to one per flight.
        if (m_sound_countdown <= 0.0f) {
            m_sound_done = true;
            const WString& sound = m_appearing ? m_sound_appear : m_sound_disappear;
            if (!sound.empty())
                UI::cUIManager::getPlayUISoundFunc()(sound);
        }
    }
    UI::cButton::process();
}

// ---------------------------------------------------------- cFreeplayButton

cFreeplayButton::cFreeplayButton(cComponent* parent) : cCurveButton(parent)
{
}

cFreeplayButton::~cFreeplayButton() = default;

bool cFreeplayButton::isUnlocked()
{
    cPrefs* prefs = cPrefs::getInstance();
    // The key's presence is what counts, not its value; without preferences the button counts as
    // locked.
    return prefs != nullptr && prefs->hasKey(UNLOCK_KEY);
}

void cFreeplayButton::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    // A section that includes another loads that one through this loader
    // first: the looks are taken once the whole section has been read.
    ++m_loading;
    cCurveButton::loadUIni(ini, section);
    // With one included section the depth runs 1, 2, 1, 0: the inner call returns at 1 and only
    // the outer one goes on.
    --m_loading;
    if (m_loading > 0)
        return;
    if (m_hint == nullptr) {
        m_hint = new cPopupHint(this);
        pinChild(m_hint, true);
    }
    m_hint->loadUIni(ini, u"FREEPLAY_HINT");
    m_hint->show();
    m_hint->activate();
    // Copied before applyLocking, whose locked look overwrites the button's own textures, sounds
    // and offsets; unlocking restores them from here.
    m_texture_normal = getTextureNormal();
    m_texture_hover = getTextureHover();
    m_texture_pressed = getTexturePressed();
    m_texture_disabled = getTextureDisabled();
    m_sound_active = getSoundActive();
    m_sound_pressed = getSoundPressed();
    for (unsigned s = 0; s < STATE_COUNT; ++s)
        m_text_offsets[s] = getTextOffset(static_cast<eBtnState>(s));
    // Loading has replaced the look, so the one applied last no longer holds and applyLocking must
    // not return early.
    m_applied = -1;
    applyLocking();
}

void cFreeplayButton::applyLocking()
{
    const bool unlocked = isUnlocked();
    if (m_applied == (unlocked ? 1 : 0))
        return;
    m_applied = unlocked ? 1 : 0;
    if (unlocked) {
        setTextureNormal(m_texture_normal);
        setTextureHover(m_texture_hover);
        setTexturePressed(m_texture_pressed);
        setTextureDisabled(m_texture_disabled);
        setSoundActive(m_sound_active);
        setSoundPressed(m_sound_pressed);
        for (unsigned s = 0; s < STATE_COUNT; ++s)
            setTextOffset(m_text_offsets[s], static_cast<eBtnState>(s));
        if (m_hint != nullptr)
            m_hint->disable();
    } else {
        for (auto setter : {&iButton::setTextureNormal, &iButton::setTextureHover, &iButton::setTexturePressed,
                            &iButton::setTextureDisabled})
            (this->*setter)(m_texture_disabled);
        setSoundActive(WString());
        setSoundPressed(WString());
        setTextOffset(m_text_offsets[BS_DISABLED], BS_ALL);
        if (m_hint != nullptr)
            m_hint->enable();
    }
}
