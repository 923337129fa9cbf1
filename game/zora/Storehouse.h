#pragma once

#include "shell/TypeNames.h"
#include "workers/WorkTargets.h"
#include "world/TerrainObject.h"

#include <cstdint>
#include <vector>

class cGMHamsterPile;
class cPictureHL;

// The building where workers deliver what the level goal demands (object
// type STOREHOUSE, "Config/Game/Objects/storehouse.ini": "COMMON" with the
// terrain-object keys, "PICTURE_BASE", "BELL" an animated picture). A worker
// who reaches it hands over everything he carries: each product the current
// goal still needs is delivered, the other products go to the storehouse
// hamster; the bell rings when a demanded product is complete. The last
// storehouse on the field is never for sale.
//
// The refused products fly onto the storehouse's hamster pile, where its
// hamster eats them; the storehouse owns the pile, and the hamster and the
// products as its children. The products flying to the goal strip and onto
// the pile are the level's effects (iGMEffects::emitDelivery); the
// hamster's products follow the goal's once those have flown.
class cGMStorehouse : public iGMTerrainObject, public iGMWorkStorehouse
{
public:
    explicit cGMStorehouse(UI::cPanel* parent);
    ~cGMStorehouse() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    int32_t getKind() const override { return OBJECT_KIND_STOREHOUSE; }

    // Record: the position (2 x f32).
    void load(sSerializationRecord& record) override;
    void save(sSerializationRecord& record) override;

    // The store task hands over the carried item kinds. Each product the
    // goal needs is delivered, the other products are refused (for the
    // hamster); items that are no products are left alone. True when any
    // product was among them: the worker's hands are then emptied.
    bool storeItems(const std::vector<int32_t>& items) override;

    // The item kinds a storehouse takes: coconut, shell, the fruits, milk,
    // the factory products, wool, feathers, egg, chicken.
    static bool isProduct(int32_t item);
    // The bell hangs still on its last frame.
    bool isBellResting();

    cPictureHL* getBasePicture() const { return m_base; }
    cPictureHL* getBell() const { return m_bell; }
    cGMHamsterPile* getPile() const { return m_pile; }
    // The hamster the level's effects put beside the storehouse with the
    // first refused products (a child of the storehouse); null before.
    UI::cPanel* getHamster() const { return m_hamster; }
    void setHamster(UI::cPanel* hamster) { m_hamster = hamster; }

private:
    void play(const char16_t* sound);

    cPictureHL* m_base = nullptr;
    cPictureHL* m_bell = nullptr;
    cGMHamsterPile* m_pile = nullptr;
    UI::cPanel* m_hamster = nullptr;
};
