#pragma once

#include "workers/WorkerHost.h"
#include "zora/FarmHost.h"

class cGMGameLoop;

// The level loop's answers to what the farm objects (crops, beds, bags, the
// storehouse) and the workers ask of the level: the object manager's lists
// and bookkeeping, and whether the level is being played. Built and
// installed by the level loop for its life. The order queue, the helpers'
// memory and the effects keep their defaults until they exist.
class cGMLevelFarmHosts : public iGMFarmHost, public iGMWorkerHost
{
public:
    explicit cGMLevelFarmHosts(cGMGameLoop& loop);

    // iGMFarmHost
    void removeObject(iGMTerrainObject* object) override;
    void broadcastObjectRemoved(iGMTerrainObject* object) override;
    void addPlant(cGMPlant* plant) override;
    void removePlant(cGMPlant* plant) override;
    void updateSoilBorders() override;
    iGMTerrainObject* getObject(int32_t type, int32_t number) override;

    // iGMWorkerHost
    iGMTerrainObject* getFarmer() const override;
    bool canDigAt(const Vector2& point) override;
    iGMTerrainObject* findFreeSoilAt(const Vector2& point) override;
    bool addPlacedObject(iGMTerrainObject* object) override;
    iGMTerrainObject* getSoilWithPlant(int32_t item, int32_t n) override;
    bool isPlaying() const override;

private:
    cGMGameLoop& m_loop;
};
