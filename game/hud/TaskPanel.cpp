/*
 * Shows the products a level's goal asks for on a row of counters placed by the config. Loading
 * creates the counters and the decorations but leaves the counters without products. fillItems()
 * reads the current goal and hands its products out, so it has to run after loading and again
 * whenever the goal changes.
 */
#include "hud/TaskPanel.h"

#include "core/Convert.h"
#include "core/Math.h"
#include "hud/ConfigFamilies.h"
#include "hud/Counter.h"
#include "shell/GIPicture.h"
#include "progression/LevelTaskManager.h"
#include "core/UIni.h"
#include "shell/ConfigCheck.h"
#include "shell/ItemKinds.h"
#include "ui/Text.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

cGMTaskPanel::cGMTaskPanel(cComponent* parent) : cGamePanel(parent)
{
    loadUIni(Shell::requireConfig(CONFIG, {u"COMMON", u"ITEMS_POSITIONS"}), u"COMMON");
    hide();
    disable();
    deactivate();
}

cGMTaskPanel::~cGMTaskPanel()
{
    hide();
    disable();
    deactivate();
}

void cGMTaskPanel::loadUIni(iUIni* ini, const WString&)
{
    if (ini == nullptr)
        return;
    cGamePanel::loadUIni(ini, u"COMMON");
    // Counters may be drawn smaller than the strip's, so that a place for
    // every product a goal can ask for fits the start panel.
    Vector2 scale(1.0f, 1.0f);
    HudConfig::readVector(scale, ini, u"ITEMS_POSITIONS", u"counter_scale");
    // Numbering starts at 1 and stops at the first gap: with pos1, pos2 and pos4 given, only two
    // counters are made.
    for (int n = 1;; ++n) {
        const WString position = ini->get(u"ITEMS_POSITIONS", u"pos" + Utils::toWString(n));
        if (position.empty())
            break;
        auto* counter = new cGMCounter(this);
        counter->load(ini, u"ITEMS_POSITIONS");
        Vector2 at(0.0f, 0.0f);
        Utils::fromWString(at, position);
        counter->setPosition(at);
        counter->setScale(scale);
        counter->setDeep(10.0f);
        pinChild(counter, true);
        m_counters.push_back(counter);
    }
    HudConfig::forEachNumbered(ini, u"PICTURE_", [&](const WString& section) {
        // A random starting progress keeps the pictures from all beginning at the same point.
        HudConfig::addPinned<cGIPicture>(this, ini, section)->setProgress(Math::random());
    });
    HudConfig::forEachNumbered(ini, u"TEXT_",
                               [&](const WString& section) { HudConfig::addPinned<UI::cText>(this, ini, section); });
}

// Fixes the order in which products are listed, group by group. The list is built on the first
// call and shared by every later one. The order also decides which products are left out when a
// goal asks for more than there are counters.
const std::vector<eItemType>& cGMTaskPanel::itemOrder()
{
    static const std::vector<eItemType> order = [] {
        std::vector<eItemType> out(ItemKinds::LOCATION_ITEMS.begin(), ItemKinds::LOCATION_ITEMS.end());
        out.insert(out.end(), ItemKinds::FRUITS.begin(), ItemKinds::FRUITS.end());
        out.insert(out.end(), ItemKinds::ANIMAL_GOODS.begin(), ItemKinds::ANIMAL_GOODS.end());
        out.insert(out.end(), ItemKinds::FACTORY_PRODUCTS.begin(), ItemKinds::FACTORY_PRODUCTS.end());
        return out;
    }();
    return order;
}

void cGMTaskPanel::fillItems()
{
    const cGMLevelTaskManager* tasks = cGMLevelTaskManager::getInstance();
    std::vector<std::pair<eItemType, int>> wanted;
    for (eItemType item : itemOrder()) {
        const int needed = tasks != nullptr ? tasks->getCurrentGoal().getNeeded(item) : 0;
        // Capping the list at the number of counters keeps the iterator steps below within
        // m_counters. Without a task manager nothing is wanted and every counter is cleared.
        if (needed != 0 && wanted.size() < m_counters.size())
            wanted.emplace_back(item, needed);
    }
    // The places are listed from the middle outwards, so that a short goal
    // stands centred; the products on them read left to right, row by row.
    std::vector<cGMCounter*> places(m_counters.begin(), std::next(m_counters.begin(), std::ptrdiff_t(wanted.size())));
    // Only the copied list is sorted, so m_counters keeps its order from the middle outwards for
    // the next call. With places at x 0, -50 and 50 in one row, two products use the first two
    // places, and the first product goes to -50.
    std::stable_sort(places.begin(), places.end(), [](const cGMCounter* a, const cGMCounter* b) {
        const Vector2 pa = a->getPosition(), pb = b->getPosition();
        return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
    });
    for (size_t i = 0; i < places.size(); ++i)
        places[i]->set(wanted[i].first, wanted[i].second);
    // Counters beyond the goal's products are reset, so that nothing from an earlier goal stays on
    // them.
    for (auto counter = std::next(m_counters.begin(), std::ptrdiff_t(wanted.size())); counter != m_counters.end(); ++counter)
        (*counter)->set(ITEM_NONE, 0);
}
