#include "progression/Dog.h"

#include "core/Math.h"
#include "progression/DogHouse.h"
#include "progression/Thief.h"
#include "progression/ThiefManager.h"
#include "shell/ConfigCheck.h"
#include "shell/PictureHL.h"
#include "world/AnimationSet.h"
#include "progression/DogTasks.h"
#include "workers/TaskMove.h"
#include "workers/TaskWait.h"
#include "world/ObjectHost.h"
#include "world/ObjectManager.h"
#include "world/Overlay.h"
#include "world/PathFinder.h"
#include "world/Terrain.h"
#include "zora/Animal.h"
#include "zora/FarmIni.h"
#include "shell/Switch.h"

namespace
{
// A walk home that ends this close to the home point has arrived: the path
// finder ends a searched path at the centre of the goal cell.
constexpr float HOME_SNAP_DISTANCE = 32.0f;

bool within(const Vector2& a, const Vector2& b, float radius)
{
    return (a - b).length() <= radius;
}
} // namespace

cGMDog::cGMDog(UI::cPanel* parent, cGMDogHouse* house) : iGMActor(parent), m_house(house)
{
    pinToTerrain(parent);
    m_body = new cPictureHL(this);
    m_shadow = new UI::cPicture(this);
    m_animations = std::make_unique<cAnimationSet>(m_body);
    setMainPicture(m_body);
    loadUIni(Shell::findConfig(CONFIG_FILE), u"COMMON");
    pinChild(m_body, true);
    pinChild(m_shadow, true);
    m_body->show();
    m_shadow->show();
    Shell::switchOn(this);
}

cGMDog::~cGMDog()
{
    Shell::switchOff(this);
    // A running task is deleted by the actor base without a report; it
    // reaches only into its target (an animal's flag), never into the dog.
    unpinFromTerrain();
    m_animations.reset();
    setMainPicture(nullptr);
    unpinChild(m_body, true);
    unpinChild(m_shadow, true);
    delete m_body;
    m_body = nullptr;
    delete m_shadow;
    m_shadow = nullptr;
}

void cGMDog::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    iGMTerrainObject::loadUIni(ini, section);
    m_body->loadUIni(ini, u"DEFAULT");
    m_shadow->loadUIni(ini, u"SHADOW");
    m_offset_body = FarmIni::getPair(ini, u"COMMON", u"offset_body", m_offset_body);
    m_offset_shadow = FarmIni::getPair(ini, u"COMMON", u"offset_shadow", m_offset_shadow);
    m_body->setPosition(m_offset_body);
    m_shadow->setPosition(m_offset_shadow);
    m_animations->setBaseOffset(m_offset_body);
    m_body->setDeep(0.01f);
    m_shadow->setDeep(0.001f);
    m_animations->loadAnimation(ini, PHASE_STAND, cAnimationSet::MODE_SINGLE, u"STAND");
    m_animations->loadAnimation(ini, PHASE_RUN, cAnimationSet::MODE_EIGHT_WAY, u"RUN");
    m_animations->loadAnimation(ini, PHASE_SLEEP, cAnimationSet::MODE_SINGLE, u"SLEEP");
    m_speed = FarmIni::getFloat(ini, section, u"speed", m_speed);
    m_seek_radius = FarmIni::getFloat(ini, section, u"seek_radius", m_seek_radius);
    m_animal_seek_radius = FarmIni::getFloat(ini, section, u"animal_seek_radius", m_animal_seek_radius);
    m_animal_work_radius = FarmIni::getFloat(ini, section, u"animal_work_radius", m_animal_work_radius);
    m_thief_work_radius = FarmIni::getFloat(ini, section, u"thief_work_radius", m_thief_work_radius);
    m_time_before_targeting = FarmIni::getPair(ini, section, u"time_before_targeting", m_time_before_targeting);
    m_time_after_work = FarmIni::getPair(ini, section, u"time_after_work", m_time_after_work);
    m_star_probability = FarmIni::getFloat(ini, section, u"star_probability", m_star_probability * 100.0f) * 0.01f;
}

bool cGMDog::testHover(const Vector2& terrainPoint)
{
    (void)terrainPoint;
    setHover(false, false);
    return false;
}

float cGMDog::getWorkSpeed(int32_t phase)
{
    (void)phase;
    return 1.0f;
}

float cGMDog::getMoveSpeed(int32_t phase)
{
    (void)phase;
    return m_speed;
}

void cGMDog::setDirection(const Vector2& direction)
{
    m_animations->setDirection(direction);
    iGMActor::setDirection(direction);
}

Vector2 cGMDog::getHomePoint() const
{
    return m_house != nullptr ? m_house->getHomePoint() : getPosition();
}

bool cGMDog::isAtHome() const
{
    return getPosition() == getHomePoint();
}

bool cGMDog::isReachable(const Vector2& point) const
{
    cGMTerrain* terrain = cGMTerrain::getInstance();
    iGMPathFinder* finder = terrain != nullptr ? terrain->getPathFinder() : nullptr;
    if (finder == nullptr)
        return true;
    // From the free cell the dog would set off from, as its walks do.
    Vector2 start;
    finder->findNearestFree(start, getPosition(), Vector2(-1.0f, -1.0f));
    return finder->isFree(start) && finder->isConnected(start, point);
}

bool cGMDog::isNight()
{
    const cGMOverlay* overlay = cGMOverlay::getInstance();
    return overlay != nullptr && overlay->isNight();
}

iThief* cGMDog::findThief() const
{
    const cThiefManager* thieves = cThiefManager::getInstance();
    if (thieves == nullptr)
        return nullptr;
    const Vector2 home = getHomePoint();
    for (iThief* thief : thieves->getActive())
        if (thief != nullptr && thief->isStealing() && within(thief->getPosition(), home, m_seek_radius) &&
            isReachable(thief->getPosition()))
            return thief;
    return nullptr;
}

iGMAnimal* cGMDog::findAnimal() const
{
    const cGMObjectManager* objects = cGMObjectManager::getInstance();
    if (objects == nullptr)
        return nullptr;
    const Vector2 home = getHomePoint();
    for (iGMTerrainObject* object : objects->getAnimals()) {
        auto* animal = dynamic_cast<iGMAnimal*>(object);
        // Not one that is busy, already tended, or waiting for its product
        // to be collected.
        if (animal == nullptr || !animal->isFree() || animal->isTakenByDog() || animal->isReady())
            continue;
        if (within(animal->getPosition(), home, m_animal_seek_radius) && isReachable(animal->getPosition()))
            return animal;
    }
    return nullptr;
}

iGMTask* cGMDog::createTask()
{
    const bool night = isNight();
    if (night) {
        if (iThief* thief = findThief())
            return new cGMTaskThiefHunting(thief, this, m_thief_work_radius,
                                           FarmIni::randomIn(m_time_before_targeting));
    } else if (iGMAnimal* animal = findAnimal()) {
        return new cGMTaskPasture(this, isAtHome() ? PHASE_SLEEP : PHASE_STAND, animal, m_animal_work_radius,
                                  FarmIni::randomIn(m_time_before_targeting));
    }
    if (m_return_home && !isAtHome()) {
        m_return_home = false;
        return new cGMTaskMove(this, PHASE_RUN, getHomePoint(), 0.0f);
    }
    const int32_t phase = !night && isAtHome() ? PHASE_SLEEP : PHASE_STAND;
    return new cGMTaskWait(this, phase, FarmIni::randomIn(m_time_after_work));
}

void cGMDog::onTaskFinished(int32_t taskType, int32_t result)
{
    if (result != iGMTask::RESULT_DONE)
        return;
    switch (taskType) {
    case cGMTaskThiefHunting::TYPE:
        // The draw lies in [0, 1]: 100 percent always lights, 0 never.
        if (m_house != nullptr && m_star_probability > 0.0f && Math::random() <= m_star_probability)
            m_house->lightNextStar();
        break;
    case cGMTaskWait::TYPE:
        m_return_home = true;
        break;
    case cGMTaskMove::TYPE: {
        // The dog's only plain walk is the walk home. A searched path ends on
        // the centre of the home point's cell: the dog steps onto the point
        // itself so that it counts as home (and sleeps there by day).
        const Vector2 home = getHomePoint();
        if (within(getPosition(), home, HOME_SNAP_DISTANCE))
            setPosition(home);
        break;
    }
    default:
        break;
    }
}

void cGMDog::process()
{
    if (iGMObjectHost::current().isNormalMode()) {
        if (iGMTask* task = getTask()) {
            const int32_t type = task->getType();
            // A stealing thief in reach ends any other job at night; a stray
            // animal near the house ends any other job by day (at night the
            // dog leaves the sleeping animals be and keeps its watch).
            if (isNight()) {
                if (type != cGMTaskThiefHunting::TYPE && findThief() != nullptr)
                    finishTask();
            } else if (type != cGMTaskPasture::TYPE && findAnimal() != nullptr) {
                finishTask();
            }
        }
        updateTask();
    }
    updateAnimation();
    iGMTerrainObject::process();
}

void cGMDog::updateAnimation()
{
    const iGMTask* task = getTask();
    const int32_t phase = task != nullptr ? task->getPhase() : PHASE_STAND;
    if (phase >= 0 && static_cast<uint32_t>(phase) != m_animations->getAnimationIndex())
        m_animations->setAnimationIndex(static_cast<uint32_t>(phase));
    const float dt = getTickTimeGame();
    m_animations->update(dt);
    m_shadow->rollAnimation(dt, 0);
    m_body->setHighLight(isHighlighted());
}
