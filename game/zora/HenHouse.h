#pragma once

#include "core/Vector2.h"
#include "shell/TypeNames.h"
#include "workers/Event.h"
#include "workers/WorkTargets.h"
#include "world/TerrainObject.h"
#include "world/FieldQueries.h"

#include <cstdint>
#include <map>
#include <vector>

class cGMDrinkingBowl;
class cPictureHL;
class iGMAnimal;
class iGMTray;

namespace UI
{
class cPicture;
}

// The house of the chickens and poults (object type HEN_HOUSE,
// "Config/Game/Objects/hen_house.ini"). It carries its own drinking bowl,
// which only its birds use, and an egg tray into which chickens lay: the
// laid portions count up on the nest until a whole egg drops into the tray
// (it waits while the tray is full). It offers a fixed number of sleep
// places, each with a sleeping picture for a chicken and one for a poult;
// a bird holds its place while it lives (a bought poult gets the first free
// one, a poult that grows up hands it to its chicken) and gives it back when
// it leaves the field. Selling the house sells its birds first.
//
// "COMMON": the terrain-object keys, "tray_tag" and "bowl_tag" (the sections
// the egg tray and the bowl load from), "egg_portion" (portions per egg, at
// least 1), "sleep_point" (where birds go to sleep, relative to the house);
// "PICTURE_BASE", "NEST" (its frames follow the portion count);
// "SLEEP_CHICKEN_n" and "SLEEP_POULT_n", n = 1, 2, ... while both exist.
//
// Record: position (2 x f32), egg portion count (i32), the egg tray's
// record, the bowl's record.
class cGMHenHouse : public iGMTerrainObject, public iGMWorkHenHouse, public iGMSleepHouse
{
public:
    static constexpr const char16_t* FILE = u"Config/Game/Objects/hen_house.ini";

    struct sSleepPlace
    {
        UI::cPicture* chicken = nullptr;
        UI::cPicture* poult = nullptr;
    };

    explicit cGMHenHouse(UI::cPanel* parent);
    ~cGMHenHouse() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    int32_t getKind() const override { return OBJECT_KIND_HEN_HOUSE; }
    // A chicken or poult that leaves the field gives its place back (to the
    // end of the free list).
    void onObjectRemoved(iGMTerrainObject* object) override;
    void load(sSerializationRecord& record) override;
    void save(sSerializationRecord& record) override;

    // iGMWorkHenHouse / iGMSleepHouse
    iGMTerrainObject* getDrinkingBowl() override;
    bool hasFreeSleepPlace() const override { return !m_free.empty(); }
    // The first free place for the bird (nothing when it holds one already
    // or none is free).
    void assignSleepPlace(iGMTerrainObject* bird) override;
    // Sells every bird that holds a place here.
    void sellAnimals() override;

    // The grown chicken takes over the poult's place.
    void transferSleepPlace(iGMTerrainObject* poult, iGMTerrainObject* chicken);
    bool hasSleepPlace(const iGMTerrainObject* bird) const;
    // Hides the bird and shows its place's picture (the poult's for a poult).
    void putToSleep(iGMAnimal* bird);
    // The bird comes out at the house's next animal point; its place's
    // pictures hide.
    void wakeUp(iGMAnimal* bird);
    // The egg tray has room for one egg and the nest is not full.
    bool canLay() const;
    // One portion more on the nest; a full nest drops an egg into the tray.
    void addEggPortion();
    // A complete egg waiting on a full nest drops in when the tray has room
    // ("EGG_READY"). Also run by the tray's change event.
    void onTrayChanged();

    cGMDrinkingBowl* getBowl() const { return m_bowl; }
    iGMTray* getEggTray() const { return m_tray; }
    iGMTray* getEggTray() override { return m_tray; }
    int32_t getEggPortionCount() const { return m_egg_count; }
    int32_t getEggPortion() const { return m_egg_portion; }
    const Vector2& getSleepPoint() const { return m_sleep_point; }
    // The terrain point where birds go to sleep.
    Vector2 getSleepPos() const { return getPosition() + m_sleep_point; }
    const std::vector<sSleepPlace>& getFreePlaces() const { return m_free; }
    size_t getOccupiedCount() const { return m_occupied.size(); }
    cPictureHL* getBodyPicture() const { return m_body; }
    cPictureHL* getNestPicture() const { return m_nest; }
    // The place of a bird that holds one (pictures null otherwise).
    sSleepPlace getSleepPlace(const iGMTerrainObject* bird) const;

private:
    void setNestFrame();
    void deletePlace(sSleepPlace& place);

    cPictureHL* m_body = nullptr;
    cPictureHL* m_nest = nullptr;
    iGMTray* m_tray = nullptr;
    cGMDrinkingBowl* m_bowl = nullptr;
    int32_t m_egg_count = 0;
    int32_t m_egg_portion = 1;
    Vector2 m_sleep_point{0.0f, 0.0f};
    std::vector<sSleepPlace> m_free;
    // Birds in the order they got their places (sold in this order).
    std::vector<std::pair<iGMTerrainObject*, sSleepPlace>> m_occupied;
};
