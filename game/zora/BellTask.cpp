#include "zora/BellTask.h"

#include "zora/Animal.h"
#include "zora/FlockPlaces.h"

cGMTaskBell::cGMTaskBell(iGMAnimal* animal, cGMBell* bell) : iGMComplexTask(animal), m_animal(animal), m_bell(bell) {}

cGMTaskBell::~cGMTaskBell()
{
    if (m_bell != nullptr && m_has_place)
        FlockPlaces::releaseBellPlace(m_bell, m_animal);
}

void cGMTaskBell::nextStep()
{
    switch (m_step) {
    case 0:
        if (m_bell == nullptr || !FlockPlaces::canTakeBellPlace(m_bell, m_animal)) {
            fail();
            break;
        }
        FlockPlaces::takeBellPlace(m_bell, m_animal);
        m_has_place = true;
        approach(FlockPlaces::bellPlacePos(m_bell, m_animal), 1);
        m_step = 1;
        break;
    case 1:
        // It stands at its place (asleep on its feet) until something ends
        // the task from outside.
        m_animal->setKicked(false);
        work(STAND_TIME, 3);
        break;
    default:
        break;
    }
}

void cGMTaskBell::dropBell(bool releasePlace)
{
    if (releasePlace && m_has_place && m_bell != nullptr)
        FlockPlaces::releaseBellPlace(m_bell, m_animal);
    m_has_place = false;
    m_bell = nullptr;
}

void cGMTaskBell::onObjectRemoved(iGMTerrainObject* object)
{
    if (m_bell == nullptr || object != FlockPlaces::bellObject(m_bell))
        return;
    // The bell forgets its places on its own.
    fail();
    dropBell(false);
}

void cGMTaskBell::onObjectPlaced(iGMTerrainObject* object)
{
    if (m_bell == nullptr || object != FlockPlaces::bellObject(m_bell))
        return;
    // Moved elsewhere: the place it walked to is no longer there.
    fail();
    dropBell(true);
}
