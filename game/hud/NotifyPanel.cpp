/*
 * Shows queued notices one at a time. process() counts down the visible notice and makes it
 * disappear, and takes the next from the queue only once the panel is hidden and ready. Each
 * notice reloads the panel and its three children from the sections of its kind, so the two kinds
 * can look different.
 */
#include "hud/NotifyPanel.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "resources/ResourceManager.h"
#include "shell/ConfigCheck.h"
#include "shell/TypeNames.h"
#include "ui/Picture.h"
#include "ui/Text.h"

cGMNotifyPanel::cGMNotifyPanel(cComponent* parent) : cGamePanel(parent)
{
    m_picture = new UI::cPicture(this);
    m_name = new UI::cText(this);
    m_description = new UI::cText(this);
    for (UI::cControl* child : {static_cast<UI::cControl*>(m_picture), static_cast<UI::cControl*>(m_name),
                                static_cast<UI::cControl*>(m_description)}) {
        pinChild(child, true);
        child->show();
        child->enable();
        child->activate();
    }
    hide();
    disable();
    deactivate();
    // Active again although hidden and disabled, so that process() runs and can open the first
    // notice.
    activate();
}

cGMNotifyPanel::~cGMNotifyPanel()
{
    hide();
    disable();
    deactivate();
}

void cGMNotifyPanel::process()
{
    if (isVisible() && isReady()) {
        m_remaining -= getTickTimeMenu();
        if (m_remaining <= 0.0f) {
            // Refilled at once, so that the spent time does not trigger a second disappearance on
            // the next frame.
            m_remaining = m_delay;
            disappear(true);
        }
    }
    if (!isVisible() && isReady() && !m_queue.empty()) {
        // Copied, since pop_front() destroys the element and a reference to it would dangle.
        const sTrophyNotice notice = m_queue.front();
        m_queue.pop_front();
        showNotice(notice);
        appear(true);
    }
    UI::cPanel::process();
}

void cGMNotifyPanel::dismissNotice()
{
    // The time left is not touched here: showNotice() refills it for the next notice.
    if (isVisible() && isEnabled())
        disappear(true);
}

void cGMNotifyPanel::showNotice(const sTrophyNotice& notice)
{
    const WString kind = notice.earned ? u"TROPHY" : u"PARTIAL";
    const WString panel = u"PANEL_" + kind;
    iUIni* ini = Shell::requireConfig(CONFIG, {panel.c_str()});
    loadUIni(ini, panel);
    Utils::fromWString(m_delay, ini->get(panel, u"delay"));
    m_remaining = m_delay;
    m_picture->loadUIni(ini, u"PICTURE_" + kind);
    m_name->loadUIni(ini, u"NAME_" + kind);
    m_description->loadUIni(ini, u"TEXT_" + kind);
    m_name->setTextIndirect(notice.name);
    m_description->setTextIndirect(notice.description);

    // The lower-case type name is the stem of the keys below: a type named GOLD would read
    // "gold_scale" and "gold_earned".
    WString trophy = cGMTypeNames::ms_trophy_types.getName(static_cast<eTrophyType>(notice.trophy));
    trophy.toLower();
    // Starts from 1 for every notice, as the picture is reused and must not keep the previous
    // trophy's scale.
    Vector2 scale(1.0f, 1.0f);
    Utils::fromWString(scale, ini->get(u"PICTURE_" + kind, trophy + u"_scale"));
    m_picture->setScale(scale);
    iResourceManager* resources = iResourceManager::getInstance();
    iUIni* trophies = resources != nullptr ? resources->getUIni(cGMTrophyManager::CONFIG_FILE) : nullptr;
    // Without the trophies file or the key, the picture stays as its own section loaded it.
    if (trophies != nullptr) {
        const WString texture = trophies->get(u"PICTURES", trophy + u"_earned");
        if (!texture.empty())
            m_picture->setTextureName(texture, 0);
    }
}

void cGMNotifyPanel::onDisappeared()
{
    activate();
}
