#pragma once

#include "shell/TypeNames.h"
#include "world/TerrainObject.h"

#include <cstdint>

// A terrain object from which a worker takes one item at a time: a bag, a
// ripe plant, a shell, a tray, and the endless piles (crates, buckets,
// coops, tools, the well, wood). The take task, the helpers' job search and
// the thieves talk to every source through these three operations.
//
//   source           getItemType          hasItem                  takeItem
//   bag              its seed or soil     portions left            one portion less; hidden when empty
//   plant            its fruit            ripe fruits (never grass) one fruit harvested
//   shell            16 shell             shown                    hidden, respawning
//   tray             its product          count > 0                one item less
//   crates/buckets/coops/tools/well/wood   1/2/3/4/26/47  always   nothing
class iGMItemSource : public iGMTerrainObject
{
public:
    explicit iGMItemSource(cComponent* parent) : iGMTerrainObject(parent) {}

    // The item kind (eItemType) a take gives.
    virtual int32_t getItemType() const { return m_item_type; }
    // An item can be taken now.
    virtual bool hasItem() = 0;
    // Takes one item (callers test hasItem first).
    virtual void takeItem() = 0;

protected:
    // ITEM_NONE until the source's configuration sets it.
    int32_t m_item_type = ITEM_NONE;
};
