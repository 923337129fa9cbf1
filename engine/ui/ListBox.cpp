/*
 * Shows a window of a longer item list in a grid and turns clicks into selection. Adding, erasing,
 * clearing, showing and scrolling only set m_dirty; process makes the layout later, once for all
 * of them, and only while the list box is visible. UpdateVisualState sets the bar's range from the
 * item count, reads its value back, hides the controls and shows those in the window. Clicks look
 * only at visible controls, so they follow the last layout. The bar counts whole rows or columns,
 * not items.
 */
#include "ui/ListBox.h"

#include "core/Convert.h"
#include "core/Input.h"
#include "core/LogManager.h"
#include "core/Math.h"
#include "core/Rect.h"
#include "core/UIni.h"
#include "ui/Control.h"
#include "ui/ScrollBar.h"

#include <algorithm>

namespace UI
{
cListBox::cItem::~cItem()
{
    if (m_ownership)
        delete m_control;
}

cListBox::cListBox(cComponent* parent) : cTmpPanel(parent)
{
    m_scroll_bar = new cScrollBar(this);
    m_scroll_bar->show();
    m_scroll_bar->activate();
    m_scroll_bar->enable();
    pinChild(m_scroll_bar, true);
}

cListBox::~cListBox()
{
    // Done here and not left to the base destructor, where the hooks of this class, such as the
    // unbinding in onDisable, would no longer be reached.
    hide();
    disable();
    deactivate();
    clear();
    delete m_scroll_bar;
    m_scroll_bar = nullptr;
}

void cListBox::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    loadIncludedSection(ini, section);

    Utils::fromWString(m_container_pos, ini->get(section, u"container_pos"));
    Utils::fromWString(m_item_size, ini->get(section, u"item_size"));
    Utils::fromWString(m_container_size, ini->get(section, u"container_size"));
    Utils::fromWString(m_special_offset, ini->get(section, u"special_offset"));

    cTmpPanel::loadUIni(ini, section);

    m_scroll_bar->loadUIni(ini, ini->get(section, u"scroll_tag"));
    m_scroll_bar->setOnChange(&cListBox::onScrollChange);
    m_scroll_bar->setMax(0);
    // The layout sets only the maximum, so the minimum is fixed here; value 0 is the first row or
    // column.
    m_scroll_bar->setMin(0);
    m_scroll_bar->setValue(0);
}

// --- items --------------------------------------------------------------------

cListBox::Items::iterator cListBox::find(cItem* item)
{
    return std::find(m_items.begin(), m_items.end(), item);
}

cListBox::Items::iterator cListBox::find(cControl* control)
{
    return std::find_if(m_items.begin(), m_items.end(),
                        [control](const cItem* item) { return item->getControl() == control; });
}

// The position must come from the current m_items. An item already held stays where it is; adding
// it again does not move it.
void cListBox::insertAt(Items::iterator at, cItem* item)
{
    // The list owns its items: one held twice would be deleted twice.
    if (item == nullptr || contains(item))
        return;
    m_items.insert(at, item);
    pinChild(item->getControl(), true);
    m_dirty = true;
}

void cListBox::add(cItem* item)
{
    insertAt(m_items.end(), item);
}

void cListBox::insert(cItem* before, cItem* item)
{
    insertAt(before == nullptr ? m_items.begin() : find(before), item);
}

void cListBox::insert(cControl* before, cItem* item)
{
    insertAt(before == nullptr ? m_items.begin() : find(before), item);
}

void cListBox::eraseAt(Items::iterator at)
{
    // The pointer is taken before the erase invalidates the iterator. Unpinning comes before the
    // delete, which may destroy the control along with its item.
    cItem* item = *at;
    m_items.erase(at);
    unpinChild(item->getControl(), true);
    delete item;
    m_dirty = true;
}

void cListBox::erase(cItem* item)
{
    auto it = find(item);
    if (it != m_items.end())
        eraseAt(it);
}

void cListBox::erase(cControl* control)
{
    auto it = find(control);
    if (it != m_items.end())
        eraseAt(it);
}

void cListBox::clear()
{
    // Swapped out first, so the list is already empty while its items are being deleted.
    Items items;
    items.swap(m_items);
    for (cItem* item : items) {
        unpinChild(item->getControl(), true);
        delete item;
    }
    m_dirty = true;
}

bool cListBox::contains(cItem* item) const
{
    return std::find(m_items.begin(), m_items.end(), item) != m_items.end();
}

bool cListBox::contains(cControl* control) const
{
    return std::any_of(m_items.begin(), m_items.end(),
                       [control](const cItem* item) { return item->getControl() == control; });
}

cControl* cListBox::getSelected()
{
    for (cItem* item : m_items)
        if (item->isSelected())
            return item->getControl();
    return nullptr;
}

void cListBox::getSelected(std::list<cItem*>& out)
{
    for (cItem* item : m_items)
        if (item->isSelected())
            out.push_back(item);
}

void cListBox::deselectAll()
{
    for (cItem* item : m_items)
        if (item->isSelected())
            item->deselect();
}

// --- layout -------------------------------------------------------------------

void cListBox::onShow()
{
    // The list box draws nothing itself: its picture, bar and items do.
    m_dirty = true;
}

void cListBox::process()
{
    // The base runs first, so a scroll reported during it is laid out in the same frame. While the
    // list box is hidden, m_dirty stays set and waits.
    cTmpPanel::process();
    if (isVisible() && m_dirty)
        UpdateVisualState();
}

void cListBox::onScrollChange(cComponent* bar)
{
    auto* list = dynamic_cast<cListBox*>(bar->getParent());
    if (list == nullptr || list->m_scroll_bar != bar)
        return;
    const int value = list->m_scroll_bar->getValue();
    if (value != list->m_scroll_value) {
        list->m_dirty = true;
        list->m_scroll_value = value;
    }
}

void cListBox::UpdateVisualState()
{
    const int cols = static_cast<int>(m_container_size.x) / std::max(1, static_cast<int>(m_item_size.x));
    const int rows = static_cast<int>(m_container_size.y) / std::max(1, static_cast<int>(m_item_size.y));
    // The divisors above are raised to at least 1, which hides an item size below 1; it has to be
    // caught here by itself.
    const bool noCell = static_cast<int>(m_item_size.x) < 1 || static_cast<int>(m_item_size.y) < 1 || cols < 1 ||
                        rows < 1;
    const int capacity = noCell ? 0 : cols * rows;
    const int n = static_cast<int>(m_items.size());
    const bool vertical = m_scroll_bar->getScrollBarStyle();

    if (noCell && n > 0) {
        // A cell of less than one unit, or a container that holds no full
        // cell, leaves nothing to lay out: say so instead of dividing by 0.
        if (iLogManager* logs = iLogManager::getInstance())
            if (iLog* log = logs->getLog(u"game"))
                log->write(LOG_WARNING, u"List box: item_size (" + Utils::toWString(m_item_size) +
                                            u") fits no cell into container_size (" +
                                            Utils::toWString(m_container_size) + u"); nothing is laid out");
    }

    if (!noCell && n > capacity) {
        m_scroll_bar->show();
        m_scroll_bar->enable();
        m_scroll_bar->activate();
        // The lines needed, rounded up, less those that fit. A container of 100 by 60 with items
        // of 30 by 30 has 3 columns and 2 rows; 11 items then give 4 - 2 = 2 when vertical and 6 -
        // 3 = 3 when horizontal.
        const int max = vertical ? (n + cols - 1) / cols - rows : (n + rows - 1) / rows - cols;
        m_scroll_bar->setMax(max);
    } else {
        m_scroll_bar->hide();
        m_scroll_bar->disable();
        m_scroll_bar->deactivate();
        m_scroll_bar->setValue(0);
        m_scroll_bar->setMax(0);
    }
    // A new maximum cuts the bar back without telling the list: the value laid
    // out below is the one seen last, or the next move to it would be lost.
    m_scroll_value = m_scroll_bar->getValue();

    // All are switched off first, since an item scrolled out of the window would otherwise stay on
    // screen.
    for (cItem* item : m_items) {
        if (cControl* control = item->getControl()) {
            control->hide();
            control->disable();
            control->deactivate();
        }
    }

    if (noCell) {
        // Clearing the flag here keeps the warning to one per requested layout instead of one per
        // frame.
        m_first_visible = m_last_visible = 0;
        m_dirty = false;
        return;
    }

    // In the vertical example value 2 starts at item 6 and shows items 6 to 10, leaving the last
    // cell empty. The product is made in long long so that it cannot overflow an int before the
    // clamp brings it into the list.
    const int first = static_cast<int>(
        std::clamp<long long>(static_cast<long long>(m_scroll_bar->getValue()) * (vertical ? cols : rows), 0, n));
    const int last = std::min(first + capacity, n);
    m_first_visible = first;
    m_last_visible = last;

    const Vector2 scale = getScale();
    const Vector2 step(scale.x * m_item_size.x, scale.y * m_item_size.y);
    for (int i = first; i < last; ++i) {
        cControl* control = m_items[size_t(i)]->getControl();
        if (control == nullptr)
            continue;
        // Cells are counted from the window's start. A vertical list fills row by row, so k = 4 is
        // column 1, row 1; a horizontal one fills column by column, making it column 2, row 0.
        const int k = i - first;
        const int column = vertical ? k % cols : k / rows;
        const int row = vertical ? k / cols : k % rows;
        control->setPosition(m_container_pos + Vector2(float(column) * step.x, float(row) * step.y));
        control->show();
        control->enable();
        control->activate();
    }
    m_dirty = false;
}

// --- clicks -------------------------------------------------------------------

void cListBox::onEnable()
{
    cTmpPanel::onEnable();
    bind(mousePressed(0), &cListBox::onClick, this);
}

void cListBox::onDisable()
{
    unbind(mousePressed(0), &cListBox::onClick, this);
    cTmpPanel::onDisable();
}

void cListBox::onClick(cComponent* user)
{
    static_cast<cListBox*>(user)->click();
}

void cListBox::click()
{
    if (!isActive() || !isVisible() || !m_click_processing)
        return;
    const Vector2 cursor = getCursorPos();
    // The offset is added here and subtracted from each corner below, so the click areas of
    // container and cells shift together. With the list box at 100, container_pos 10 and offset 5,
    // the container's area starts at 105, as does the cell of a control at 110.
    const Vector2 p = cursor - getAbsolutePosition() + m_special_offset;
    if (!Math::pointInRect(p, Rect(m_container_pos, m_container_pos + m_container_size)))
        return;

    cItem* clicked = nullptr;
    for (cItem* item : m_items) {
        cControl* control = item->getControl();
        // Hidden controls keep an old position, so without this test an item scrolled away could
        // take the click.
        if (control == nullptr || !control->isVisible())
            continue;
        const Vector2 corner = control->getAbsolutePosition() - m_special_offset;
        if (Math::pointInRect(cursor, Rect(corner, corner + m_item_size))) {
            clicked = item;
            break;
        }
    }
    if (clicked == nullptr)
        return;

    if (!clicked->isSelected()) {
        std::list<cItem*> selected;
        getSelected(selected);
        // With a limit of 1 the new item replaces the old one. With a higher limit, say 3 of 3
        // selected, the click is ignored until something is deselected. A limit of 0 selects
        // nothing.
        if (m_max_selected == 1) {
            for (cItem* item : selected)
                item->deselect();
            clicked->select();
        } else if (selected.size() < m_max_selected) {
            clicked->select();
        }
    } else if (m_toggle) {
        clicked->deselect();
    }
}
} // namespace UI
