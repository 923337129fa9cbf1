/*
 * Keeps the books on perches for each flock: a perch lies in free or in taken and moves between
 * them by value, while sights tells where a bird on it looks. Loading reads and shuffles the
 * perches, then seats the birds. The birds later come back through takePoint(), releasePoint() and
 * getSight(), which first find the flock holding the bird. Since perch values serve as keys, they
 * are copied and not computed anew.
 */
#include "progression/BirdManager.h"

#include "core/Convert.h"
#include "core/Math.h"
#include "core/UIni.h"
#include "progression/AmbientHost.h"
#include "progression/AmbientLife.h"
#include "progression/Bird.h"
#include "resources/ResourceManager.h"
#include "world/PathFinder.h"
#include "world/Terrain.h"

#include <algorithm>
#include <list>
#include <utility>

cGMBirdManager::sFlock::~sFlock()
{
    if (terrain.childrenAlive())
        for (cGMBird* bird : birds)
            delete bird;
    birds.clear();
}

void cGMBirdManager::sFlock::load(iUIni* file)
{
    if (file == nullptr)
        return;
    for (uint32_t i = 1;; ++i) {
        const WString section = u"POINTS_" + Utils::toWString(i);
        if (!file->hasSection(section))
            break;
        float height = 0.0f;
        Vector2 sight(0.0f, 0.0f);
        Utils::fromWString(height, file->get(section, u"height"));
        Utils::fromWString(sight, file->get(section, u"sight"));
        for (uint32_t n = 0;; ++n) {
            const WString line = file->get(section, u"v" + Utils::toWString(n));
            if (line.empty())
                break;
            // With a section height of 80 the line "400,300,0" becomes the perch (400, 380, 80);
            // the bird is drawn 80 higher and so appears at 300 again. A perch is on the ground
            // only when both heights are 0.
            Vector3 perch = Ambient::parseVector3(line);
            if (perch.z == 0.0f)
                perch.z = height;
            // The line says where the bird is seen; its foot point lies the
            // height below.
            perch.y += perch.z;
            // One perch, one bird: a line given twice is one perch.
            if (sights.count(perch) != 0)
                continue;
            free.push_back(perch);
            sights[perch] = sight;
        }
    }
    // Shuffled with the program's generator (the standard shuffle's walk).
    for (size_t k = 1; k < free.size(); ++k)
        std::swap(free[k], free[size_t(Math::rand()) % (k + 1)]);

    std::vector<WString> counts;
    Ambient::readNumberedValues(file, u"COMMON", u"count_", counts);
    for (size_t kind = 0; kind < counts.size(); ++kind) {
        const uint32_t count = Ambient::parseCount(counts[kind]);
        for (uint32_t i = 0; i < count; ++i) {
            Vector3 perch;
            // Every bird starts on a raised perch; without one free, on any
            // free perch; with no perch left the bird is not made.
            if (!takePoint(true, perch) && !takePoint(false, perch)) {
                if (free.empty()) {
                    Ambient::warn(u"cGMBirdManager - " + file->getName() + u" has perches for " +
                                  Utils::toWString(uint32_t(birds.size())) + u" birds only");
                    break;
                }
                // Perches are left but none suits, so this is ground the path finder does not
                // report as free. It is used all the same, and moved to taken by hand as
                // takePoint() would have done.
                perch = free.back();
                free.pop_back();
                taken.insert(perch);
            }
            // The list starts at 0 and the kinds at 1: counts[0] came from "count_1" and makes
            // variant 1.
            auto* bird = new cGMBird(file, int32_t(kind + 1));
            // The order matters: enterState() asks the manager for the sight, which finds the
            // flock through birds and the sight through the perch, and the facing is measured from
            // the position placeAt() sets.
            birds.push_back(bird);
            bird->setPerch(perch);
            bird->placeAt(perch);
            bird->enterState(cGMBird::STATE_SIT);
        }
    }
    Utils::fromWString(scareRadius, file->get(u"COMMON", u"scare_radius"));
}

// The path finder is asked at the moment of the call, so the same ground perch can suit at one
// time and not at another. Without a path finder the ground counts as free.
bool cGMBirdManager::sFlock::suits(const Vector3& perch, bool raisedOnly) const
{
    if (perch.z != 0.0f)
        return true;
    if (raisedOnly)
        return false;
    cGMTerrain* terrain = cGMTerrain::getInstance();
    iGMPathFinder* finder = terrain != nullptr ? terrain->getPathFinder() : nullptr;
    return finder == nullptr || finder->isFree(Vector2(perch.x, perch.y));
}

bool cGMBirdManager::sFlock::takePoint(bool raisedOnly, Vector3& out)
{
    // Also keeps the remainders below from dividing by 0.
    if (free.empty())
        return false;
    size_t found = free.size();
    for (int i = 0; i < PICK_TRIES && found == free.size(); ++i) {
        const size_t index = size_t(Math::rand()) % free.size();
        if (suits(free[index], raisedOnly))
            found = index;
    }
    // The random picks missed: go through the free perches in turn, so that
    // a single suitable perch is still found and none at all ends the search.
    if (found == free.size()) {
        // With 10 free perches and a start of 7 the search goes 7, 8, 9, 0 and on to 6, so that
        // none is missed and the front of the list gets no preference.
        const size_t start = size_t(Math::rand()) % free.size();
        for (size_t k = 0; k < free.size() && found == free.size(); ++k) {
            const size_t index = (start + k) % free.size();
            if (suits(free[index], raisedOnly))
                found = index;
        }
    }
    if (found == free.size())
        return false;
    out = free[found];
    free.erase(free.begin() + std::ptrdiff_t(found));
    taken.insert(out);
    return true;
}

void cGMBirdManager::sFlock::update(float dt)
{
    for (cGMBird* bird : birds)
        bird->update(dt);

    // Workers are checked after the birds have moved, so a bird that lands in this step can be
    // scared in it. At exactly scareRadius the bird stays.
    iGMAmbientHost::sWalker farmer, helper;
    if (!iGMAmbientHost::current().getWorkers(farmer, helper))
        return;
    for (cGMBird* bird : birds) {
        const int32_t state = bird->getState();
        if ((state != cGMBird::STATE_SIT && state != cGMBird::STATE_WALK) || bird->getHeight() != 0.0f)
            continue;
        const Vector2& position = bird->getPosition();
        if (farmer.moving && (position - farmer.position).length() < scareRadius)
            bird->scare();
        else if (helper.moving && (position - helper.position).length() < scareRadius)
            bird->scare();
    }
}

cGMBirdManager::cGMBirdManager()
{
    load(iResourceManager::getInstance()->getUIni(ENVIRONMENT_INI));
}

cGMBirdManager::~cGMBirdManager()
{
    m_flocks.clear();
}

void cGMBirdManager::load(iUIni* environment)
{
    if (environment == nullptr)
        return;
    std::list<WString> keys;
    environment->getKeys(u"BIRDS", keys);
    for (const WString& key : keys) {
        // The flock joins m_flocks before it loads, because its birds already look it up through
        // the manager while they are being seated. Held by pointer, it keeps its address when the
        // vector grows.
        m_flocks.push_back(std::make_unique<sFlock>());
        m_flocks.back()->load(iResourceManager::getInstance()->getUIni(environment->get(u"BIRDS", key)));
    }
    float rollTime = DEFAULT_ROLL_TIME;
    Utils::fromWString(rollTime, environment->get(u"COMMON", u"roll_time"));
    // Steps of a whole second, the last one not shortened: 120 gives 120 updates, 2.5 gives three,
    // 0 or less none.
    for (float left = rollTime; left > 0.0f; left -= 1.0f)
        update(1.0f);
}

void cGMBirdManager::update(float dt)
{
    for (const auto& flock : m_flocks)
        flock->update(dt);
}

cGMBirdManager::sFlock* cGMBirdManager::flockOf(const cGMBird* bird) const
{
    for (const auto& flock : m_flocks)
        if (std::find(flock->birds.begin(), flock->birds.end(), bird) != flock->birds.end())
            return flock.get();
    return nullptr;
}

// On false out is left as it was, and startFlight() keeps the perch the bird holds.
bool cGMBirdManager::takePoint(const cGMBird* bird, bool raisedOnly, Vector3& out)
{
    sFlock* flock = flockOf(bird);
    return flock != nullptr && flock->takePoint(raisedOnly, out);
}

void cGMBirdManager::releasePoint(const Vector3& perch, const cGMBird* bird)
{
    sFlock* flock = flockOf(bird);
    if (flock == nullptr)
        return;
    // A perch that is not in taken is ignored; adding it to free again could hand the same one to
    // two birds.
    const auto it = flock->taken.find(perch);
    if (it == flock->taken.end())
        return;
    flock->taken.erase(it);
    flock->free.push_back(perch);
}

Vector2 cGMBirdManager::getSight(const Vector3& perch, const cGMBird* bird) const
{
    const sFlock* flock = flockOf(bird);
    if (flock == nullptr)
        return Vector2(0.0f, 0.0f);
    const auto it = flock->sights.find(perch);
    return it != flock->sights.end() ? it->second : Vector2(0.0f, 0.0f);
}
