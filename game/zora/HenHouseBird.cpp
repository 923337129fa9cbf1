#include "zora/HenHouseBird.h"

#include "zora/AnimalTasks.h"
#include "world/ObjectManager.h"
#include "zora/Animal.h"
#include "zora/FlockPlaces.h"

#include <algorithm>

namespace HenHouseBird
{
cGMHenHouse* frameStep(iGMAnimal& bird, cGMHenHouse* house)
{
    const cGMObjectManager* objects = cGMObjectManager::getInstance();
    if (house == nullptr)
        house = FlockPlaces::findHome(&bird);
    // A bird bought without a place (a chicken from the shop) moves into the
    // first house with room, once it is on the field (leaving it gives the
    // place back).
    if (house == nullptr && objects != nullptr && bird.isVisible() &&
        std::find(objects->getAnimals().begin(), objects->getAnimals().end(), &bird) != objects->getAnimals().end())
        house = FlockPlaces::claimPlace(objects->findHenHouseWithPlace(), &bird);
    const int32_t state = bird.getState();
    if ((state == iGMAnimal::STATE_WANTS_WATER && FlockPlaces::bowlWithWater(house) != nullptr) ||
        (state == iGMAnimal::STATE_WANTS_FOOD && objects != nullptr &&
         objects->findGrass(bird.getPosition(), bird.getSeekRadius()) != nullptr)) {
        bird.setState(iGMAnimal::STATE_IDLE);
        bird.finishTask();
    }
    if (iGMAnimal::isNight() && bird.getTask() != nullptr && bird.getTask()->getType() != cGMTaskChickenSleep::TYPE)
        bird.finishTask();
    return house;
}

iGMTask* drinkTask(iGMAnimal& bird, cGMHenHouse* house)
{
    if (house == nullptr)
        return nullptr;
    if (bird.getState() == iGMAnimal::STATE_IDLE && bird.isThirsty()) {
        if (cGMDrinkingBowl* bowl = FlockPlaces::bowlWithWater(house))
            return new cGMTaskChickenDrink(&bird, bowl, bird.getPortionDrink(), bird.getRandomDrinkTime());
        // Its own bowl is dry: it waits by it (no search elsewhere).
        bird.setState(iGMAnimal::STATE_WANTS_WATER);
    }
    if (bird.getState() == iGMAnimal::STATE_WANTS_WATER)
        return new cGMTaskChickenWantDrink(&bird, FlockPlaces::houseBowl(house));
    return nullptr;
}
} // namespace HenHouseBird
