/*
 * Shows the chosen item of a list that folds out when a button is clicked. The chosen control
 * stays in the list, while a clone of it, m_display, is shown in the combo box. Button clicks
 * reach toggle through onButton; mouse releases reach release, which compares the list's choice
 * with m_selected and, when they differ, takes the new one over and folds the list. That
 * comparison works only while m_selected and the list's selection agree, so choices made in code
 * have to update both.
 */
#include "ui/ComboBox.h"

#include "core/Convert.h"
#include "core/Exception.h"
#include "core/Input.h"
#include "ui/Scavenger.h"
#include "resources/ResourceManager.h"
#include "core/UIni.h"
#include "ui/Button.h"

namespace UI
{
namespace
{
iUIni* fetchIni(const WString& file)
{
    iResourceManager* resources = iResourceManager::getInstance();
    // The code relies on raise not returning, since the pointer is used right after it.
    if (resources == nullptr)
        Debug::raise(u"error_resource_not_loaded", {{u"#name#", file}});
    return resources->getUIni(file);
}
} // namespace

cComboBox::cComboBox(cComponent* parent) : cTmpPanel(parent)
{
    m_list = new cListBox(this);
    m_list->setClickProcessing(true);
    m_list->setToggle(false);
    // With at most one selected item, release can compare a single control with m_selected.
    m_list->setMaxSelected(1);
    pinChild(m_list, true);
}

cComboBox::~cComboBox()
{
    // Virtual hooks called from here still reach this class, so onDisable can unbind the release
    // handler; from a base destructor they no longer would.
    hide();
    disable();
    deactivate();
    delete m_display;
    m_display = nullptr;
    delete m_button;
    m_button = nullptr;
    delete m_list;
    m_list = nullptr;
    // Points at a control held in the list, not at one the combo box owns, so it is cleared and
    // not deleted.
    m_selected = nullptr;
}

void cComboBox::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    loadIncludedSection(ini, section);
    cTmpPanel::loadUIni(ini, section);

    const WString listFile = ini->get(section, u"ini_listbox");
    const WString listTag = ini->get(section, u"tag_listbox");
    if (!listFile.empty() && !listTag.empty()) {
        m_list->loadUIni(fetchIni(listFile), listTag);
        // The list starts folded, whatever its section says.
        m_list->hide();
        m_list->disable();
        m_list->deactivate();
        // Has to match the hidden list, or the next button click would fold it instead of
        // unfolding it.
        m_unfolded = false;
    }

    const WString buttonFile = ini->get(section, u"ini_button");
    const WString buttonTag = ini->get(section, u"tag_button");
    if (!buttonFile.empty() && !buttonTag.empty()) {
        if (m_button != nullptr) {
            unpinChild(m_button, true);
            delete m_button;
            m_button = nullptr;
        }
        m_button = iButton::Create(fetchIni(buttonFile), buttonTag, this);
        pinChild(m_button, true);
        // The callback receives only the button and finds the combo box through the button's
        // parent, which is why the button is created with this as its parent.
        m_button->setOnClick(&cComboBox::onButton);
    }

    Utils::fromWString(m_selected_offset, ini->get(section, u"selected_offset"));
}

void cComboBox::process()
{
    cComponent::process();
}

// --- items ----------------------------------------------------------------------

void cComboBox::add(cListBox::cItem* item)
{
    m_list->add(item);
}

void cComboBox::insert(cListBox::cItem* before, cListBox::cItem* item)
{
    m_list->insert(before, item);
}

void cComboBox::insert(cControl* before, cListBox::cItem* item)
{
    m_list->insert(before, item);
}

void cComboBox::erase(cListBox::cItem* item)
{
    // The choice is dropped before the list erases the item, so that m_selected does not outlive
    // it. The contains test keeps an item of another list from clearing the choice.
    if (item != nullptr && m_selected != nullptr && item->getControl() == m_selected && m_list->contains(item)) {
        retireDisplay();
        m_selected = nullptr;
    }
    m_list->erase(item);
}

void cComboBox::erase(cControl* control)
{
    if (control != nullptr && control == m_selected && m_list->contains(control)) {
        retireDisplay();
        m_selected = nullptr;
    }
    m_list->erase(control);
}

void cComboBox::clear()
{
    if (m_selected != nullptr) {
        retireDisplay();
        m_selected = nullptr;
    }
    m_list->clear();
}

bool cComboBox::contains(cListBox::cItem* item) const
{
    return m_list->contains(item);
}

bool cComboBox::contains(cControl* control) const
{
    return m_list->contains(control);
}

std::vector<cControl*> cComboBox::getItems() const
{
    std::vector<cControl*> controls;
    controls.reserve(m_list->getItems().size());
    for (cListBox::cItem* item : m_list->getItems())
        controls.push_back(item->getControl());
    return controls;
}

// Searches the list in order and gives null when no item holds the control.
cListBox::cItem* cComboBox::findItem(cControl* control) const
{
    for (cListBox::cItem* item : m_list->getItems())
        if (item->getControl() == control)
            return item;
    return nullptr;
}

// --- choice -------------------------------------------------------------------------

namespace
{
// The list box and the combo box must agree on what is chosen: the release
// handler compares the two, so a choice made in code that the list did not
// see would fold the list on the very click that unfolds it.
void selectOnly(cListBox& list, cListBox::cItem* chosen)
{
    // The others are deselected first so that the list, limited to one selection, has room for the
    // new one. The chosen item must not be null; both callers check that.
    for (cListBox::cItem* item : list.getItems())
        if (item != chosen && item->isSelected())
            item->deselect();
    if (!chosen->isSelected())
        chosen->select();
}
} // namespace

// Null or a control that is not in the list is ignored and leaves the present choice standing; it
// does not clear it.
void cComboBox::setSelected(cControl* control)
{
    cListBox::cItem* item = control != nullptr ? findItem(control) : nullptr;
    if (item == nullptr)
        return;
    // The old copy must go first, because placeDisplay overwrites m_display and its address would
    // be lost.
    retireDisplay();
    selectOnly(*m_list, item);
    m_selected = control;
    cControl* copy = control->clone(this);
    // Done before placeDisplay, which then sets the copy's own depth and position over the ones
    // taken from the list.
    if (copy != nullptr)
        copy->cControl::operator=(*control);
    placeDisplay(copy);
}

void cComboBox::setSelected(cListBox::cItem* item)
{
    if (item == nullptr || !m_list->contains(item))
        return;
    retireDisplay();
    selectOnly(*m_list, item);
    m_selected = item->getControl();
    // An item without a control gives a null copy, and the combo box then displays nothing.
    placeDisplay(m_selected != nullptr ? m_selected->clone(this) : nullptr);
}

void cComboBox::placeDisplay(cControl* copy)
{
    m_display = copy;
    if (copy == nullptr)
        return;
    copy->setDeep(0.1f);
    copy->setPosition(m_selected_offset);
    pinChild(copy, true);
    copy->show();
    copy->enable();
    copy->activate();
}

void cComboBox::retireDisplay()
{
    cControl* copy = m_display;
    if (copy == nullptr)
        return;
    // Cleared before the calls below, so a hook they run that comes back here finds nothing left
    // to retire.
    m_display = nullptr;
    unpinChild(copy, true);
    copy->hide();
    copy->disable();
    copy->deactivate();
    cScavenger::discard(copy);
}

// --- folding ------------------------------------------------------------------------

void cComboBox::onEnable()
{
    cTmpPanel::onEnable();
    bind(mouseReleased(0), &cComboBox::onRelease, this);
}

void cComboBox::onDisable()
{
    // Mirrors onEnable in reverse: unbound before the base class is disabled, as it was bound
    // after the base was enabled.
    unbind(mouseReleased(0), &cComboBox::onRelease, this);
    cTmpPanel::onDisable();
}

void cComboBox::onButton(cComponent* button)
{
    if (button == nullptr)
        return;
    if (auto* combo = dynamic_cast<cComboBox*>(button->getParent()))
        combo->toggle();
}

void cComboBox::toggle()
{
    if (m_unfolded) {
        m_list->hide();
        m_list->disable();
    } else {
        m_list->show();
        m_list->enable();
        m_list->activate();
    }
    // Flipped before the event fires, so the handler already sees the new state.
    m_unfolded = !m_unfolded;
    fireUnfoldEvent();
}

void cComboBox::onRelease(cComponent* user)
{
    static_cast<cComboBox*>(user)->release();
}

void cComboBox::release()
{
    if (!isActive() || !isVisible() || !m_unfolded)
        return;
    cControl* chosen = m_list->getSelected();
    // With A chosen, a click on B makes the list report B, so B is taken over and the list folds.
    // A release that leaves A selected, such as the one that unfolded the list, ends here and the
    // list stays open.
    if (chosen == m_selected)
        return;
    if (chosen != nullptr) {
        setSelected(chosen);
    } else {
        // The list has lost its selection, so the display goes too and the combo box is left
        // without a choice.
        retireDisplay();
        m_selected = nullptr;
    }
    fold();
}

// Does not test m_unfolded itself; release has already done so.
void cComboBox::fold()
{
    m_unfolded = false;
    m_list->hide();
    m_list->disable();
    fireUnfoldEvent();
}

void cComboBox::fireUnfoldEvent()
{
    // Last step of every handler: the event may delete the combo box.
    if (m_unfold_event != nullptr)
        m_unfold_event(this);
}
} // namespace UI
