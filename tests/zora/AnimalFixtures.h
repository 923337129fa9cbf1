#pragma once

// Animals on the first farm (the shipped ground and objects, the farm
// fixtures' crops): a test animal built on the animal base with the kind the
// test names, its configuration file, grass beds, the night, and frames of
// a clock the test sets.

#include "shell/ConfigCheck.h"
#include "zora/AnimalTasks.h"
#include "workers/FieldStage.h"
#include "workers/TaskMove.h"
#include "workers/TaskWait.h"
#include "shell/ObjectTypes.h"
#include "world/Overlay.h"
#include "zora/Animal.h"
#include "zora/Plant.h"
#include "zora/Soil.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Animals
{
// An animal of the kind (0 goat ... 4 poult) with the base's behaviour; its
// object type follows the kind. The bell's task, which the kinds build, is a
// short wait here when the test asks for one.
class FieldAnimal : public iGMAnimal
{
public:
    FieldAnimal(cComponent* parent, int32_t type) : iGMAnimal(parent), m_type(type)
    {
        setClid(OBJECT_TYPE_ANIMAL_GOAT + type);
    }
    int32_t getAnimalType() const override { return m_type; }
    bool isBare() const override { return bare; }
    iGMTask* createBellTask(cGMBell* bell) override
    {
        bellCalls.push_back(bell);
        return bellTask ? new cGMTaskWait(this, PHASE_STAND, 1.0f) : nullptr;
    }
    // A task the test hands in runs before the base's own choice.
    iGMTask* createTask() override
    {
        if (next != nullptr)
            return std::exchange(next, nullptr);
        return iGMAnimal::createTask();
    }
    void onTaskFinished(int32_t type, int32_t result) override
    {
        finished.emplace_back(type, result);
        iGMAnimal::onTaskFinished(type, result);
    }
    using iGMAnimal::addRejection;
    using iGMAnimal::setEatenPortions;
    using iGMAnimal::setStrollsLeft;

    bool bare = false;
    bool bellTask = true;
    iGMTask* next = nullptr;
    std::vector<std::pair<int32_t, int32_t>> finished;
    std::vector<cGMBell*> bellCalls;

private:
    int32_t m_type;
};

class AnimalStage : public Workers::FieldStage
{
protected:
    static constexpr const char16_t* FILE = u"Config/Game/Animals/test.ini";

    void SetUp() override
    {
        FieldStage::SetUp();
        addTexture(u"Game/Animals/test_body.png", 64, 64);
        addTexture(u"Game/Animals/test_icon.png", 16, 16);
        addIniText(FILE, animalText(""));
    }
    void TearDown() override
    {
        manager.reset();
        overlay.reset();
        FieldStage::TearDown();
    }

    // The test animal's file with the extra "PARAMS" keys (later ones win).
    static std::string animalText(const std::string& params, const std::string& extra = "")
    {
        std::string sides;
        for (const char* anim : {"STAND", "RUN", "EAT", "SLEEP", "PRODUCTION", "BARE_STAND", "BARE_RUN", "BARE_EAT",
                                 "BARE_SLEEP", "BARE_PRODUCTION"})
            sides += std::string("[") + anim + "]\npicture=\"Game/Animals/test_body.png\"\n";
        return "[COMMON]\nclick_area=\"-20,-40;20,-40;20,0;-20,0\"\noffset_body=\"0,-10\"\n"
               "offset_body_bare=\"0,-30\"\noffset_shadow=\"0,2\"\nprogress_offset=\"0,-70\"\n"
               "[DEFAULT]\npicture=\"Game/Animals/test_body.png\"\n"
               "[SHADOW]\npicture=\"Game/Animals/test_icon.png\"\n"
               "[ICON_DRINK]\npicture=\"Game/Animals/test_icon.png\"\n"
               "[ICON_EAT]\npicture=\"Game/Animals/test_icon.png\"\n"
               "[ICON_READY]\npicture=\"Game/Animals/test_icon.png\"\n"
               "[ICON_SLEEP]\npicture=\"Game/Animals/test_icon.png\"\n" +
               sides + "[PARAMS]\nspeed=\"400\"\n" + params + extra;
    }
    void setParams(const std::string& params, const std::string& extra = "")
    {
        putIni(FILE, animalText(params, extra));
    }

    // An animal of the kind standing on the field at the point (the middle
    // of the farm by default).
    FieldAnimal* addAnimal(int32_t type = ANIMAL_GOAT, Vector2 at = Vector2(-1.0f, -1.0f))
    {
        auto* animal = new FieldAnimal(terrain.get(), type);
        animal->loadUIni(Shell::findConfig(FILE), WString());
        animal->setPosition(at.x < 0.0f ? centre() : freeNear(at));
        manager->addObject(animal);
        return animal;
    }

    // A bed of grass, grown ready to be eaten.
    cGMPlant* addGrass(const Vector2& at)
    {
        cGMSoil* bed = makeBed(freeNear(at));
        if (bed == nullptr || !bed->createPlant(ITEM_GRASS_SEED))
            return nullptr;
        cGMPlant* grass = bed->getPlant();
        // The farm's recording host keeps the plant to itself.
        manager->addPlant(grass);
        frameUntil(0.1f, 200, [&] { return grass->getState() == cGMPlant::RIPE; });
        return grass;
    }

    void night(bool on)
    {
        if (!overlay)
            overlay = std::make_unique<cGMOverlay>(nullptr, cGMOverlay::CONFIG_FILE);
        if (overlay->isNight() != on)
            overlay->toggleNight();
    }

    // Frames of dt over the whole field for the seconds given.
    void run(float seconds, float dt = 0.05f)
    {
        for (float t = 0.0f; t < seconds; t += dt)
            frame(dt);
    }
    // The animal's frames alone.
    void tick(iGMAnimal* animal, float seconds, float dt = 0.05f)
    {
        for (float t = 0.0f; t < seconds; t += dt) {
            time->tickGame = dt;
            animal->process();
        }
    }
    // Frames of the field until the condition holds (at most the seconds).
    template <class Condition>
    bool runUntil(float seconds, Condition condition, float dt = 0.05f)
    {
        return frameUntil(dt, static_cast<int>(seconds / dt), condition);
    }
    // The animal heard of a task of the type ending with the result.
    static bool endedWith(const FieldAnimal* animal, int32_t type, int32_t result)
    {
        for (const auto& f : animal->finished)
            if (f.first == type && f.second == result)
                return true;
        return false;
    }
    // The running task's phase; -1 without a task.
    static int32_t phase(const iGMAnimal* animal)
    {
        return animal->getTask() != nullptr ? animal->getTask()->getPhase() : -1;
    }
    int32_t taskType(const iGMAnimal* animal) const
    {
        return animal->getTask() != nullptr ? animal->getTask()->getType() : 0;
    }
    bool heard(const std::string& sound) const
    {
        for (const std::string& s : farm.sounds)
            if (s == sound)
                return true;
        return false;
    }

    std::unique_ptr<cGMOverlay> overlay;
};
} // namespace Animals
