/*
 * Lays out the goal's needed products as a vertical strip of counters, moves the strip to its
 * place and counts deliveries down. layoutItems reads the needs from the current goal, fills the
 * counters from the bottom up and sets m_target, towards which process moves the panel.
 * collectProduct changes only a counter and, at a kind's last unit, sets m_layout_pending; process
 * then calls layoutItems once no product effect is alive. layoutAtOnce does the same layout
 * without the slide or the wait.
 */
#include "hud/TaskRequestPanel.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "hud/Counter.h"
#include "hud/HudHost.h"
#include "hud/StretchPlate.h"
#include "progression/LevelTaskManager.h"
#include "shell/ConfigCheck.h"
#include "shell/GameLog.h"
#include "shell/ItemKinds.h"
#include "shell/MoveTowards.h"
#include "shell/ScreenBox.h"
#include "shell/SoundPlayer.h"
#include "ui/Picture.h"
#include "ui/Text.h"
#include "ui/TmpPanel.h"
#include "world/Effects.h"

#include <span>
#include <vector>

namespace
{
// Indexed by eGroup, so the order must match it; each name completes the "DELIMETER_" and
// "TEXT_DELIMETER_" section names.
const char16_t* const DELIMITER_NAMES[] = {u"HARVEST", u"ANIMALS", u"FACTORY"};
// Limits a damaged "max_items" to a strip that still fits the item kinds.
constexpr int MAX_COUNTERS = ITEM_TYPE_COUNT;

struct sGroup
{
    std::vector<eItemType> items;
    int delimiter; // -1: none
};

// The strip is laid from its bottom up, so each group's kinds go in from the
// last: read top to bottom, the strip lists a goal in the start panel's order.
sGroup groupOf(std::span<const eItemType> kinds, int delimiter)
{
    return {{kinds.rbegin(), kinds.rend()}, delimiter};
}

// Ordered from the bottom of the strip upwards. When the counters run out, the later groups lose
// their kinds first. -1 marks the group that ends with a gap but no caption.
std::vector<sGroup> groups()
{
    return {groupOf(ItemKinds::FACTORY_PRODUCTS, cGMTaskRequestPanel::GROUP_FACTORY),
            groupOf(ItemKinds::ANIMAL_GOODS, cGMTaskRequestPanel::GROUP_ANIMALS),
            groupOf(ItemKinds::FRUITS, cGMTaskRequestPanel::GROUP_HARVEST),
            groupOf(ItemKinds::LOCATION_ITEMS, -1)};
}

// Points into the manager's own goal, so the caller must not free it. Null without a manager:
// layoutItems then treats every need as 0 and empties the strip.
const cGMLevelTask* currentTask()
{
    const cGMLevelTaskManager* tasks = cGMLevelTaskManager::getInstance();
    return tasks != nullptr ? &tasks->getCurrentGoal() : nullptr;
}
} // namespace

cGMTaskRequestPanel::cGMTaskRequestPanel(cComponent* parent) : cGamePanel(parent)
{
    for (int group = 0; group < 3; ++group) {
        m_delimiters[group] = new UI::cTmpPanel(this);
        m_delimiter_texts[group] = new UI::cText(m_delimiters[group]);
    }
    m_plate = new cGMStretchPlate(this);
    loadUIni(Shell::requireConfig(CONFIG, {u"COMMON", u"ITEMS"}), u"COMMON");
}

cGMTaskRequestPanel::~cGMTaskRequestPanel()
{
    hide();
    disable();
    deactivate();
    for (cGMCounter* counter : m_counters) {
        unpinChild(counter, false);
        delete counter;
    }
    m_counters.clear();
}

// Needs the delimiters, captions and plate the constructor has made. Each call appends a new set
// of counters to m_counters.
void cGMTaskRequestPanel::loadUIni(iUIni* ini, const WString&)
{
    if (ini == nullptr)
        return;
    cGamePanel::loadUIni(ini, u"COMMON");
    // The loaded position is the fixed reference for every later m_target; getPosition changes
    // with the slide and could not serve.
    m_base_position = getPosition();
    m_target = m_base_position;
    Utils::fromWString(m_item_size, ini->get(u"COMMON", u"item_size"));
    Utils::fromWString(m_delimiter_size, ini->get(u"COMMON", u"delimiter_size"));
    Utils::fromWString(m_item_offset, ini->get(u"COMMON", u"item_offset"));
    Utils::fromWString(m_delimiter_offset, ini->get(u"COMMON", u"delimiter_offset"));
    Utils::fromWString(m_begin, ini->get(u"COMMON", u"begin_container_pos"));
    Utils::fromWString(m_speed, ini->get(u"COMMON", u"speed"));
    int maxItems = 10;
    Utils::fromWString(maxItems, ini->get(u"COMMON", u"max_items"));
    if (maxItems < 1 || maxItems > MAX_COUNTERS) {
        GameLog::write(LOG_WARNING, WString(u"cGMTaskRequestPanel: max_items of ") + CONFIG +
                                        u" outside 1.." + Utils::toWString(MAX_COUNTERS) + u"; clamped");
        maxItems = maxItems < 1 ? 1 : MAX_COUNTERS;
    }
    for (int i = 0; i < maxItems; ++i) {
        auto* counter = new cGMCounter(this);
        counter->load(ini, u"ITEMS");
        counter->setDeep(10.0f);
        pinChild(counter, true);
        m_counters.push_back(counter);
    }
    for (int group = 0; group < 3; ++group) {
        m_delimiter_texts[group]->loadUIni(ini, WString(u"TEXT_DELIMETER_") + DELIMITER_NAMES[group]);
        m_delimiters[group]->pinChild(m_delimiter_texts[group], true);
        m_delimiter_texts[group]->show();
        m_delimiter_texts[group]->enable();
        m_delimiter_texts[group]->activate();
    }
    for (int group = 0; group < 3; ++group) {
        m_delimiters[group]->loadUIni(ini, WString(u"DELIMETER_") + DELIMITER_NAMES[group]);
        pinChild(m_delimiters[group], true);
        m_delimiters[group]->enable();
        m_delimiters[group]->activate();
        m_delimiters[group]->hide();
    }
    m_plate->loadUIni(ini, u"PLATE");
    pinChild(m_plate, true);
    m_plate->enable();
    m_plate->activate();
}

void cGMTaskRequestPanel::layoutItems()
{
    const cGMLevelTask* task = currentTask();
    Vector2 cursor = m_begin;
    const float h = m_item_size * 0.5f;
    const float d = m_delimiter_size * 0.5f;
    size_t next = 0;
    WString dropped;
    for (const sGroup& group : groups()) {
        bool placed = false;
        for (eItemType item : group.items) {
            const int needed = task != nullptr ? task->getNeeded(item) : 0;
            if (needed == 0)
                continue;
            // A dropped kind neither moves the cursor nor sets placed, so a group whose kinds are
            // all dropped gets no delimiter.
            if (next >= m_counters.size()) {
                dropped += (dropped.empty() ? u"" : u", ") + cGMTypeNames::ms_item_types.getName(item);
                continue;
            }
            // Half a step before and after centres the counter in its slot: with m_begin.y 0 and
            // item_size 40 the first sits at -20 and the second at -60, before m_item_offset.
            cursor.y -= h;
            cGMCounter* counter = m_counters[next++];
            counter->set(item, needed);
            counter->setPosition(m_item_offset + cursor);
            cursor.y -= h;
            placed = true;
        }
        if (group.delimiter >= 0) {
            UI::cTmpPanel* delimiter = m_delimiters[group.delimiter];
            if (placed) {
                cursor.y -= d;
                delimiter->setPosition(m_delimiter_offset + cursor);
                delimiter->show();
                cursor.y -= d;
            } else {
                delimiter->hide();
            }
        } else if (placed) {
            cursor.y -= d;
        }
    }
    // Leftover counters must forget their old kind, or getItemPoint and collectProduct would still
    // find it.
    for (; next < m_counters.size(); ++next)
        m_counters[next]->set(ITEM_NONE, 0);
    if (!dropped.empty())
        GameLog::write(LOG_WARNING, u"The goal strip has no counter left for: " + dropped);
    // Shifts the panel down by the strip's height, so the strip's upper end lands at
    // m_base_position + m_begin whatever its length. Two counters of 40 and a delimiter of 20 take
    // the cursor from 0 to -100, so the target is 100 below the base.
    m_target = m_base_position + (m_begin - cursor);
    // The board holds what this layout laid out, from the last place up to
    // where the strip begins.
    m_plate->fit(cursor.y, m_begin.y);
}

void cGMTaskRequestPanel::layoutAtOnce()
{
    layoutItems();
    m_layout_pending = false;
    setPosition(m_target);
}

// Picks the counter showing the item, else the first empty one, else the last one. The result uses
// the panel's present position, so it holds only until the strip moves.
Vector2 cGMTaskRequestPanel::getItemPoint(eItemType item)
{
    if (m_counters.empty())
        return getPosition();
    for (cGMCounter* counter : m_counters)
        if (counter->getItem() == item)
            return getPosition() + counter->getPosition();
    for (cGMCounter* counter : m_counters)
        if (counter->getItem() == ITEM_NONE)
            return getPosition() + counter->getPosition();
    return getPosition() + m_counters.back()->getPosition();
}

void cGMTaskRequestPanel::collectProduct(eItemType item)
{
    cGMCounter* counter = nullptr;
    for (cGMCounter* candidate : m_counters)
        if (candidate->getItem() == item) {
            counter = candidate;
            break;
        }
    if (counter == nullptr)
        return;
    if (counter->getCount() != 1) {
        counter->set(item, counter->getCount() - 1);
        return;
    }
    const cGMLevelTask* task = currentTask();
    if (task != nullptr && !task->neededItems.empty())
        iGMEffects::current().startTaskPartEffect(item, counter->getAbsolutePosition());
    if (cSoundPlayer* sounds = cSoundPlayer::getInstance())
        sounds->play(u"PRODUCT_COLLECTED");
    // The emptied counter keeps its place until the delayed layout, so products still in flight
    // keep their destination.
    counter->set(ITEM_NONE, 1);
    m_layout_pending = true;
}

void cGMTaskRequestPanel::process()
{
    Vector2 position = getPosition();
    if (position != m_target) {
        moveTowards(position, m_target, m_speed * getTickTimeMenu());
        setPosition(position);
    }
    // Laying out while a product is in flight would move the counters under it, so the request
    // waits. The slide follows the new target from the next call on.
    if (m_layout_pending && !iGMHudHost::current().isProductEffectAlive()) {
        layoutItems();
        m_layout_pending = false;
    }
    UI::cPanel::process();
}

bool cGMTaskRequestPanel::isPointInside(const Vector2& point)
{
    if (cGamePanel::isPointInside(point))
        return true;
    if (!isVisible() || !m_plate->isVisible())
        return false;
    // The plate's rectangle is in the panel's coordinates, so the point is converted first. Left
    // and top edges count as inside, right and bottom do not: a plate from 0 to 100 takes 0 but
    // not 100.
    const Rect plate = m_plate->getRect();
    const Vector2 at = point - getAbsolutePosition();
    return at.x >= plate.leftTop.x && at.x < plate.rightBottom.x && at.y >= plate.leftTop.y &&
           at.y < plate.rightBottom.y;
}

void cGMTaskRequestPanel::addCoveredBoxes(std::vector<Box>& boxes)
{
    addBox(boxes, getScreenBounds());
    if (!m_plate->isVisible())
        return;
    for (UI::cPicture* piece : {m_plate->getTop(), m_plate->getMiddle(), m_plate->getBottom()})
        if (piece->isVisible())
            addBox(boxes, Shell::screenBox(piece));
}

void cGMTaskRequestPanel::realign()
{
    // The vertical position belongs to the slide, so only the horizontal one is taken from the
    // base realignment.
    const float y = getPosition().y;
    cGamePanel::realign();
    setPosition(Vector2(getPosition().x, y));
}
