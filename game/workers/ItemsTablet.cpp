/*
 * Shows carried items as a small board of pictures, with a background and an arrangement that
 * depend on what is carried. The constructor reads textures, slot pictures and one list of
 * positions per item count from the config; showItems then fills the slots and shows or hides the
 * board. While visible, the board is placed anew on each tick, starting from its home position and
 * stepping aside for the interface and its worker. All living boards are listed in ms_live, from
 * which shownBoxes reports the screen areas they cover.
 */
#include "workers/ItemsTablet.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "resources/ResourceManager.h"
#include "shell/ConfigCheck.h"
#include "shell/ScreenBox.h"
#include "shell/ScreenCover.h"
#include "shell/SplitString.h"
#include "shell/TypeNames.h"
#include "ui/Picture.h"

#include <algorithm>
#include <list>

namespace
{
// Returned by reference for kinds without a picture, so it has to outlive each call.
const WString NO_PICTURE;

using Box = cScreenCover::Box;
} // namespace

// Holds plain pointers that own nothing: the constructor adds each board and the destructor
// removes it.
std::vector<cGMItemsTablet*> cGMItemsTablet::ms_live;

cGMItemsTablet::cGMItemsTablet(cComponent* parent) : UI::cTmpPanel(parent)
{
    ms_live.push_back(this);
    iUIni* ini = iResourceManager::getInstance() != nullptr ? Shell::findConfig(CONFIG_FILE) : nullptr;
    if (ini != nullptr) {
        UI::cTmpPanel::loadUIni(ini, u"TABLET");
        // Remembered apart from the current position, which takePlace keeps changing.
        m_home = getPosition();
        std::list<WString> keys;
        ini->getKeys(u"ITEMS", keys);
        for (const WString& key : keys) {
            eItemType item = ITEM_NONE;
            // Keys that name no known item kind are skipped.
            if (cGMTypeNames::ms_item_types.findValue(key, item))
                m_pictures[item] = ini->get(u"ITEMS", key);
        }
    }
    // The slots are created even without a config, so showItems can index them in any case; they
    // then have no textures or positions.
    for (int i = 1; i <= SLOT_COUNT; ++i) {
        auto* slot = new UI::cPicture(this);
        const WString number = Utils::toWString(i);
        if (ini != nullptr)
            slot->loadUIni(ini, u"ITEM_" + number);
        pinChild(slot, true);
        m_slots.push_back(slot);
        if (ini == nullptr)
            continue;
        std::vector<WString> pieces;
        // Key number i lists the places for exactly i items, separated by semicolons. offset_3
        // goes to m_layouts[2] and should hold three points.
        Utils::splitString(pieces, ini->get(u"TABLET", u"offset_" + number), u";");
        for (const WString& piece : pieces) {
            Vector2 point(0.0f, 0.0f);
            Utils::fromWString(point, piece);
            m_layouts[i - 1].push_back(point);
        }
    }
    if (ini != nullptr) {
        m_backgrounds[BACK_CRATES] = ini->get(u"TABLET", u"back_crates");
        m_backgrounds[BACK_BASKET] = ini->get(u"TABLET", u"back_basket");
        m_backgrounds[BACK_BAG] = ini->get(u"TABLET", u"back_bag");
        m_backgrounds[BACK_COMMON] = ini->get(u"TABLET", u"back_common");
        setBackground(BACK_COMMON);
    }
    show();
    enable();
    activate();
    // The board ends up enabled and active but hidden until showItems brings the first items.
    hide();
}

cGMItemsTablet::~cGMItemsTablet()
{
    std::erase(ms_live, this);
}

std::vector<Box> cGMItemsTablet::shownBoxes()
{
    std::vector<Box> boxes;
    for (cGMItemsTablet* board : ms_live) {
        if (!board->isVisible())
            continue;
        const Box box = Shell::screenBox(board->getPicture());
        // Boxes without width or height cover nothing and are left out.
        if (box[2] > box[0] && box[3] > box[1])
            boxes.push_back(box);
    }
    return boxes;
}

const WString& cGMItemsTablet::getItemPicture(int32_t item) const
{
    // Uses find because the method is const and a lookup must not add an entry for an unknown
    // kind.
    const auto it = m_pictures.find(item);
    return it != m_pictures.end() ? it->second : NO_PICTURE;
}

void cGMItemsTablet::setBackground(eBackground background)
{
    // A value outside the known range falls back to the common background. If the chosen one has
    // no texture name, the present texture stays.
    const int index = background >= BACK_COMMON && background <= BACK_BAG ? background : BACK_COMMON;
    if (!m_backgrounds[index].empty())
        setTextureName(m_backgrounds[index], 0);
}

void cGMItemsTablet::showItems(const std::vector<int32_t>& items)
{
    // All slots are hidden first, or pictures from a longer earlier list would stay visible.
    for (UI::cPicture* slot : m_slots)
        slot->hide();
    // More kinds than slots: the first six show.
    const int count = std::min(static_cast<int>(items.size()), SLOT_COUNT);
    for (int i = 0; i < count; ++i) {
        m_slots[i]->setTextureName(getItemPicture(items[i]), 0);
        m_slots[i]->show();
    }
    if (count > 0) {
        const std::vector<Vector2>& layout = m_layouts[count - 1];
        // Stops at the shorter of the two: with four items and only three points, the fourth
        // picture keeps the position it had.
        for (int j = 0; j < count && j < static_cast<int>(layout.size()); ++j)
            m_slots[j]->setPosition(layout[j]);
        show();
        takePlace();
    } else {
        hide();
    }
}

void cGMItemsTablet::process()
{
    // Repeated each tick because the worker and the zoom may have changed the board's place on the
    // screen.
    if (isVisible())
        takePlace();
    UI::cTmpPanel::process();
}

void cGMItemsTablet::setHome(const Vector2& home)
{
    m_home = home;
    setPosition(home);
}

void cGMItemsTablet::takePlace()
{
    // The step is always measured from home. Starting from the last shifted place would add one
    // step to another, and the board would not return once its home is free.
    setPosition(m_home);
    const Box home = Shell::screenBox(getPicture());
    // Without any width on the screen there is nothing to move clear, so the board stays at home.
    if (home[2] <= home[0])
        return;
    // Out from under the interface, clear of its worker as well where the
    // screen leaves room for that.
    std::vector<Box> avoid;
    if (m_keep_clear != nullptr && m_keep_clear->isVisible())
        avoid.push_back(Shell::screenBox(m_keep_clear));
    // The board's place is counted in its worker's units, which the field's
    // zoom scales on the screen.
    setPosition(m_home + Shell::clearStep(home, getAbsoluteScale(), avoid));
}
