#pragma once

#include "workers/WorkTargets.h"
#include "zora/Animal.h"

class cGMHenHouse;

// The chicken: belongs to one hen house, sleeps in one of its places, drinks
// only from its bowl and lays its eggs into its egg tray. The farmer picks
// it up into coops (it leaves the field two frames later). Object type 39,
// "Config/Game/Animals/chicken.ini"; "PARAMS" adds "time_production" (the
// seconds one laying takes).
//
// Save record: the animal's 16 bytes; link 0 is the hen house (a link to
// anything but a hen house is dropped).
class cGMChicken : public iGMAnimal, public iGMWorkAnimal
{
public:
    static constexpr const char16_t* CONFIG_FILE = u"Config/Game/Animals/chicken.ini";
    static constexpr float DEFAULT_PRODUCTION_TIME = 5.0f;
    // Frames between the pick-up and leaving the field.
    static constexpr int32_t REMOVAL_FRAMES = 2;

    explicit cGMChicken(cComponent* parent);
    ~cGMChicken() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    int32_t getAnimalType() const override { return ANIMAL_CHICKEN; }
    void process() override;
    iGMTask* createTask() override;
    void onTaskFinished(int32_t taskType, int32_t result) override;
    // The farmer (counting his queued orders) still has room in coops.
    bool canBeCollected() override;
    bool isFree() override;
    bool canEnterStall() override { return false; }
    bool isWaitingForCollect() override { return false; }
    bool isBare() const override { return false; }

    void save(sSerializationRecord& record) override;
    void load(sSerializationRecord& record) override;
    void resolveLinks(sSerializationRecord& record) override;

    // iGMWorkAnimal: picked up into coops; it leaves the field two frames
    // later and lives on as the carried item.
    void setPickedUp(bool picked) override;
    bool isRemovalPending() const { return m_removal_pending; }

    cGMHenHouse* getHenHouse() const { return m_hen_house; }
    void setHenHouse(cGMHenHouse* house) { m_hen_house = house; }
    float getProductionTime() const { return m_production_time; }

private:
    cGMHenHouse* m_hen_house = nullptr;
    float m_production_time = DEFAULT_PRODUCTION_TIME;
    bool m_removal_pending = false;
    int32_t m_removal_countdown = REMOVAL_FRAMES;
};
