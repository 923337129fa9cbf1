#pragma once

#include "base/Export.h"
#include "core/Vector2.h"
#include "ui/ListBox.h"
#include "ui/TmpPanel.h"

#include <vector>

namespace UI
{
class iButton;

// A drop-down choice: the combo box shows a copy of the chosen control and
// unfolds a list box of candidates when its button is clicked. A press on an
// item of the open list selects it (the list box does that), and the release
// that follows takes the new choice and folds the list. The items belong to
// the list box; the combo box only keeps the display copy.
class TK_API cComboBox : public cTmpPanel
{
public:
    // Called with the combo box whenever it folds or unfolds.
    using UnfoldEvent = void (*)(cComponent* combo);

    explicit cComboBox(cComponent* parent);
    cComboBox(const cComboBox&) = delete;
    cComboBox& operator=(const cComboBox&) = delete;
    ~cComboBox() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    // Item management goes to the list box.
    virtual void add(cListBox::cItem* item);
    virtual void insert(cListBox::cItem* before, cListBox::cItem* item);
    virtual void insert(cControl* before, cListBox::cItem* item);
    // Erasing the chosen item also drops the choice and its display copy.
    virtual void erase(cListBox::cItem* item);
    virtual void erase(cControl* control);
    virtual void clear();
    virtual bool contains(cListBox::cItem* item) const;
    virtual bool contains(cControl* control) const;
    virtual bool isUnfolded() const { return m_unfolded; }

    // Every item's control, in list order.
    std::vector<cControl*> getItems() const;
    cComponent* getItemsParent() const { return m_list; }

    cControl* getSelected() const { return m_selected; }
    // Chooses the item of this control (ignored when no item has it): the
    // display copy is cloned from the control and takes its control fields.
    void setSelected(cControl* control);
    // Chooses the item (ignored when the list does not hold it): the display
    // copy is a plain clone of its control.
    void setSelected(cListBox::cItem* item);

    void setUnfoldEvent(UnfoldEvent event) { m_unfold_event = event; }
    UnfoldEvent getUnfoldEvent() const { return m_unfold_event; }

    cListBox* getListBox() const { return m_list; }
    iButton* getButton() const { return m_button; }
    // The copy of the chosen control shown in the combo box, or null.
    cControl* getDisplay() const { return m_display; }
    const Vector2& getSelectedOffset() const { return m_selected_offset; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    static void onButton(cComponent* button);
    static void onRelease(cComponent* user);

    void toggle();
    void release();
    void fold();
    // Shows the new display copy at the offset, pinned to the combo box.
    void placeDisplay(cControl* copy);
    // Takes the display copy down; it is deleted at the next frame, so a
    // handler still running on it this frame stays safe.
    void retireDisplay();
    // The item of the control in the list box, or null.
    cListBox::cItem* findItem(cControl* control) const;
    void fireUnfoldEvent();

    cControl* m_display = nullptr;
    cControl* m_selected = nullptr;
    iButton* m_button = nullptr;
    cListBox* m_list = nullptr;
    bool m_unfolded = false;
    Vector2 m_selected_offset{0.0f, 0.0f};
    UnfoldEvent m_unfold_event = nullptr;
};
} // namespace UI
