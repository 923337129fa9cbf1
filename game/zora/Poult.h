#pragma once

#include "zora/Animal.h"

class cGMHenHouse;

// The poult: bought with a free place in a hen house, it eats and drinks
// like any animal and sleeps in its hen house, and grows up (faster with
// every meal and drink) into a chicken that takes over its sleep place. It
// cannot be clicked in normal play, never becomes ready and is never free
// for a worker. Object type 40, "Config/Game/Animals/poult.ini"; "PARAMS"
// adds "growth_time", "eat_growth" and "drink_growth" (seconds).
//
// Save record: the animal's 16 bytes, then the growth countdown (f32);
// link 0 is the hen house.
class cGMPoult : public iGMAnimal
{
public:
    static constexpr const char16_t* CONFIG_FILE = u"Config/Game/Animals/poult.ini";
    static constexpr float DEFAULT_GROWTH_TIME = 120.0f;
    static constexpr float DEFAULT_EAT_GROWTH = 10.0f;
    static constexpr float DEFAULT_DRINK_GROWTH = 10.0f;

    explicit cGMPoult(cComponent* parent);
    ~cGMPoult() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    int32_t getAnimalType() const override { return ANIMAL_POULT; }
    bool testHover(const Vector2& terrainPoint) override;
    void process() override;
    iGMTask* createTask() override;
    void onTaskFinished(int32_t taskType, int32_t result) override;
    bool canBeCollected() override { return false; }
    bool isReady() const override { return false; }
    bool isFree() override { return false; }
    bool canEnterStall() override { return false; }
    bool isWaitingForCollect() override { return false; }
    bool isBare() const override { return false; }

    void save(sSerializationRecord& record) override;
    void load(sSerializationRecord& record) override;
    void resolveLinks(sSerializationRecord& record) override;

    cGMHenHouse* getHenHouse() const { return m_hen_house; }
    void setHenHouse(cGMHenHouse* house) { m_hen_house = house; }
    float getGrowthCountdown() const { return m_growth_countdown; }
    float getEatGrowth() const { return m_eat_growth; }
    float getDrinkGrowth() const { return m_drink_growth; }
    // Replaces the poult by a chicken at its place (the poult leaves the
    // field and is deleted later); returns the chicken.
    iGMAnimal* growUp();

private:
    float m_growth_countdown = DEFAULT_GROWTH_TIME;
    float m_eat_growth = DEFAULT_EAT_GROWTH;
    float m_drink_growth = DEFAULT_DRINK_GROWTH;
    cGMHenHouse* m_hen_house = nullptr;
};
