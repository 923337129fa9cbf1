/*
 * Builds one shop page from the product file and decides which of its cards stand in the row.
 * Loading ends in scroll, which moves and clamps m_first_visible; layoutButtons then places the
 * cards of that window and hides the others, and updateNewBeyond sets the arrow's tag. A level
 * change or a cleared mark goes through updateHasNew, which refreshes both the tab's own flag and
 * that tag. Locked cards never count as new here.
 */
#include "hud/ShopTab.h"

#include "world/LessonHost.h"
#include "world/ObjectHost.h"
#include "core/Convert.h"
#include "core/UIni.h"
#include "hud/HudHost.h"
#include "hud/NewMark.h"
#include "hud/ShopButton.h"
#include "shell/ConfigCheck.h"
#include "shell/SplitString.h"
#include "ui/Button.h"

#include <algorithm>

// The arrows and the tag must exist before loadUIni runs, because it ends in scroll, which shows,
// hides and enables them. The tab is left hidden, disabled and inactive.
cSHShopTab::cSHShopTab(cComponent* parent, const WString& tab) : cGamePanel(parent), m_name(tab)
{
    iUIni* ini = Shell::requireConfig(cSHShopButton::TAB_CONFIG, {u"COMMON", u"BUTTON_SCROLL_LEFT", u"BUTTON_SCROLL_RIGHT"});
    m_scroll_left = UI::iButton::Create(ini, u"BUTTON_SCROLL_LEFT", this);
    m_scroll_right = UI::iButton::Create(ini, u"BUTTON_SCROLL_RIGHT", this);
    for (UI::iButton* button : {m_scroll_left, m_scroll_right}) {
        pinChild(button, true);
        button->setOnClick(&cSHShopTab::onScrollClick);
        button->show();
        button->enable();
        button->activate();
    }
    // The product cards' tag, over the right arrow's top.
    m_new_beyond = new cSHNewMark(this);
    pinChild(m_new_beyond, true);
    m_new_beyond->loadUIni(Shell::requireConfig(cSHShopButton::PRODUCTS, {u"NEW_MARK"}), u"NEW_MARK");
    m_new_beyond->setPosition(m_scroll_right->getPosition() + NEW_BEYOND_OFFSET);
    m_new_beyond->setDeep(m_scroll_right->getDeep() + 0.5f);
    m_new_beyond->activate();
    m_new_beyond->hide();
    loadUIni(ini, WString());
    updateHasNew();
    hide();
    disable();
    deactivate();
}

// Each child is unpinned before it is deleted, so the panel keeps no pin to a dead one.
cSHShopTab::~cSHShopTab()
{
    hide();
    disable();
    deactivate();
    for (cSHShopButton* button : m_buttons) {
        unpinChild(button, false);
        delete button;
    }
    m_buttons.clear();
    for (UI::iButton* button : {m_scroll_left, m_scroll_right}) {
        unpinChild(button, false);
        delete button;
    }
    unpinChild(m_new_beyond, false);
    delete m_new_beyond;
}

// The section argument is ignored: the keys come from COMMON, so the constructor can pass an empty
// name. The page size is read before loadProducts, whose layout depends on it.
void cSHShopTab::loadUIni(iUIni* ini, const WString&)
{
    if (ini == nullptr)
        return;
    cGamePanel::loadUIni(ini, u"COMMON");
    Utils::fromWString(m_buttons_distance, ini->get(u"COMMON", u"buttons_distance"));
    Utils::fromWString(m_buttons_offset, ini->get(u"COMMON", u"buttons_offset"));
    Utils::fromWString(m_max_buttons, ini->get(u"COMMON", u"max_buttons_on_tab"));
    Utils::fromWString(m_scroll_step, ini->get(u"COMMON", u"scroll_step"));
    loadProducts();
}

void cSHShopTab::loadProducts()
{
    iUIni* products = Shell::requireConfig(cSHShopButton::PRODUCTS, {});
    std::vector<WString> names;
    Utils::splitString(names, products->get(m_name, u"product"), u",");
    for (const WString& name : names) {
        // A skipped name takes no place in the row: indices in m_buttons count accepted products
        // only.
        if (name.empty() || !cSHShopButton::isValidProduct(products, name))
            continue;
        auto* button = new cSHShopButton(this, m_name, name);
        button->setDeep(static_cast<float>(m_buttons.size()) * 0.001f);
        button->getButton()->setOnClick(&cSHShopButton::onClick);
        m_buttons.push_back(button);
        pinChild(button, true);
    }
    layoutButtons();
    scroll(0);
}

cSHShopButton* cSHShopTab::findButton(const WString& product) const
{
    for (cSHShopButton* button : m_buttons)
        if (button->getProductName() == product)
            return button;
    return nullptr;
}

void cSHShopTab::setLevel(int level)
{
    for (cSHShopButton* button : m_buttons)
        button->setLevel(level);
    updateHasNew();
    layoutButtons();
}

void cSHShopTab::clearNewMark(const WString& product)
{
    // A card that is still locked keeps its new flag.
    for (cSHShopButton* button : m_buttons)
        if (button->isNew() && button->getState() != cSHShopButton::LOCKED && button->getProductName() == product)
            button->clearNew();
    updateHasNew();
}

void cSHShopTab::updateHasNew()
{
    m_has_new = std::any_of(m_buttons.begin(), m_buttons.end(), [](const cSHShopButton* button) {
        return button->isNew() && button->getState() != cSHShopButton::LOCKED;
    });    updateNewBeyond();
}

void cSHShopTab::layoutButtons()
{
    const int n = static_cast<int>(m_buttons.size());
    // The cap of 1u << 20 keeps a huge unsigned page size from turning negative in the cast to
    // int.
    const int visible = std::min(static_cast<int>(std::min<unsigned>(m_max_buttons, 1u << 20)), n);
    const float width = m_buttons_distance * static_cast<float>(visible);
    // Centres the row on the offset: with a distance of 100, four visible cards and an offset of
    // 0, x0 is 50 - 200 = -150 and the cards stand at -150, -50, 50 and 150.
    const float x0 = m_buttons_distance * 0.5f - width * 0.5f + m_buttons_offset.x;
    int k = 0;
    for (int i = 0; i < n; ++i) {
        cSHShopButton* button = m_buttons[static_cast<size_t>(i)];
        if (i < m_first_visible || i >= m_first_visible + visible) {
            button->hide();
            continue;
        }
        button->setPosition(Vector2(x0 + static_cast<float>(k) * m_buttons_distance, m_buttons_offset.y));
        button->setDeep(static_cast<float>(k) * 0.001f);
        button->show();
        ++k;
    }
}

// Moves the window by delta cards and clamps it so that the last page stays full. With 7 products,
// 3 per page and a step of 3 it goes 0, 3, then 6 cut to 4; back from 4 it goes to 1, then -2
// raised to 0. A delta of 0 only clamps again and refreshes arrows, cards and tag.
void cSHShopTab::scroll(int delta)
{
    m_first_visible += delta;
    if (m_first_visible > 0) {
        m_scroll_left->show();
    } else {
        m_first_visible = 0;
        m_scroll_left->hide();
    }
    const int last = std::max(static_cast<int>(m_buttons.size()) - static_cast<int>(std::min<unsigned>(m_max_buttons, 1u << 20)), 0);
    if (m_first_visible < last) {
        m_scroll_right->show();
    } else {
        m_first_visible = last;
        m_scroll_right->hide();
    }
    const bool locked = iGMLessonHost::current().getShopLocks().paging;
    for (UI::iButton* button : {m_scroll_left, m_scroll_right}) {
        if (locked)
            button->disable();
        else
            button->enable();
    }
    layoutButtons();
    updateNewBeyond();
}

void cSHShopTab::updateNewBeyond()
{
    if (m_new_beyond == nullptr)
        return;
    // The first card past the right edge: with m_first_visible 3 and 3 per page it is index 6. The
    // tag also needs a visible right arrow, so scroll calls this after setting the arrows.
    const size_t end = static_cast<size_t>(m_first_visible) + std::min<unsigned>(m_max_buttons, 1u << 20);
    bool beyond = false;
    for (size_t i = end; i < m_buttons.size(); ++i)
        beyond = beyond || (m_buttons[i]->isNew() && m_buttons[i]->getState() != cSHShopButton::LOCKED);
    if (beyond && m_scroll_right->isVisible())
        m_new_beyond->show();
    else
        m_new_beyond->hide();
}

void cSHShopTab::onShow()
{
    realign();
    cGamePanel::onShow();
    // The first page: a tab that opened on the page of its newest product
    // hid what the player came for (the hen house) behind the left arrow.
    // The right arrow's tag tells of a new product further on. While a
    // lesson holds the pages, the page of the product it asks for, which
    // the player could not page to otherwise.
    m_first_visible = 0;
    const iGMLessonHost& lesson = iGMLessonHost::current();
    if (lesson.getShopLocks().paging) {
        for (size_t i = 0; i < m_buttons.size(); ++i) {
            if (m_buttons[i]->getState() != cSHShopButton::LOCKED &&
                lesson.isShopItemEnabled(m_buttons[i]->getProductName())) {
                // Rounds down to a page start: with a step of 3, index 7 gives 3 * (7 / 3) = 6.
                // The fallback to 1 avoids a division by zero, and scroll(0) below clamps the
                // result.
                const int step = m_scroll_step > 0 ? m_scroll_step : 1;
                m_first_visible = step * (static_cast<int>(i) / step);
                break;
            }
        }
    }
    scroll(0);
}

void cSHShopTab::onScrollClick(cComponent* button)
{
    auto* tab = dynamic_cast<cSHShopTab*>(button->getParent());
    if (tab == nullptr || !iGMObjectHost::current().isNormalMode())
        return;
    if (button == tab->m_scroll_left)
        tab->scroll(-tab->m_scroll_step);
    else if (button == tab->m_scroll_right)
        tab->scroll(tab->m_scroll_step);
}
