/*
 * Runs the shop window: it pauses the game while open, picks the tab to start on, moves between
 * tabs and keeps the "new" marks in step with the products. switchTab() only records the outgoing
 * and incoming tab, and process() carries the change out over the following frames. m_current
 * names the chosen tab and decides which tab button is off. m_seen collects the products already
 * met; it is saved with the game and clears their marks again when a continued level is set up.
 */
#include "hud/ShopPanel.h"

#include "world/LessonHost.h"
#include "core/Convert.h"
#include "core/Math.h"
#include "core/Timer.h"
#include "hud/ConfigFamilies.h"
#include "shell/GIPicture.h"
#include "hud/EscPanel.h"
#include "hud/HudHost.h"
#include "hud/LevelPanels.h"
#include "hud/NewMark.h"
#include "hud/ShopTab.h"
#include "progression/TutorialManager.h"
#include "core/UIni.h"
#include "shell/ByteStream.h"
#include "shell/ConfigCheck.h"
#include "shell/ProgramHost.h"
#include "shell/WindowManager.h"
#include "ui/Button.h"
#include "ui/Text.h"

#include <algorithm>

namespace
{
const char16_t* const TAB_SUFFIXES[] = {u"SEEDS", u"ANIMALS", u"BUILDINGS", u"FACTORIES", u"UPGRADES"};
// The tab the shop opens on: the first of these with a new product.
const char16_t* const OPENING_ORDER[] = {u"TAB_SEEDS", u"TAB_FACTORIES", u"TAB_ANIMALS", u"TAB_BUILDINGS",
                                         u"TAB_UPGRADES"};
const char16_t* const NEW_MARK_ORDER[] = {u"BUILDINGS", u"FACTORIES", u"ANIMALS", u"SEEDS", u"UPGRADES"};
} // namespace

cSHShopPanel::cSHShopPanel(cComponent* parent) : cGamePanel(parent), cScreenCover(COVER_WINDOW)
{
    iUIni* ini = Shell::requireConfig(CONFIG, {u"COMMON"});
    // The same suffix names a button's section and its tab, which ties the two together. The map
    // is keyed by button, so a click finds its tab directly, while getTabButton() has to search
    // the values.
    for (const char16_t* suffix : TAB_SUFFIXES)
        m_tab_buttons[UI::iButton::Create(ini, WString(u"BUTTON_TAB_") + suffix, this)] = WString(u"TAB_") + suffix;
    loadUIni(ini, WString());
    for (const char16_t* suffix : TAB_SUFFIXES) {
        const WString name = WString(u"TAB_") + suffix;
        m_tabs[name] = new cSHShopTab(this, name);
    }
    for (const char16_t* suffix : NEW_MARK_ORDER) {
        auto* mark = new cSHNewMark(this);
        mark->loadUIni(ini, WString(u"NEW_MARK_") + suffix);
        pinChild(mark, true);
        mark->show();
        mark->enable();
        mark->activate();
        m_new_marks[WString(u"TAB_") + suffix] = mark;
    }
    for (auto& [name, tab] : m_tabs)
        pinChild(tab, true);
    // The window manager keeps the raw pointer, so the destructor must remove the same pair of
    // function and panel, or the callback would reach a dead panel.
    if (cWindowManager* windows = sLevelPanels::current().windows)
        windows->addOpenCallback(&cSHShopPanel::onWindowOpened, this);
    for (auto& [button, name] : m_tab_buttons) {
        button->setOnClick(&cSHShopPanel::onTabButtonClick);
        pinChild(button, true);
        button->show();
        button->enable();
        button->activate();
    }
    // Comes after the tabs and marks are built, because setLevel() walks through both.
    setLevel(0);
    hide();
    disable();
    deactivate();
}

cSHShopPanel::~cSHShopPanel()
{
    hide();
    disable();
    deactivate();
    for (auto& [name, tab] : m_tabs) {
        unpinChild(tab, false);
        delete tab;
    }
    m_tabs.clear();
    for (auto& [button, name] : m_tab_buttons) {
        unpinChild(button, false);
        delete button;
    }
    m_tab_buttons.clear();
    if (cWindowManager* windows = sLevelPanels::current().windows)
        windows->removeOpenCallback(&cSHShopPanel::onWindowOpened, this);
}

void cSHShopPanel::loadUIni(iUIni* ini, const WString&)
{
    if (ini == nullptr)
        return;
    cGamePanel::loadUIni(ini, u"COMMON");
    for (const char16_t* family : {u"PICTURE_", u"LAMP_", u"FLAG_"})
        HudConfig::forEachNumbered(ini, family, [&](const WString& section) {
            // A random starting progress keeps pictures with the same animation from moving in
            // step.
            HudConfig::addPinned<cGIPicture>(this, ini, section)->setProgress(Math::random());
        });
    HudConfig::forEachNumbered(ini, u"TEXT_",
                               [&](const WString& section) { HudConfig::addPinned<UI::cText>(this, ini, section); });
}

cSHShopTab* cSHShopPanel::getTab(const WString& name) const
{
    // Looked up with find(), as the [] operator would add a null tab for an unknown name, and the
    // loops over m_tabs use their entries without a check.
    const auto it = m_tabs.find(name);
    return it != m_tabs.end() ? it->second : nullptr;
}

UI::iButton* cSHShopPanel::getTabButton(const WString& name) const
{
    for (const auto& [button, tab] : m_tab_buttons)
        if (tab == name)
            return button;
    return nullptr;
}

cSHNewMark* cSHShopPanel::getTabNewMark(const WString& name) const
{
    const auto it = m_new_marks.find(name);
    return it != m_new_marks.end() ? it->second : nullptr;
}

void cSHShopPanel::switchTab(bool pin, const WString& tab)
{
    // A pinned tab is kept by the next appear(), which otherwise picks one itself.
    m_pinned = pin;
    // While a change is under way an ordinary request is dropped, but a pinned one replaces it.
    // From TAB_SEEDS to TAB_ANIMALS, seeds becomes outgoing, animals incoming, and m_current is
    // TAB_ANIMALS before anything has moved.
    if ((m_incoming != nullptr || m_outgoing != nullptr) && !pin)
        return;
    m_incoming = nullptr;
    m_outgoing = nullptr;
    m_outgoing = getTab(m_current);
    m_incoming = getTab(tab);
    // Choosing the current tab again must not close it. It stays as incoming alone, so process()
    // opens it if it is hidden, as at the first opening.
    if (m_incoming == m_outgoing)
        m_outgoing = nullptr;
    // An unknown name cancels the change and leaves m_current as it was.
    if (m_incoming == nullptr)
        m_outgoing = nullptr;
    else
        m_current = tab;
    updateTabButtons();
}

void cSHShopPanel::process()
{
    UI::cPanel::process();
    // Each tab passes here twice: once ready and visible, which starts its closing, and again
    // ready but hidden, which ends its part. The incoming tab goes the opposite way below and does
    // not wait for the outgoing one.
    if (m_outgoing != nullptr && m_outgoing->isReady()) {
        if (m_outgoing->isVisible())
            m_outgoing->disappear(false);
        else
            m_outgoing = nullptr;
    }
    if (m_incoming != nullptr && m_incoming->isReady()) {
        if (!m_incoming->isVisible()) {
            m_incoming->appear(false);
        } else {
            updateTabButtons();
            m_incoming = nullptr;
        }
    }
}

void cSHShopPanel::appear(bool withSound)
{
    if (iTimer* timer = getTimer())
        timer->setPaused(true);
    // With new products in both TAB_BUILDINGS and TAB_ANIMALS the shop opens on TAB_ANIMALS, which
    // comes earlier in OPENING_ORDER. With none it returns to the last tab, or to TAB_SEEDS the
    // first time.
    if (!m_pinned) {
        WString chosen;
        for (const char16_t* name : OPENING_ORDER) {
            const cSHShopTab* tab = getTab(name);
            if (tab != nullptr && tab->hasNew()) {
                chosen = name;
                break;
            }
        }
        if (chosen.empty())
            chosen = m_current.empty() ? WString(u"TAB_SEEDS") : m_current;
        switchTab(false, chosen);
    }
    updateTabButtons();
    // A pin holds for one opening only.
    m_pinned = false;
    cGamePanel::appear(withSound);
}

void cSHShopPanel::disappear(bool withSound)
{
    if (cGMTutorialManager* tutorial = cGMTutorialManager::getInstance()) {
        tutorial->rewindStep(STEP_L2_BUY_STRAWBERRY_SEEDS);
        tutorial->rewindStep(STEP_L4_BUY_POPCORN_MACHINE);
        tutorial->rewindStep(STEP_L4_BUY_SOIL);
    }
    const cGMEscPanel* esc = sLevelPanels::current().esc;
    // Placing a bought object or the pause panel keeps the game standing.
    if ((esc == nullptr || !esc->isVisible()) && !iGMHudHost::current().isCarrying())
        if (iTimer* timer = getTimer())
            timer->setPaused(false);
    cGamePanel::disappear(withSound);
}

void cSHShopPanel::addCoveredBoxes(std::vector<Box>& boxes)
{
    addBox(boxes, getScreenBounds());
}

void cSHShopPanel::onWindowOpened(void* panel)
{
    // The pointer was registered as a cSHShopPanel, so it must be cast back to exactly that type;
    // with several base classes another type could give a wrong address.
    auto* shop = static_cast<cSHShopPanel*>(panel);
    if (shop != nullptr && shop->isVisible())
        shop->disappear(false);
}

void cSHShopPanel::markProductSeen(const WString& product)
{
    for (auto& [name, tab] : m_tabs)
        tab->clearNewMark(product);
    m_seen.insert(product);
    updateTabNewMarks();
}

void cSHShopPanel::onObjectBought(const WString& typeName)
{
    markProductSeen(typeName);
    sLevelPanels::current().updateNewMark();
}

void cSHShopPanel::setLevel(int level)
{
    for (auto& [name, tab] : m_tabs)
        tab->setLevel(level);
    // Follows the tabs' setLevel(), which may mark products as new again. Names restored by
    // loadSeenProducts() therefore have to be in m_seen before this call to have an effect.
    if (iGMProgramHost::current().isContinueGame())
        for (const WString& product : m_seen)
            for (auto& [name, tab] : m_tabs)
                tab->clearNewMark(product);
    updateTabNewMarks();
}

bool cSHShopPanel::hasNewProducts() const
{
    return std::any_of(m_tabs.begin(), m_tabs.end(), [](const auto& entry) { return entry.second->hasNew(); });
}

void cSHShopPanel::updateTabNewMarks()
{
    for (auto& [name, mark] : m_new_marks) {
        const cSHShopTab* tab = getTab(name);
        if (tab != nullptr && tab->hasNew())
            mark->show();
        else
            mark->hide();
    }
}

void cSHShopPanel::updateTabButtons()
{
    const sShopLocks locks = iGMLessonHost::current().getShopLocks();
    for (auto& [button, name] : m_tab_buttons) {
        // The current tab's button is both disabled and deactivated, while a tab locked by the
        // lesson stays active and is only disabled.
        if (name == m_current) {
            button->disable();
            button->deactivate();
            continue;
        }
        button->enable();
        button->activate();
        if (locks.isTabLocked(name))
            button->disable();
    }
}

void cSHShopPanel::onTabButtonClick(cComponent* button)
{
    auto* shop = dynamic_cast<cSHShopPanel*>(button->getParent());
    if (shop == nullptr)
        return;
    const auto it = shop->m_tab_buttons.find(static_cast<UI::iButton*>(button));
    if (it != shop->m_tab_buttons.end())
        shop->switchTab(false, it->second);
}

void cSHShopPanel::saveSeenProducts(sByteStream& out) const
{
    // loadSeenProducts() relies on this order: the count first, then the names.
    out.writeValue(static_cast<int32_t>(m_seen.size()));
    for (const WString& product : m_seen)
        out.writeString(product);
}

void cSHShopPanel::loadSeenProducts(sByteStream& in)
{
    int32_t count = 0;
    // A missing, zero or negative count leaves m_seen unchanged. Loaded names are added to those
    // already there.
    if (!in.readWhole(count) || count <= 0)
        return;
    // Every name takes at least its 4-byte length: a count beyond that is damage.
    const uint32_t possible = in.left() / 4;
    // With 40 bytes left, a count of 1000 is cut to 10 names.
    const uint32_t names = std::min(static_cast<uint32_t>(count), possible);
    for (uint32_t i = 0; i < names; ++i) {
        int32_t length = 0;
        if (!in.readWhole(length))
            return;
        // Each character takes two bytes, so a length of 10 needs 20 bytes still in the stream. A
        // bad length ends the loading, and the names read before it are kept.
        if (length < 0 || static_cast<uint32_t>(length) > MAX_NAME_LENGTH ||
            static_cast<uint32_t>(length) * 2 > in.left())
            return;
        std::u16string text(static_cast<size_t>(length), u'\0');
        for (char16_t& unit : text) {
            uint16_t value = 0;
            in.readValue(value);
            unit = static_cast<char16_t>(value);
        }
        if (!text.empty())
            m_seen.insert(WString(text));
    }
}
