/*
 * Shows a stock of products as a row of pictures, of which the first as many as the count are
 * visible, and keeps the function that creates trays. Loading a section builds the back picture,
 * one item picture per slot and the capacity. Taking, putting and restoring then change just the
 * count and refresh the pictures through showItems. The section has to be loaded before a saved
 * count, which is cut to the capacity.
 */
#include "zora/TraySeam.h"

#include "resources/UIni.h"
#include "shell/GameLog.h"
#include "shell/PictureHL.h"
#include "zora/FarmIni.h"

#include <algorithm>

cGMBasicTray::cGMBasicTray(UI::cPanel* parent) : iGMTray(parent)
{
    m_back = new cPictureHL(this);
    pinChild(m_back, true);
    setMainPicture(m_back);
    show();
    enable();
    activate();
}

cGMBasicTray::~cGMBasicTray()
{
    hide();
    disable();
    deactivate();
    for (cPictureHL* item : m_items) {
        unpinChild(item, true);
        delete item;
    }
    m_items.clear();
    unpinChild(m_back, true);
    delete m_back;
    m_back = nullptr;
    setMainPicture(nullptr);
}

void cGMBasicTray::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    iGMTerrainObject::loadUIni(ini, section);
    const WString back = FarmIni::getText(ini, section, u"pic_back");
    if (!back.empty())
        m_back->loadUIni(ini, back);
    // A reload rebuilds the row from nothing, so pointers taken earlier from getItemPictures are
    // no longer valid.
    for (cPictureHL* item : m_items) {
        unpinChild(item, true);
        delete item;
    }
    m_items.clear();
    const WString itemSection = FarmIni::getText(ini, section, u"pic_item");
    const std::vector<Vector2> slots = FarmIni::getPointList(ini, section, u"off_items");
    for (size_t i = 0; i < slots.size(); ++i) {
        auto* item = new cPictureHL(this);
        if (!itemSection.empty())
            item->loadUIni(ini, itemSection);
        item->setPosition(slots[i]);
        // Slot 2 ends up 0.02 away from the depth set by its section, so the pictures do not share
        // one depth.
        item->setDeep(item->getDeep() + 0.01f * static_cast<float>(i));
        pinChild(item, true);
        item->hide();
        m_items.push_back(item);
    }
    const int32_t capacity = FarmIni::getInt(ini, section, u"capacity", 0);
    // A product needs a slot to show in.
    m_capacity = static_cast<uint32_t>(std::clamp<int64_t>(capacity, 0, static_cast<int64_t>(m_items.size())));
    if (capacity > static_cast<int32_t>(m_capacity))
        GameLog::write(LOG_WARNING, u"cGMBasicTray: capacity of " + section + u" exceeds its off_items slots");
    m_item_type = cGMTypeNames::getItemType(FarmIni::getText(ini, section, u"item_type"));
    setPosition(FarmIni::getPair(ini, section, u"position", getPosition()));
    // The count survives a reload: 4 products with a new capacity of 2 leave 2.
    m_count = std::min(m_count, m_capacity);
    showItems();
}

void cGMBasicTray::showItems()
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (i < m_count)
            m_items[i]->show();
        else
            m_items[i]->hide();
    }
}

void cGMBasicTray::process()
{
    iGMTerrainObject::process();
    const bool highlight = isHighlighted();
    m_back->setHighLight(highlight);
    for (cPictureHL* item : m_items)
        item->setHighLight(highlight);
}

void cGMBasicTray::takeItem()
{
    if (m_count == 0)
        return;
    --m_count;
    showItems();
    // Fired last, so listeners find the count and pictures already updated.
    m_changed.fire();
}

void cGMBasicTray::put(uint32_t n)
{
    // Whatever does not fit is dropped: 2 held, 2 added and a capacity of 3 give 3. Ask canPut
    // first if none may be lost.
    m_count = std::min(m_capacity, m_count + n);
    showItems();
}

void cGMBasicTray::save(sSerializationRecord& record)
{
    record.data.writeValue(m_count);
}

void cGMBasicTray::load(sSerializationRecord& record)
{
    uint32_t count = 0;
    if (record.data.readWhole(count))
        m_count = std::min(count, m_capacity);
    showItems();
}

namespace
{
iGMTray* makeBasicTray(UI::cPanel* parent)
{
    return new cGMBasicTray(parent);
}

// Never null, since setMaker swaps null for the default; make relies on this and calls it
// unchecked.
TraySeam::Maker g_maker = &makeBasicTray;
} // namespace

void TraySeam::setMaker(Maker maker)
{
    g_maker = maker != nullptr ? maker : &makeBasicTray;
}

iGMTray* TraySeam::make(UI::cPanel* parent)
{
    return g_maker(parent);
}
