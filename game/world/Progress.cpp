/*
 * Shows a badge made of an icon, a bar and a number, whose look depends on an item state. Loading
 * fills per-state tables, and setState() reads them to choose which children are visible. The
 * owner feeds values through setValue() and setMaxValue(), and calls update() to drive the fade
 * held in m_fade. process() separately advances the animated icon.
 */
#include "world/Progress.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "resources/BezierFunction.h"
#include "resources/ResourceManager.h"
#include "shell/ConfigCheck.h"
#include "ui/Picture.h"
#include "ui/ProgressBar.h"
#include "ui/Text.h"
#include "world/AnimationSet.h"
#include "world/ObjectHost.h"

#include <algorithm>

cGMProgress::cGMProgress(cComponent* parent) : UI::cTmpPanel(parent)
{
    m_icon = new UI::cPicture(this);
    m_animated_icon = new UI::cPicture(this);
    m_animations = std::make_unique<cAnimationSet>(m_animated_icon);
    m_bar = new UI::cProgressBar(this);
    m_alt_bar = new UI::cProgressBar(this);
    m_text = new UI::cText(this);
    for (UI::cControl* child : {static_cast<UI::cControl*>(m_icon), static_cast<UI::cControl*>(m_animated_icon),
                                static_cast<UI::cControl*>(m_bar), static_cast<UI::cControl*>(m_alt_bar),
                                static_cast<UI::cControl*>(m_text)})
        pinChild(child, true);
    // Without the configuration no state is ever set here, and m_disabled keeps its initial true,
    // so update() does nothing until setState() finds a look.
    if (iUIni* ini = Shell::findConfig(CONFIG_FILE))
        loadUIni(ini, u"COMMON");
    hide();
}

cGMProgress::~cGMProgress()
{
    // The set points at the animated icon, which the children's deletion
    // takes away.
    m_animations.reset();
}

void cGMProgress::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    UI::cTmpPanel::loadUIni(ini, section);
    m_icon->loadUIni(ini, u"ICON");
    // Both icons read the same section, so they share its keys when one replaces the other.
    m_animated_icon->loadUIni(ini, u"ICON");
    m_bar->loadUIni(ini, u"PROGRESS_BAR");
    m_alt_bar->loadUIni(ini, u"PROGRESS_BAR_ALT");
    m_text->loadUIni(ini, u"TEXT");

    Utils::fromWString(m_fade.delay, ini->get(section, u"delay"));
    // The countdown starts full, from the delay just read.
    m_fade.countdown = m_fade.delay;
    m_fade.loadTransition(ini->get(section, u"curve"));

    for (int32_t state = 0; state < STATE_COUNT; ++state) {
        // The item's name is the key in three sections and also the name of its own animation
        // section.
        const WString& name = cGMTypeNames::ms_item_types.getName(static_cast<eItemType>(state));
        m_icon_names[state] = ini->get(u"ICON", name);
        // Set before parsing, here and for the text flag, so that a second load does not start
        // from the earlier file's values.
        m_use_alt_bar[state] = false;
        Utils::fromWString(m_use_alt_bar[state], ini->get(u"PROGRESS_BAR_ALT", name));
        m_show_text[state] = false;
        Utils::fromWString(m_show_text[state], ini->get(u"TEXT", name));
        // An item without a name gets no animation, whatever the file holds.
        m_animated[state] = !name.empty() && ini->hasSection(name);
        if (m_animated[state])
            m_animations->loadAnimation(ini, static_cast<uint32_t>(state), cAnimationSet::MODE_SINGLE, name);
    }
    // Comes after the loop because it reads the tables filled there.
    setState(0);
    refreshNumbers();
    // Choosing a state with a look shows children but never hides the badge itself, so that is
    // done here unless a fade is under way.
    if (m_fade.state == sBadgeFade::HIDDEN)
        hide();
}

void cGMProgress::setState(int32_t state)
{
    // Guards the table lookups below. An unknown state is still stored in m_state, but ends up
    // disabled, with the normal bar and no number.
    const bool known = state >= 0 && state < STATE_COUNT;
    m_state = state;
    // An animation takes precedence over a static icon when the item has both.
    if (known && m_animated[state]) {
        m_animations->setAnimationIndex(static_cast<uint32_t>(state));
        m_animating = true;
        m_animated_icon->show();
        m_icon->hide();
        m_disabled = false;
    } else if (known && !m_icon_names[state].empty()) {
        m_animating = false;
        m_icon->setTextureName(m_icon_names[state], 0);
        m_animated_icon->hide();
        m_icon->show();
        m_disabled = false;
    } else {
        // Hidden for good: the next state with a picture starts over.
        m_disabled = true;
        m_fade.reset();
        hide();
    }
    const bool alt = known && m_use_alt_bar[state];
    if (alt) {
        m_alt_bar->show();
        m_bar->hide();
    } else {
        m_bar->show();
        m_alt_bar->hide();
    }
    if (known && m_show_text[state])
        m_text->show();
    else
        m_text->hide();
}

void cGMProgress::refreshNumbers()
{
    // A bar without a maximum shows nothing rather than a division by 0.
    const float fraction = m_maximum > 0.0f ? m_value / m_maximum : 0.0f;
    // Both bars are filled, so setState() can swap them without refreshing. A value of 3 with a
    // maximum of 4 fills 0.75, while the text shows the value itself.
    m_bar->fill(fraction);
    m_alt_bar->fill(fraction);
    m_text->setTextIndirect(Utils::toWString(m_value));
}

void cGMProgress::setMaxValue(float maximum)
{
    m_maximum = maximum;
    refreshNumbers();
}

void cGMProgress::setValue(float value)
{
    m_value = value;
    refreshNumbers();
}

void cGMProgress::update(bool wanted)
{
    if (m_disabled)
        return;
    const int32_t mode = iGMObjectHost::current().getInteractionMode();
    if (mode != iGMObjectHost::MODE_NORMAL)
        wanted = false;
    // Only these two modes fade on menu time; the others, though they also refuse the badge, keep
    // using game time.
    const bool clockStands = mode == iGMObjectHost::MODE_MOVE || mode == iGMObjectHost::MODE_SELL;
    const float dt = clockStands ? getTickTimeMenu() : getTickTimeGame();

    bool moved = false;
    const sBadgeFade::eChange change = m_fade.step(wanted, dt, moved);
    // Showing comes before the fade is applied and hiding after it, so a step that both moves and
    // changes visibility applies its look while the badge is not yet hidden.
    if (change == sBadgeFade::SHOW)
        show();
    if (moved)
        m_fade.apply(*this, m_end_offset);
    if (change == sBadgeFade::HIDE)
        hide();
}

void cGMProgress::process()
{
    // The icon follows game time even while update() fades the badge on menu time.
    if (m_animating && !m_disabled)
        m_animations->update(getTickTimeGame());
    UI::cTmpPanel::process();
}
