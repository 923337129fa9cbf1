/*
 * Drives a badge that swaps between a small icon and a price panel for one terrain object.
 * loadUIni must run before the curves can play, since it creates the two curve controllers and
 * reads the folder names. After that, process advances a state machine once per call: it shows a
 * panel, starts its curves, and moves on when the controllers report finished. setNoSale can cut
 * into that sequence from outside and send a visible badge straight to its closing state.
 */
#include "world/SellIcon.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "shell/ConfigCheck.h"
#include "shell/CurveController.h"
#include "shell/TypeNames.h"
#include "ui/Text.h"
#include "ui/TmpPanel.h"
#include "world/ObjectHost.h"
#include "world/TerrainObject.h"

// Each text is a child of its own panel and pinned to it, so hiding or moving a panel takes its
// texts along. A null owner is accepted: the badge is then pinned to nothing, and its price stays
// 0.
cGMSellIcon::cGMSellIcon(iGMTerrainObject* owner) : UI::cPanel(owner), m_owner(owner)
{
    m_icon_panel = new UI::cTmpPanel(this);
    m_icon_text = new UI::cText(m_icon_panel);
    m_price_panel = new UI::cTmpPanel(this);
    m_price_text = new UI::cText(m_price_panel);
    m_money_text = new UI::cText(m_price_panel);
    pinChild(m_icon_panel, true);
    m_icon_panel->pinChild(m_icon_text, true);
    pinChild(m_price_panel, true);
    m_price_panel->pinChild(m_price_text, true);
    m_price_panel->pinChild(m_money_text, true);
    if (owner != nullptr)
        owner->pinChild(this, true);
}

cGMSellIcon::~cGMSellIcon() = default;

// The shared file is read first and the owner's section last, so the section's keys override the
// common ones for the badge itself. Loading also resets the state machine, so a repeated load
// closes a badge that was open.
void cGMSellIcon::loadUIni(iUIni* ownerIni, const WString& section)
{
    iUIni* ini = Shell::findConfig(CONFIG_FILE);
    if (ini != nullptr) {
        UI::cPanel::loadUIni(ini, u"COMMON");
        // The kind picks the section suffix: a plant reads ICON_OBJECT and TEXT_OBJECT, while a
        // null owner falls to ICON_BUILDING and TEXT_BUILDING.
        const int32_t kind = m_owner != nullptr ? m_owner->getKind() : OBJECT_KIND_NONE;
        const WString word = kind == OBJECT_KIND_ANIMAL || kind == OBJECT_KIND_SOIL || kind == OBJECT_KIND_PLANT
                                 ? WString(u"OBJECT")
                                 : WString(u"BUILDING");
        m_icon_panel->loadUIni(ini, u"ICON_" + word);
        m_icon_text->loadUIni(ini, u"TEXT_" + word);
        m_price_text->loadUIni(ini, u"TEXT");
        m_money_text->loadUIni(ini, u"TEXT_MONEY");
        m_price_panel->loadUIni(ini, u"PANEL");
        Utils::fromWString(m_delay, ini->get(u"COMMON", u"delay"));
        m_curve = ini->get(u"COMMON", u"curve");
        m_folder_show_icon = ini->get(u"COMMON", u"folder_show_icon");
        m_folder_hide_icon = ini->get(u"COMMON", u"folder_hide_icon");
        m_folder_show_panel = ini->get(u"COMMON", u"folder_show_panel");
        m_folder_hide_panel = ini->get(u"COMMON", u"folder_hide_panel");
    }
    if (ownerIni != nullptr && ownerIni->hasSection(section))
        UI::cPanel::loadUIni(ownerIni, section);
    m_countdown = m_delay;

    // A second load would otherwise leak the controllers of the first; on the first load both are
    // null and delete does nothing.
    delete m_icon_controller;
    delete m_panel_controller;
    m_icon_controller = new cCurveController(m_icon_panel, nullptr, true, true, WString(), false);
    m_panel_controller = new cCurveController(m_price_panel, nullptr, true, true, WString(), false);
    m_icon_panel->hide();
    m_price_panel->hide();
    m_state = STATE_IDLE;
}

bool cGMSellIcon::isSellMode() const
{
    return iGMObjectHost::current().isSellMode();
}

// A missing controller counts as finished, so the state machine cannot get stuck waiting before
// loadUIni has run.
bool cGMSellIcon::controllerDone(const cCurveController* controller) const
{
    return controller == nullptr || controller->isFinished();
}

void cGMSellIcon::play(cCurveController* controller, const WString& folder)
{
    // Without its curves the badge simply shows and hides at once.
    if (controller != nullptr && Shell::isLoaded(m_curve))
        controller->loadCurves(m_curve, folder);
}

void cGMSellIcon::refreshPrice()
{
    m_price = m_owner != nullptr ? m_owner->getCost(false) : 0;
    m_no_price = m_price == 0;
    m_money_text->setTextIndirect(Utils::toWString(m_price));
}

// Clearing the flag shows nothing by itself; process picks it up on its next idle step. Setting it
// on a visible badge skips the rest of the normal sequence.
void cGMSellIcon::setNoSale(bool noSale)
{
    m_no_sale = noSale;
    if (!noSale || m_state == STATE_IDLE || m_state == STATE_ICON_DISAPPEARING)
        return;
    // The comparison relies on the order of eState: 3 to 5 are the states with a price panel, and
    // 6 has already returned above.
    if (m_state >= STATE_PANEL_APPEARING)
        m_price_panel->hide();
    // In STATE_PANEL the icon is hidden, so it has to be shown again for its closing curves to be
    // seen.
    m_icon_panel->show();
    play(m_icon_controller, m_folder_hide_icon);
    m_state = STATE_ICON_DISAPPEARING;
}

void cGMSellIcon::process()
{
    const bool sell = isSellMode();
    const bool hovered = m_owner != nullptr && m_owner->isHighlighted();
    switch (m_state) {
    case STATE_IDLE:
        // The price is asked again on every idle step in sell mode, so an object whose cost rises
        // from 0 gets its badge without being told.
        if (sell && !m_no_sale) {
            refreshPrice();
            if (!m_no_price) {
                m_icon_panel->show();
                play(m_icon_controller, m_folder_show_icon);
                m_state = STATE_ICON_APPEARING;
            }
        }
        break;
    case STATE_ICON_APPEARING:
        if (controllerDone(m_icon_controller))
            m_state = STATE_ICON;
        break;
    case STATE_ICON:
        if (!sell) {
            play(m_icon_controller, m_folder_hide_icon);
            m_state = STATE_ICON_DISAPPEARING;
        } else if (hovered) {
            // With a delay of 0.3 and ticks of 0.125 the countdown runs 0.175, 0.05, -0.075, so
            // the panel opens on the third hovered tick.
            m_countdown -= getTickTimeMenu();
            if (m_countdown <= 0.0f) {
                m_countdown = m_delay;
                // The cost may have changed since the icon appeared, so the panel gets a fresh
                // figure.
                refreshPrice();
                play(m_icon_controller, m_folder_hide_icon);
                play(m_panel_controller, m_folder_show_panel);
                m_price_panel->show();
                m_state = STATE_PANEL_APPEARING;
            }
        } else {
            // Only a hover that lasts the whole delay opens the price.
            m_countdown = m_delay;
        }
        break;
    case STATE_PANEL_APPEARING:
        if (controllerDone(m_icon_controller) && controllerDone(m_panel_controller)) {
            m_icon_panel->hide();
            m_state = STATE_PANEL;
        }
        break;
    case STATE_PANEL:
        // When sell mode ends, the panel still closes by way of the icon: states 5, 2, 6 and then
        // 0, since STATE_ICON is where the missing sell mode is noticed.
        if (!hovered || !sell) {
            play(m_icon_controller, m_folder_show_icon);
            play(m_panel_controller, m_folder_hide_panel);
            m_icon_panel->show();
            m_state = STATE_PANEL_DISAPPEARING;
        }
        break;
    case STATE_PANEL_DISAPPEARING:
        if (controllerDone(m_icon_controller) && controllerDone(m_panel_controller)) {
            m_price_panel->hide();
            m_state = STATE_ICON;
        }
        break;
    case STATE_ICON_DISAPPEARING:
        if (controllerDone(m_icon_controller)) {
            m_icon_panel->hide();
            m_price_panel->hide();
            m_state = STATE_IDLE;
        }
        break;
    default:
        m_state = STATE_IDLE;
        break;
    }
    UI::cPanel::process();
}
