#include "world/FieldHost.h"

#include "world/ObjectManager.h"

namespace
{
// No object manager runs: nothing is kept, found or counted.
class cEmptyField final : public iGMFieldHost
{
public:
    void removeObject(iGMTerrainObject*) override {}
    void broadcastObjectRemoved(iGMTerrainObject*) override {}
    void addPlant(iGMTerrainObject*) override {}
    void removePlant(iGMTerrainObject*) override {}
    void updateSoilBorders() override {}
    iGMTerrainObject* getObject(int32_t, int32_t) const override { return nullptr; }
    iGMTerrainObject* getSoilWithPlant(int32_t, int32_t) const override { return nullptr; }
    uint32_t countObjects(int32_t) const override { return 0; }
    iGMTerrainObject* findHenHouseWithPlace() const override { return nullptr; }
    iGMTerrainObject* placeAtStartPlace(int32_t) override { return nullptr; }
};

// Not owned: install only stores the pointer, so a host must be uninstalled before it is
// destroyed.
iGMFieldHost* s_installed = nullptr;
} // namespace

void iGMFieldHost::install(iGMFieldHost* host)
{
    s_installed = host;
}

iGMFieldHost& iGMFieldHost::current()
{
    static cEmptyField empty;
    if (s_installed != nullptr)
        return *s_installed;
    // Looked up anew on each call, so a manager created or gone since is noticed.
    if (cGMObjectManager* manager = cGMObjectManager::getInstance())
        return *manager;
    return empty;
}
