#pragma once

// STAND-IN until the item tray class of the production buildings joins this
// branch: how the hen house and the cut house make their output trays. The
// default maker builds a cGMBasicTray (the keys and the record of the item
// tray, without its curves, ready effect and count bar); once the item tray
// exists, its maker replaces the default (setMaker) and this file goes.

#include "zora/Tray.h"

#include <cstdint>
#include <vector>

class cPictureHL;

namespace UI
{
class cPanel;
}

// Keys of the section its owner names, after the terrain-object keys:
// "pic_back" (section of the back picture), "pic_item" (section of the item
// pictures), "off_items" (slot positions, ";"-separated), "capacity" (at most
// the slot count), "item_type" (an item name), "position". Object kind 7.
// Record: count (u32, clamped to the capacity).
class cGMBasicTray : public iGMTray
{
public:
    explicit cGMBasicTray(UI::cPanel* parent);
    ~cGMBasicTray() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    int32_t getKind() const override { return OBJECT_KIND_TRAY; }
    void load(sSerializationRecord& record) override;
    void save(sSerializationRecord& record) override;

    bool hasItem() override { return m_count > 0; }
    void takeItem() override;
    uint32_t getCount() const override { return m_count; }
    void onTrayEvent() override {}
    bool canPut(uint32_t n) const override { return m_count + n <= m_capacity; }
    void put(uint32_t n) override;

    uint32_t getCapacity() const { return m_capacity; }
    const std::vector<cPictureHL*>& getItemPictures() const { return m_items; }

private:
    void showItems();

    cPictureHL* m_back = nullptr;
    std::vector<cPictureHL*> m_items;
    uint32_t m_capacity = 0;
    uint32_t m_count = 0;
};

namespace TraySeam
{
using Maker = iGMTray* (*)(UI::cPanel* parent);
// Null restores the default maker.
void setMaker(Maker maker);
// A new tray on the parent (its owner pins and links it).
iGMTray* make(UI::cPanel* parent);
} // namespace TraySeam
