/*
 * Runs what an animal does as small step machines: stroll, eat, drink, sleep, lay eggs, work in
 * the stall, wait for collection or a kick. Each nextStep starts one walk or piece of work and,
 * where another step follows, sets m_step to the one to run when that ends; the last step takes
 * the food or water, or reports the end. Tasks that use a bowl, plant, house or stall keep a
 * pointer to it, and the removal and placement handlers end the task when that object goes or
 * moves. The sleep tasks also watch for daybreak in update.
 */
#include "zora/AnimalTasks.h"

#include "world/LessonHost.h"
#include "core/Math.h"
#include "world/ObjectManager.h"
#include "shell/ObjectTypes.h"
#include "world/PathFinder.h"
#include "world/Terrain.h"
#include "world/TutorialEvent.h"
#include "zora/AnimalPlaces.h"
#include "zora/Animal.h"
#include "zora/FarmHost.h"
#include "zora/Plant.h"

// ------------------------------------------------------------ the base

iGMAnimalTask::iGMAnimalTask(iGMAnimal* animal) : iGMComplexTask(animal), m_animal(animal)
{
}

// Picks by the animal's object type. A null argument means that kind makes no sound in this task;
// the result is then an empty string, which animalSound ignores.
WString iGMAnimalTask::soundFor(const char16_t* goat, const char16_t* sheep, const char16_t* peacock,
                                const char16_t* chicken, const char16_t* poult) const
{
    const char16_t* name = nullptr;
    switch (m_animal->getClid()) {
    case OBJECT_TYPE_ANIMAL_GOAT:
        name = goat;
        break;
    case OBJECT_TYPE_ANIMAL_SHEEP:
        name = sheep;
        break;
    case OBJECT_TYPE_ANIMAL_PEACOCK:
        name = peacock;
        break;
    case OBJECT_TYPE_ANIMAL_CHICKEN:
        name = chicken;
        break;
    case OBJECT_TYPE_ANIMAL_POULT:
        name = poult;
        break;
    default:
        break;
    }
    return name != nullptr ? WString(name) : WString();
}

void iGMAnimalTask::animalSound(const WString& name)
{
    if (!name.empty())
        iGMFarmHost::current().playSound(name, actorPosition());
}

Vector2 iGMAnimalTask::randomPointAround(float radius) const
{
    // Without a terrain or path finder the animal's own position is returned, so the walk that
    // follows has a valid target and simply leads nowhere.
    cGMTerrain* terrain = cGMTerrain::getInstance();
    if (terrain == nullptr || terrain->getPathFinder() == nullptr)
        return actorPosition();
    return terrain->getRandomReachablePoint(actorPosition(), Math::random(radius));
}

Vector2 iGMAnimalTask::nearestFree(const Vector2& point) const
{
    // Preset to the requested point, so that the caller gets it back unchanged when there is no
    // path finder to ask.
    Vector2 out = point;
    cGMTerrain* terrain = cGMTerrain::getInstance();
    if (terrain != nullptr && terrain->getPathFinder() != nullptr)
        terrain->getPathFinder()->findNearestFree(out, point, Vector2(-1.0f, -1.0f));
    return out;
}

// Starts the walk to the place where an animal stands to use the object, and fills sight with the
// point to face on arrival. On false no walk was started, so the calling step must end the task
// itself.
bool iGMAnimalTask::approachAnimalPoint(iGMTerrainObject* object, Vector2& sight)
{
    Vector2 point;
    if (object == nullptr || !getAnimalPoint(object, point, sight))
        return false;
    approach(point, iGMAnimal::PHASE_RUN);
    return true;
}

// Shared by both sleep tasks, which must therefore keep step 2 as the state set while the long
// night sleep runs.
void iGMAnimalTask::updateSleep(float dt)
{
    if (!m_finished)
        iGMComplexTask::update(dt);
    // Tested again because the update above may have finished the task. At daybreak only the long
    // sleep is dropped, not the task: nextStep then runs step 2, which starts the wake-up time.
    // That sets step 3, so the wake-up time itself is not cut short here.
    if (!m_finished && m_step == 2 && m_subtask != nullptr && !iGMAnimal::isNight())
        dropSubtask();
}

namespace
{
// The object is the bowl or the house it belongs to.
bool isBowlOrOwner(cGMDrinkingBowl* bowl, const iGMTerrainObject* object)
{
    // The object's null test matters: a bowl without an owner has a null owner, which a null
    // object would otherwise match.
    return bowl != nullptr && object != nullptr &&
           (object == AnimalPlaces::bowlObject(bowl) || object == AnimalPlaces::bowlOwner(bowl));
}
} // namespace

// Takes the caller's pointer by reference and clears it before failing, so nothing later in the
// task reaches a bowl that has left the field.
void iGMAnimalTask::loseBowlWith(cGMDrinkingBowl*& bowl, const iGMTerrainObject* removed)
{
    if (m_finished || !isBowlOrOwner(bowl, removed))
        return;
    bowl = nullptr;
    fail();
}

// ------------------------------------------------------------ stroll

cGMTaskStroll::cGMTaskStroll(iGMAnimal* animal, float strollRadius, float standTime)
    : iGMAnimalTask(animal), m_radius(strollRadius), m_stand_time(standTime)
{
}

// Walks to a random reachable point, stands there for the given time, then succeeds. Nothing
// outside the animal is used, so no object handlers are needed.
void cGMTaskStroll::nextStep()
{
    switch (m_step) {
    case 0:
        walkTo(randomPointAround(m_radius), iGMAnimal::PHASE_RUN, 0.0f);
        m_step = 1;
        break;
    case 1:
        work(m_stand_time, iGMAnimal::PHASE_STAND);
        m_step = 2;
        break;
    case 2:
        succeed();
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------ eat

cGMTaskEat::cGMTaskEat(iGMAnimal* animal, int32_t portion, float eatTime, float seekRadius)
    : iGMAnimalTask(animal), m_portion(portion), m_eat_time(eatTime), m_seek_radius(seekRadius)
{
}

void cGMTaskEat::nextStep()
{
    switch (m_step) {
    case 0: {
        cGMObjectManager* objects = cGMObjectManager::getInstance();
        iGMTerrainObject* grass = objects != nullptr ? objects->findGrass(actorPosition(), m_seek_radius) : nullptr;
        // No grass in range, or an object that isn't a plant, gives null here; approachAnimalPoint
        // then returns false and the task gives up without walking.
        m_plant = dynamic_cast<cGMPlant*>(grass);
        if (approachAnimalPoint(m_plant, m_sight)) {
            m_step = 1;
        } else {
            m_plant = nullptr;
            giveUp();
        }
        break;
    }
    case 1:
        face(m_sight);
        work(m_eat_time, iGMAnimal::PHASE_EAT);
        m_step = 2;
        animalSound(soundFor(u"GOAT_EAT", u"SHEEP_EAT", u"PEACOCK_EAT", u"HEN_EAT", u"CHICKEN_EAT"));
        break;
    case 2:
        // The portion is taken only after the eating time has passed, so a task interrupted
        // earlier leaves the plant untouched. The plant may refuse the portion by then, and the
        // meal fails.
        if (m_plant != nullptr && m_plant->eat(m_portion))
            succeed();
        else
            fail();
        break;
    default:
        break;
    }
}

// Serves both removal and placement: a plant that was moved is as useless as one that is gone,
// because the walk target and m_sight were worked out for its old place.
void cGMTaskEat::lose(iGMTerrainObject* object)
{
    if (m_plant == nullptr || object == nullptr || m_finished)
        return;
    // The bed leaving or moving takes its plant along.
    if (object == m_plant || object == m_plant->getOwner()) {
        m_plant = nullptr;
        fail();
    }
}

void cGMTaskEat::onObjectRemoved(iGMTerrainObject* object)
{
    lose(object);
}

void cGMTaskEat::onObjectPlaced(iGMTerrainObject* object)
{
    lose(object);
}

// ------------------------------------------------------------ drink

cGMTaskDrink::cGMTaskDrink(iGMAnimal* animal, int32_t portion, float drinkTime)
    : iGMAnimalTask(animal), m_portion(portion), m_drink_time(drinkTime)
{
}

void cGMTaskDrink::nextStep()
{
    switch (m_step) {
    case 0: {
        cGMObjectManager* objects = cGMObjectManager::getInstance();
        m_bowl = AnimalPlaces::asBowl(objects != nullptr ? objects->findBowlWithWater() : nullptr);
        if (approachAnimalPoint(AnimalPlaces::bowlObject(m_bowl), m_sight)) {
            m_step = 1;
        } else {
            m_bowl = nullptr;
            giveUp();
        }
        break;
    }
    case 1:
        // Checked again on arrival, since others may have drunk during the walk. Some water is
        // enough to start; the whole portion is tested only in step 2. With 1 left and a portion
        // of 2, the animal goes through the drinking, then drink returns false and the task fails.
        if (AnimalPlaces::bowlWater(m_bowl) > 0) {
            face(m_sight);
            work(m_drink_time, iGMAnimal::PHASE_EAT);
            m_step = 2;
            animalSound(soundFor(u"GOAT_DRINK", u"SHEEP_DRINK", u"PEACOCK_DRINK", nullptr, nullptr));
        } else {
            giveUp();
        }
        break;
    case 2:
        if (AnimalPlaces::drink(m_bowl, m_portion))
            succeed();
        else
            fail();
        break;
    default:
        break;
    }
}

// Placement counts as a loss too, because the approach point and m_sight belong to the bowl's old
// position.
void cGMTaskDrink::lose(iGMTerrainObject* object)
{
    if (m_bowl == nullptr || object == nullptr || m_finished)
        return;
    if (object == AnimalPlaces::bowlObject(m_bowl)) {
        m_bowl = nullptr;
        fail();
    }
}

void cGMTaskDrink::onObjectRemoved(iGMTerrainObject* object)
{
    lose(object);
}

void cGMTaskDrink::onObjectPlaced(iGMTerrainObject* object)
{
    lose(object);
}

// ------------------------------------------------------------ the hen house's bowl

cGMTaskChickenDrink::cGMTaskChickenDrink(iGMAnimal* animal, cGMDrinkingBowl* bowl, int32_t portion, float drinkTime)
    : iGMAnimalTask(animal), m_bowl(bowl), m_portion(portion), m_drink_time(drinkTime)
{
}

// The bowl is given by the creator instead of being searched for, and its water is not looked at
// before drinking starts. A bowl holding less than the portion shows up in step 2, as a failure.
void cGMTaskChickenDrink::nextStep()
{
    switch (m_step) {
    case 0:
        if (approachAnimalPoint(AnimalPlaces::bowlObject(m_bowl), m_sight))
            m_step = 1;
        else
            giveUp();
        break;
    case 1:
        face(m_sight);
        work(m_drink_time, iGMAnimal::PHASE_EAT);
        m_step = 2;
        animalSound(soundFor(nullptr, nullptr, nullptr, u"HEN_DRINK", u"CHICKEN_DRINK"));
        break;
    case 2:
        if (AnimalPlaces::drink(m_bowl, m_portion))
            succeed();
        else
            fail();
        break;
    default:
        break;
    }
}

void cGMTaskChickenDrink::onObjectRemoved(iGMTerrainObject* object)
{
    loseBowlWith(m_bowl, object);
}

void cGMTaskChickenDrink::onObjectPlaced(iGMTerrainObject* object)
{
    if (m_bowl == nullptr || object == nullptr || m_finished)
        return;
    // The house was set down again, so the walk target and m_sight are out of date. The bowl still
    // exists with its house, which is why the pointer is kept, unlike on removal.
    if (object == AnimalPlaces::bowlOwner(m_bowl))
        fail();
}

cGMTaskChickenWantDrink::cGMTaskChickenWantDrink(iGMAnimal* animal, cGMDrinkingBowl* bowl)
    : iGMAnimalTask(animal), m_bowl(bowl)
{
}

void cGMTaskChickenWantDrink::nextStep()
{
    switch (m_step) {
    case 0:
        if (approachAnimalPoint(AnimalPlaces::bowlObject(m_bowl), m_sight))
            m_step = 1;
        else
            giveUp();
        break;
    // m_step stays 1, so if the wait ever ran out it would start again. The task never succeeds by
    // itself: it lasts until something outside ends it or the bowl or its house is removed.
    case 1:
        face(m_sight);
        work(ENDLESS_WAIT, iGMAnimal::PHASE_STAND);
        animalSound(soundFor(nullptr, nullptr, nullptr, u"HEN_WANT_DRINK", u"CHICKEN_WANT_DRINK"));
        break;
    default:
        break;
    }
}

void cGMTaskChickenWantDrink::onObjectRemoved(iGMTerrainObject* object)
{
    loseBowlWith(m_bowl, object);
}

// ------------------------------------------------------------ sleep

cGMTaskSleep::cGMTaskSleep(iGMAnimal* animal, float strollRadius, float wakeUpTime)
    : iGMAnimalTask(animal), m_radius(strollRadius), m_wake_up_time(wakeUpTime)
{
}

// Walks a little way, sleeps until daybreak (updateSleep cuts the wait), then sleeps on for the
// wake-up time before succeeding.
void cGMTaskSleep::nextStep()
{
    switch (m_step) {
    case 0:
        walkTo(randomPointAround(m_radius), iGMAnimal::PHASE_RUN, 0.0f);
        m_step = 1;
        break;
    case 1:
        // Cleared only after the walk, so a hurried animal still reaches its sleeping point at the
        // faster speed.
        m_animal->setKicked(false);
        work(LONG_WAIT, iGMAnimal::PHASE_SLEEP);
        // Sent for whichever animal runs this task; its kind is not tested here, whatever the
        // event's name says.
        iGMLessonHost::current().onEvent(EVENT_C_GOAT_SLEEP, m_animal);
        m_step = 2;
        break;
    case 2:
        work(m_wake_up_time, iGMAnimal::PHASE_SLEEP);
        m_step = 3;
        break;
    case 3:
        succeed();
        break;
    default:
        break;
    }
}

void cGMTaskSleep::update(float dt)
{
    updateSleep(dt);
}

cGMTaskChickenSleep::cGMTaskChickenSleep(iGMAnimal* animal, cGMHenHouse* henHouse, float wakeUpTime)
    : iGMAnimalTask(animal), m_house(henHouse), m_wake_up_time(wakeUpTime)
{
}

// m_asleep records that putToSleep still has to be undone. It is set in step 1 and cleared on
// normal waking or when the house goes, so the house is asked to wake the animal once at most.
cGMTaskChickenSleep::~cGMTaskChickenSleep()
{
    // Ended before waking (a kick, the night stall, the animal leaving the
    // field): it comes out of its sleeping place.
    if (m_asleep && m_house != nullptr)
        AnimalPlaces::wakeUp(m_house, m_animal);
}

void cGMTaskChickenSleep::nextStep()
{
    switch (m_step) {
    case 0:
        // Needed before sleepTarget, which answers (0, 0) for a null house and would send the
        // chicken there.
        if (AnimalPlaces::houseObject(m_house) == nullptr) {
            giveUp();
            break;
        }
        approach(AnimalPlaces::sleepTarget(m_house), iGMAnimal::PHASE_RUN);
        m_step = 1;
        break;
    case 1:
        AnimalPlaces::putToSleep(m_house, m_animal);
        // Set before the long wait starts, so that an interruption from here on is undone by the
        // destructor.
        m_asleep = true;
        work(LONG_WAIT, iGMAnimal::PHASE_SLEEP);
        m_step = 2;
        break;
    case 2:
        work(m_wake_up_time, iGMAnimal::PHASE_SLEEP);
        m_step = 3;
        break;
    case 3:
        // Cleared before waking, or the destructor would wake the animal a second time.
        m_asleep = false;
        AnimalPlaces::wakeUp(m_house, m_animal);
        succeed();
        break;
    default:
        break;
    }
}

void cGMTaskChickenSleep::update(float dt)
{
    updateSleep(dt);
}

void cGMTaskChickenSleep::onObjectRemoved(iGMTerrainObject* object)
{
    if (m_house == nullptr || object == nullptr || object != AnimalPlaces::houseObject(m_house))
        return;
    // The house goes: the chicken is no longer in it.
    m_house = nullptr;
    // With both members cleared, the destructor leaves the departing house alone. Since the
    // house's wakeUp is not called, the animal is made visible directly, even if the task has
    // already finished.
    m_asleep = false;
    m_animal->show();
    if (!m_finished)
        fail();
}

// ------------------------------------------------------------ lay eggs

cGMTaskLayEggs::cGMTaskLayEggs(iGMAnimal* animal, cGMHenHouse* henHouse, float layTime)
    : iGMAnimalTask(animal), m_house(henHouse), m_lay_time(layTime)
{
}

void cGMTaskLayEggs::nextStep()
{
    switch (m_step) {
    case 0:
        if (approachAnimalPoint(AnimalPlaces::houseObject(m_house), m_sight))
            m_step = 1;
        else
            giveUp();
        break;
    case 1:
        // Asked on arrival and not before the walk, because the tray may have filled up in the
        // meantime. A null house also answers false.
        if (!AnimalPlaces::canLayEgg(m_house)) {
            fail();
            break;
        }
        face(m_sight);
        work(m_lay_time, iGMAnimal::PHASE_PRODUCTION);
        m_step = 2;
        break;
    case 2:
        // The egg portion is counted only when the laying time is over; a task ended sooner adds
        // nothing to the house.
        AnimalPlaces::addEggPortion(m_house);
        succeed();
        break;
    default:
        break;
    }
}

void cGMTaskLayEggs::onObjectRemoved(iGMTerrainObject* object)
{
    if (m_house == nullptr || object == nullptr || object != AnimalPlaces::houseObject(m_house))
        return;
    m_house = nullptr;
    if (!m_finished)
        fail();
}

void cGMTaskLayEggs::onObjectPlaced(iGMTerrainObject* object)
{
    if (m_house == nullptr || object == nullptr || object != AnimalPlaces::houseObject(m_house))
        return;
    // The house is still on the field and the pointer remains valid, but the approach point is
    // stale, so only this attempt ends.
    if (!m_finished)
        fail();
}

// ------------------------------------------------------------ night work

cGMTaskNightWork::cGMTaskNightWork(iGMAnimal* animal, cGMStall* stall) : iGMAnimalTask(animal), m_stall(stall)
{
}

// Frees the place and takes the animal out of the stall however the task ends, be it success,
// failure or interruption. A null m_stall means the stall was removed or its place already freed.
// leaveStall runs in every case, so it must bear a second call after onObjectPlaced.
cGMTaskNightWork::~cGMTaskNightWork()
{
    if (m_stall != nullptr)
        AnimalPlaces::freeStallPlace(m_stall, m_animal);
    m_animal->leaveStall();
}

void cGMTaskNightWork::nextStep()
{
    iGMTerrainObject* stall = AnimalPlaces::stallObject(m_stall);
    if (stall == nullptr) {
        fail();
        return;
    }
    // The steps run in the order 0, 2, 1, 3: walk to the stall, claim a place and walk to it,
    // start eating, then repeat portions. Keep the numbers in mind when adding a step.
    switch (m_step) {
    case 0:
        walkTo(stall->getControlPos(), iGMAnimal::PHASE_RUN, ARRIVAL_RADIUS);
        m_step = 2;
        break;
    case 2: {
        // The place is claimed only on reaching the stall, not when the task starts. With both
        // places held by others, a third animal makes the walk and fails here. The claim must also
        // come before stallPlacePosition, which looks up this animal's own place.
        if (!AnimalPlaces::takeStallPlace(m_stall, m_animal)) {
            fail();
            break;
        }
        walkTo(AnimalPlaces::stallPlacePosition(m_stall, m_animal), iGMAnimal::PHASE_RUN, 0.0f);
        m_step = 1;
        break;
    }
    case 1:
        face(stall->getPosition());
        // The load may have been eaten up while the animal walked to its place.
        if (AnimalPlaces::stallLoad(m_stall) == 0) {
            fail();
            break;
        }
        work(m_animal->getRandomNightWorkTime(), iGMAnimal::PHASE_EAT);
        m_step = 3;
        animalSound(soundFor(u"GOAT_EAT", u"SHEEP_EAT", u"PEACOCK_EAT", nullptr, nullptr));
        break;
    case 3:
        eatOrWait();
        break;
    default:
        break;
    }
}

// Runs after each work period, as m_step stays 3 until the task ends. With 3 portions eaten, 5
// needed, 1 per meal and a stall load of 2: the first call gives 4 eaten and load 1 and starts
// another period; the second gives 5 eaten and load 0, and the task succeeds. With a load of 1,
// the second call would find 0 and fail, while the portions already eaten still count.
void cGMTaskNightWork::eatOrWait()
{
    if (AnimalPlaces::stallLoad(m_stall) == 0) {
        fail();
        return;
    }
    m_animal->eat();
    AnimalPlaces::eatFromStall(m_stall);
    if (m_animal->isReady())
        succeed();
    else
        work(m_animal->getRandomNightWorkTime(), iGMAnimal::PHASE_EAT);
}

void cGMTaskNightWork::onObjectRemoved(iGMTerrainObject* object)
{
    if (m_stall == nullptr || object == nullptr || object != AnimalPlaces::stallObject(m_stall))
        return;
    m_stall = nullptr;
    if (!m_finished)
        fail();
}

void cGMTaskNightWork::onObjectPlaced(iGMTerrainObject* object)
{
    if (m_stall == nullptr || object == nullptr || object != AnimalPlaces::stallObject(m_stall))
        return;
    // The place must be freed while m_stall is still set. Clearing the pointer afterwards keeps
    // the destructor from freeing it again.
    AnimalPlaces::freeStallPlace(m_stall, m_animal);
    m_animal->leaveStall();
    m_stall = nullptr;
    if (!m_finished)
        fail();
}

// ------------------------------------------------------------ peacock want

cGMTaskPeacockWant::cGMTaskPeacockWant(iGMAnimal* animal, float strollRadius)
    : iGMAnimalTask(animal), m_radius(strollRadius)
{
}

void cGMTaskPeacockWant::nextStep()
{
    switch (m_step) {
    case 0:
        walkTo(randomPointAround(m_radius), iGMAnimal::PHASE_RUN, 0.0f);
        m_step = 1;
        break;
    case 1:
        // m_step is left at 1, so a wait that runs out is simply started again; the task has no
        // successful end of its own.
        work(LONG_WAIT, iGMAnimal::PHASE_SLEEP);
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------ ready

cGMTaskReady::cGMTaskReady(iGMAnimal* animal, float strollRadius, float safeRadius)
    : iGMAnimalTask(animal), m_radius(strollRadius), m_safe_radius(safeRadius)
{
}

int32_t cGMTaskReady::getPhase() const
{
    // Once settled, the task has no subtask left but goes on, so the resting animation is chosen
    // here.
    return m_subtask != nullptr ? m_subtask->getPhase() : iGMAnimal::PHASE_SLEEP;
}

// Only goats, sheep and peacocks count as neighbours; chickens and poults may stand close. The
// limit is inclusive: with a safe radius of 200, a goat exactly 200 away crowds the animal and one
// 201 away doesn't.
bool cGMTaskReady::isCrowded() const
{
    const cGMObjectManager* objects = cGMObjectManager::getInstance();
    if (objects == nullptr)
        return false;
    for (iGMTerrainObject* object : objects->getAnimals()) {
        if (object == m_animal)
            continue;
        const auto* other = dynamic_cast<const iGMAnimal*>(object);
        if (other == nullptr)
            continue;
        const int32_t type = other->getAnimalType();
        if (type != ANIMAL_GOAT && type != ANIMAL_SHEEP && type != ANIMAL_PEACOCK)
            continue;
        if ((other->getPosition() - actorPosition()).length() <= m_safe_radius)
            return true;
    }
    return false;
}

void cGMTaskReady::nextStep()
{
    // Step 0 is kept through all the walks, so each finished walk comes back to the crowding test
    // below. Step 2 marks the settled state, in which further calls do nothing.
    if (m_step != 0)
        return;
    // The first call always walks, even with nobody near. After that the animal moves on as long
    // as it ends up too close to another.
    if (m_moved_once && !isCrowded()) {
        // Settled: the result is there, the task waits for the product to be
        // taken.
        m_result = RESULT_DONE;
        m_step = 2;
        m_animal->setKicked(false);
        return;
    }
    m_moved_once = true;
    Vector2 destination = actorPosition();
    cGMTerrain* terrain = cGMTerrain::getInstance();
    if (terrain != nullptr && terrain->getPathFinder() != nullptr)
        destination = terrain->findFreePointNear(actorPosition(), Math::random(m_radius));
    const iGMLessonHost& lesson = iGMLessonHost::current();
    Vector2 settle;
    // An active lesson that names a place overrides the random destination. The walk and the
    // crowding test after it stay the same, so the animal may be sent to that place more than
    // once.
    if (lesson.isActive() && lesson.getGoatPlace(false, settle))
        destination = nearestFree(settle);
    walkTo(destination, iGMAnimal::PHASE_RUN, 0.0f);
}

// ------------------------------------------------------------ wait for a kick

cGMTaskWaitKick::cGMTaskWaitKick(iGMAnimal* animal) : iGMAnimalTask(animal)
{
}

void cGMTaskWaitKick::nextStep()
{
    switch (m_step) {
    case 0: {
        // Preset to the animal's position because the result of getGoatPlace is not looked at: if
        // no place is filled in, the animal waits where it stands.
        Vector2 wait = actorPosition();
        iGMLessonHost::current().getGoatPlace(true, wait);
        walkTo(nearestFree(wait), iGMAnimal::PHASE_RUN, 0.0f);
        m_step = 1;
        break;
    }
    case 1:
        work(ENDLESS_WAIT, iGMAnimal::PHASE_STAND);
        m_step = 2;
        break;
    // Reached only when the endless wait has been ended from outside; the task then counts as
    // done.
    case 2:
        succeed();
        break;
    default:
        break;
    }
}
