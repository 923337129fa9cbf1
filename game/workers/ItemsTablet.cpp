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
#include <optional>

namespace
{
const WString NO_PICTURE;

using Box = cScreenCover::Box;

// What the board leaves between itself and a piece it moves away from, so
// that the rounding of its place in its worker's units cannot put it a hair
// under the piece.
constexpr float GAP = 2.0f;
// The rounding allowed at the screen's edges.
constexpr float SLACK = 0.01f;

Box moved(const Box& box, const Vector2& shift)
{
    return {box[0] + shift.x, box[1] + shift.y, box[2] + shift.x, box[3] + shift.y};
}

bool overlapsAny(const Box& box, const std::vector<Box>& others)
{
    return std::any_of(others.begin(), others.end(), [&](const Box& other) { return Shell::overlaps(box, other); });
}

// The shortest move that puts the box whole on the screen and clear of the
// others, if there is one. The nearest clear place has each side either
// where it was or against an edge of the screen or of another box, so only
// those moves are tried.
std::optional<Vector2> nearestClearShift(const Box& box, const std::vector<Box>& others, float width, float height)
{
    std::vector<float> xs{0.0f, -box[0], width - box[2]};
    std::vector<float> ys{0.0f, -box[1], height - box[3]};
    for (const Box& other : others) {
        xs.push_back(other[2] + GAP - box[0]);
        xs.push_back(other[0] - GAP - box[2]);
        ys.push_back(other[3] + GAP - box[1]);
        ys.push_back(other[1] - GAP - box[3]);
    }
    std::optional<Vector2> best;
    float bestDistance = 0.0f;
    for (float dx : xs) {
        for (float dy : ys) {
            const float distance = dx * dx + dy * dy;
            if (best && distance >= bestDistance)
                continue;
            const Box place = moved(box, Vector2(dx, dy));
            if (place[0] < -SLACK || place[1] < -SLACK || place[2] > width + SLACK || place[3] > height + SLACK)
                continue;
            if (overlapsAny(place, others))
                continue;
            best = Vector2(dx, dy);
            bestDistance = distance;
        }
    }
    return best;
}
} // namespace

cGMItemsTablet::cGMItemsTablet(cComponent* parent) : UI::cTmpPanel(parent)
{
    iUIni* ini = iResourceManager::getInstance() != nullptr ? Shell::findConfig(CONFIG_FILE) : nullptr;
    if (ini != nullptr) {
        UI::cTmpPanel::loadUIni(ini, u"TABLET");
        m_home = getPosition();
        std::list<WString> keys;
        ini->getKeys(u"ITEMS", keys);
        for (const WString& key : keys) {
            eItemType item = ITEM_NONE;
            if (cGMTypeNames::ms_item_types.findValue(key, item))
                m_pictures[item] = ini->get(u"ITEMS", key);
        }
    }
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
    hide();
}

cGMItemsTablet::~cGMItemsTablet() = default;

const WString& cGMItemsTablet::getItemPicture(int32_t item) const
{
    const auto it = m_pictures.find(item);
    return it != m_pictures.end() ? it->second : NO_PICTURE;
}

void cGMItemsTablet::setBackground(eBackground background)
{
    const int index = background >= BACK_COMMON && background <= BACK_BAG ? background : BACK_COMMON;
    if (!m_backgrounds[index].empty())
        setTextureName(m_backgrounds[index], 0);
}

void cGMItemsTablet::showItems(const std::vector<int32_t>& items)
{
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
    setPosition(m_home);
    const Box home = Shell::screenBox(getPicture());
    if (home[2] <= home[0])
        return;
    const auto [width, height] = Shell::screenSize();
    // How far the board must move on the screen: in from the left or top
    // edge, else from the right or bottom one.
    auto inward = [](float low, float high, float limit) {
        if (low < 0.0f)
            return -low;
        if (high > limit)
            return std::max(limit - high, -low);
        return 0.0f;
    };
    Vector2 shift(inward(home[0], home[2], width), inward(home[1], home[3], height));
    const std::vector<Box> covers = cScreenCover::coveredBoxes();
    if (overlapsAny(moved(home, shift), covers)) {
        // Out from under the interface, clear of its worker as well where
        // the screen leaves room for that.
        std::vector<Box> obstacles = covers;
        if (m_keep_clear != nullptr && m_keep_clear->isVisible())
            obstacles.push_back(Shell::screenBox(m_keep_clear));
        std::optional<Vector2> clear = nearestClearShift(home, obstacles, width, height);
        if (!clear)
            clear = nearestClearShift(home, covers, width, height);
        if (clear)
            shift = *clear;
    }
    if (shift.x == 0.0f && shift.y == 0.0f)
        return;
    // The board's place is counted in its worker's units, which the field's
    // zoom scales on the screen.
    const Vector2 scale = getAbsoluteScale();
    if (scale.x <= 0.0f || scale.y <= 0.0f)
        return;
    setPosition(m_home + Vector2(shift.x / scale.x, shift.y / scale.y));
}
