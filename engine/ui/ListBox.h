#pragma once

#include "base/Export.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "ui/TmpPanel.h"

#include <list>
#include <vector>

namespace UI
{
class cControl;
class cScrollBar;

// A grid of equal cells inside a container rectangle showing controls
// supplied by the owner, scrolled by the list box's own scroll bar when the
// items outnumber the cells, and selecting items on a left click (up to a
// set number at a time). The items know how to look selected; the list box
// only asks and tells them.
class TK_API cListBox : public cTmpPanel
{
public:
    // One entry: a control, owned or not, and the item's own notion of being
    // selected, which every concrete item class provides.
    class TK_API cItem
    {
    public:
        cItem(cControl* control, bool ownership) : m_control(control), m_ownership(ownership) {}
        cItem(const cItem&) = default;
        cItem& operator=(const cItem&) = default;
        // Deletes the control when the item owns it.
        virtual ~cItem();
        virtual void select() = 0;
        virtual void deselect() = 0;
        virtual bool isSelected() = 0;

        cControl* getControl() const { return m_control; }
        bool getOwnership() const { return m_ownership; }
        void setOwnership(bool ownership) { m_ownership = ownership; }

    protected:
        cControl* m_control = nullptr;
        bool m_ownership = false;
    };
    using Items = std::vector<cItem*>;

    explicit cListBox(cComponent* parent);
    cListBox(const cListBox&) = delete;
    cListBox& operator=(const cListBox&) = delete;
    ~cListBox() override;

    eClassID getClassID() const override { return CLASS_LIST_BOX; }
    bool isClassID(eClassID id) const override
    {
        return id == CLASS_COMPONENT || id == CLASS_CONTROL || id == CLASS_LIST_BOX || id == CLASS_PANEL;
    }
    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    // The list box takes the item; its control is pinned to the list box.
    virtual void add(cItem* item);
    // In front of before; a null before puts it first, one not in the list
    // puts it last.
    virtual void insert(cItem* before, cItem* item);
    // In front of the item whose control is before.
    virtual void insert(cControl* before, cItem* item);
    // Unpins the control (it keeps its own depth) and deletes the item, and
    // with it the control when the item owns it. Unknown items are ignored.
    virtual void erase(cItem* item);
    virtual void erase(cControl* control);
    virtual void clear();
    virtual bool contains(cItem* item) const;
    virtual bool contains(cControl* control) const;
    virtual const Items& getItems() const { return m_items; }
    // The control of the first selected item, or null.
    virtual cControl* getSelected();
    // Appends the selected items in list order.
    virtual void getSelected(std::list<cItem*>& out);
    virtual void deselectAll();
    virtual void setClickProcessing(bool on) { m_click_processing = on; }
    virtual bool getClickProcessing() const { return m_click_processing; }
    virtual void setMaxSelected(unsigned count) { m_max_selected = count; }
    virtual unsigned getMaxSelected() const { return m_max_selected; }
    virtual void setToggle(bool on) { m_toggle = on; }
    virtual bool getToggle() const { return m_toggle; }

    cScrollBar* getScrollBar() { return m_scroll_bar; }
    // The visible index range [first, last) of the last layout.
    int getFirstVisible() const { return m_first_visible; }
    int getLastVisible() const { return m_last_visible; }

protected:
    void onShow() override;
    void onEnable() override;
    void onDisable() override;

    // Lays the visible items out in the grid and shows the scroll bar when
    // they do not all fit.
    void UpdateVisualState();

private:
    static void onClick(cComponent* user);
    static void onScrollChange(cComponent* bar);

    void click();
    Items::iterator find(cItem* item);
    Items::iterator find(cControl* control);
    void insertAt(Items::iterator at, cItem* item);
    void eraseAt(Items::iterator at);

    cScrollBar* m_scroll_bar = nullptr;
    Items m_items;
    Vector2 m_container_pos;
    Vector2 m_item_size;
    Vector2 m_container_size;
    Vector2 m_special_offset;
    int m_first_visible = 0;
    int m_last_visible = 0;
    bool m_dirty = false;
    int m_scroll_value = -1;
    bool m_click_processing = true;
    bool m_toggle = false;
    unsigned m_max_selected = 1;
};
} // namespace UI
