#pragma once

#include "shell/TypeNames.h"
#include "workers/WorkTargets.h"
#include "world/TerrainObject.h"

class cGMCharacterHands;
class cGMItemsTablet;
class cPictureHL;

// A place where a worker leaves what he carries and picks it up later
// (object type STORAGE, kind 25, "Config/Game/Objects/storage.ini"). Its
// own hands, with a tablet listing the stored items, swap loads with the
// worker's. "COMMON": the terrain-object keys, "item_offset" and
// "item_deep" (the stored load), "item_direction" (its facing, 0,1),
// "tablet_offset" and "tablet_deep"; "PIC_BASE" its picture.
// Record: position (2 x f32), then the hands' record.
class cGMStorage : public iGMTerrainObject, public iGMWorkStorage
{
public:
    explicit cGMStorage(UI::cPanel* parent);
    ~cGMStorage() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    int32_t getKind() const override { return OBJECT_KIND_STORAGE; }

    void load(sSerializationRecord& record) override;
    void save(sSerializationRecord& record) override;

    cGMCharacterHands& getStorageHands() override { return *m_hands; }
    cGMItemsTablet* getTablet() const { return m_tablet; }
    cPictureHL* getBasePicture() const { return m_base; }

private:
    cPictureHL* m_base = nullptr;
    cGMItemsTablet* m_tablet = nullptr;
    cGMCharacterHands* m_hands = nullptr;
};
