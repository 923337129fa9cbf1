/*
 * Fills a level with butterflies and keeps them moving. Construction reads the landing regions and
 * the count for each kind, sets the butterflies on random region points and then advances them in
 * one-second steps, so their sitting and flying is already under way when the constructor returns.
 * The regions have to be loaded before the butterflies are made, since without them none are
 * created.
 */
#include "progression/ButterflyManager.h"

#include "core/Convert.h"
#include "core/Math.h"
#include "core/Poly.h"
#include "core/UIni.h"
#include "progression/AmbientLife.h"
#include "progression/Butterfly.h"
#include "resources/ResourceManager.h"
#include "world/PathFinder.h"
#include "world/Terrain.h"

cGMButterflyManager::cGMButterflyManager()
{
    load(iResourceManager::getInstance()->getUIni(CONFIG_FILE));
    createButterflies();
}

cGMButterflyManager::~cGMButterflyManager()
{
    // Once the watch no longer reports the terrain's children alive, the pointers are only
    // dropped, not deleted.
    if (m_terrain.childrenAlive())
        for (cGMButterfly* butterfly : m_butterflies)
            delete butterfly;
    m_butterflies.clear();
    m_regions.clear();
}

void cGMButterflyManager::load(iUIni* file)
{
    if (file == nullptr)
        return;
    Utils::fromWString(m_roll_time, file->get(u"COMMON", u"roll_time"));
    std::vector<WString> values;
    Ambient::readNumberedValues(file, u"REGIONS", u"region_", values);
    for (const WString& text : values) {
        auto region = std::make_unique<Poly>();
        region->load(text);
        m_regions.push_back(std::move(region));
    }
    Ambient::readNumberedValues(file, u"COMMON", u"count_", values);
    m_counts.clear();
    m_total = 0;
    for (const WString& text : values) {
        m_counts.push_back(Ambient::parseCount(text));
        // Counts of 3 and 2 give a total of 5: three butterflies of kind 1 and two of kind 2.
        m_total += m_counts.back();
    }
}

void cGMButterflyManager::createButterflies()
{
    if (!m_butterflies.empty())
        return;
    if (m_regions.empty()) {
        if (m_total > 0)
            Ambient::warn(u"cGMButterflyManager - no \"region_1\" in " + WString(CONFIG_FILE) +
                          u": no butterflies");
        return;
    }
    m_butterflies.reserve(m_total);
    for (size_t kind = 0; kind < m_counts.size(); ++kind) {
        for (uint32_t i = 0; i < m_counts[kind]; ++i) {
            // Kinds start at 1 because 0 would let the butterfly choose its own, so index 0 of the
            // counts makes kind 1.
            auto* butterfly = new cGMButterfly(int32_t(kind + 1));
            m_butterflies.push_back(butterfly);
            butterfly->setPosition(getRandomPoint());
        }
    }
    // A fraction still costs a whole step: 2.5 takes three updates and leaves m_roll_time at -0.5.
    while (m_roll_time > 0.0f) {
        update(1.0f);
        m_roll_time -= 1.0f;
    }
}

void cGMButterflyManager::update(float dt)
{
    for (cGMButterfly* butterfly : m_butterflies)
        butterfly->update(dt);
}

Vector2 cGMButterflyManager::getRandomPoint() const
{
    // This also keeps the modulo below from dividing by zero.
    if (m_regions.empty())
        return Vector2(0.0f, 0.0f);
    const Poly& region = *m_regions[size_t(Math::rand()) % m_regions.size()];
    const Vector2 point = region.getRandomPoint();
    cGMTerrain* terrain = cGMTerrain::getInstance();
    iGMPathFinder* finder = terrain != nullptr ? terrain->getPathFinder() : nullptr;
    if (finder == nullptr)
        return point;
    Vector2 free;
    return finder->findNearestFree(free, point, Vector2(-1.0f, -1.0f));
}
