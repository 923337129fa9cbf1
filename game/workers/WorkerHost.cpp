/*
 * Answers the workers' questions about the field by asking whichever object manager is running at
 * the moment of the call. No manager pointer is kept between calls, so each query fetches the
 * instance anew and falls back to a refusal, null or an empty list when there is none. Only the
 * farmer goes through the replaceable host, whose default implementation forwards to WorkerField;
 * the other answers bypass it, so installing a host does not change them.
 */
#include "workers/WorkerHost.h"

#include "shell/HostSlot.h"
#include "world/NeedBubble.h"
#include "world/ObjectManager.h"
#include "world/TerrainObject.h"

namespace
{
// The host that stands unless a test installs its own: the running object
// manager answers.
class cFieldWorkerHost final : public iGMWorkerHost
{
public:
    iGMTerrainObject* getFarmer() const override { return WorkerField::getFarmer(); }
};
} // namespace

iGMTerrainObject* WorkerField::getFarmer()
{
    const cGMObjectManager* manager = cGMObjectManager::getInstance();
    return manager != nullptr ? manager->getCharacter() : nullptr;
}

bool WorkerField::canDigAt(const Vector2& point)
{
    return cGMObjectManager::getInstance() != nullptr && cGMObjectManager::canDigAt(point);
}

eBedPlace WorkerField::bedPlaceAt(const Vector2& point)
{
    // With no manager the reason given is BED_NO_ROOM, which agrees with canDigAt answering false.
    return cGMObjectManager::getInstance() != nullptr ? cGMObjectManager::bedPlaceAt(point) : BED_NO_ROOM;
}

iGMTerrainObject* WorkerField::findFreeSoilAt(const Vector2& point)
{
    cGMObjectManager* manager = cGMObjectManager::getInstance();
    return manager != nullptr ? manager->findFreeSoilAt(point) : nullptr;
}

bool WorkerField::addPlacedObject(iGMTerrainObject* object)
{
    cGMObjectManager* manager = cGMObjectManager::getInstance();
    if (manager == nullptr)
        return false;
    // Placed first: an object the net refuses holds nothing and is not
    // added, so no unplaced object stays on the field.
    manager->placeObject(object, false);
    // The outcome of placeObject is read back from the object's hold, so this test has to come
    // after that call.
    if (object->getHold().holdsNothing())
        return false;
    manager->addObject(object);
    return true;
}

std::vector<UI::cPicture*> WorkerField::buildingSigns(const iGMTerrainObject* until)
{
    std::vector<UI::cPicture*> signs;
    const cGMObjectManager* manager = cGMObjectManager::getInstance();
    if (manager == nullptr)
        return signs;
    for (iGMTerrainObject* object : manager->getObjects()) {
        // List order decides the result: with A, B, C listed and until = B, only A's sign can be
        // collected. An until that is not in the list stops nothing.
        if (object == until)
            break;
        const auto* asking = dynamic_cast<const iGMNeedBubble*>(object);
        // The cast gives null for an object without the bubble interface, and a null sign is
        // skipped below, so callers get no null entries.
        UI::cPicture* sign = asking != nullptr && object->isVisible() ? asking->getNeedBubble() : nullptr;
        if (sign != nullptr)
            signs.push_back(sign);
    }
    return signs;
}

std::vector<UI::cPicture*> WorkerField::plantBubbles()
{
    std::vector<UI::cPicture*> bubbles;
    const cGMObjectManager* manager = cGMObjectManager::getInstance();
    if (manager == nullptr)
        return bubbles;
    for (iGMTerrainObject* plant : manager->getPlants()) {
        const auto* asking = dynamic_cast<const iGMNeedBubble*>(plant);
        UI::cPicture* bubble = asking != nullptr && plant->isVisible() ? asking->getNeedBubble() : nullptr;
        if (bubble != nullptr)
            bubbles.push_back(bubble);
    }
    return bubbles;
}

using WorkerSlot = cHostSlot<iGMWorkerHost, cFieldWorkerHost>;

void iGMWorkerHost::install(iGMWorkerHost* host) { WorkerSlot::install(host); }

iGMWorkerHost& iGMWorkerHost::current() { return WorkerSlot::current(); }
