#pragma once

// A dog house with its guard dog on the headless world stage: a small
// walkable terrain, the object manager (its animal list), the overlay for
// night, configuration files in memory with fixed ranges, and frames driven
// by the test's game tick.

#include "progression/Dog.h"
#include "progression/DogHouse.h"
#include "shell/PictureHL.h"
#include "world/AnimationSet.h"
#include "workers/TaskWait.h"
#include "world/ObjectFactory.h"
#include "world/ObjectManager.h"
#include "world/Overlay.h"
#include "world/PathFinder.h"
#include "workers/WorkerFixtures.h"
#include "support/FakeAnimal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Dog
{
// Ranges that make every draw the same: a targeting delay of 0.5 s, rests
// of 1 s, stars on every successful hunt.
inline const std::string DOG_INI = "[COMMON]\nspeed=\"200\"\nseek_radius=\"300\"\nanimal_seek_radius=\"200\"\n"
                                   "animal_work_radius=\"40\"\nthief_work_radius=\"30\"\n"
                                   "time_before_targeting=\"0.5,0.5\"\ntime_after_work=\"1,1\"\n"
                                   "star_probability=\"100\"\noffset_body=\"0,-20\"\noffset_shadow=\"0,2\"\n";

// The house: its click area round its picture, the dog's place 64 below it,
// three stars.
inline const std::string HOUSE_INI =
    "[COMMON]\nclick_area=\"-40,-40;40,-40;40,40;-40,40\"\ndog_position=\"0,64\"\n"
    "[PIC_BASE]\npicture=\"Game/Objects/DogHouse/dog_house.png\"\n"
    "[PIC_CIRCLE]\npicture=\"Game/Objects/DogHouse/dog_circle.png\"\n"
    "[PIC_STAR]\npicture=\"Game/Objects/DogHouse/dog_star.png\"\n"
    "[STARS]\nposition_1=\"-20,-30\"\nscale_1=\"1\"\nposition_2=\"0,-34\"\nrotation_2=\"15\"\nmirror_x_2=\"1\"\n"
    "scale_2=\"0.8\"\nposition_3=\"20,-30\"\nmirror_y_3=\"1\"\nscale_3=\"1\"\n";

class DogStage : public Workers::TaskStage
{
protected:
    void SetUp() override
    {
        TaskStage::SetUp();
        makeTerrain();
        addTexture(u"Game/Objects/DogHouse/dog_house.png", 96, 96);
        addTexture(u"Game/Objects/DogHouse/dog_circle.png", 100, 100);
        addTexture(u"Game/Objects/DogHouse/dog_star.png", 24, 24);
        addIniText(cGMDog::CONFIG_FILE, DOG_INI);
        addIniText(u"Config/Game/Objects/dog_house.ini", HOUSE_INI);
        objects = std::make_unique<cGMObjectManager>(nullptr);
        // A clock without curves: the test turns night and day.
        addIniText(cGMOverlay::CONFIG_FILE, "[COMMON]\n");
        overlay = std::make_unique<cGMOverlay>(nullptr, cGMOverlay::CONFIG_FILE);
        time->tickGame = 0.1f;
    }
    void TearDown() override
    {
        objects.reset();
        overlay.reset();
        TaskStage::TearDown();
    }

    // A free walkable point near the point.
    Vector2 freeNear(const Vector2& point)
    {
        Vector2 out;
        return terrain->getPathFinder()->findNearestFree(out, point, Vector2(-1.0f, -1.0f));
    }

    // A dog house from the factory on the field, with its dog after one
    // frame (the dog stands on a free cell centre below the house).
    cGMDogHouse* addHouse(const Vector2& home = Vector2(400.0f, 400.0f))
    {
        auto* house = dynamic_cast<cGMDogHouse*>(cGMObjectCreator::create(terrain.get(), OBJECT_TYPE_DOG_HOUSE));
        EXPECT_NE(house, nullptr);
        if (house == nullptr)
            return nullptr;
        house->setPosition(freeNear(home) - house->getDogPosition());
        objects->addObject(house);
        return house;
    }

    Fixtures::FakeAnimal* addAnimal(const Vector2& position)
    {
        auto* animal = new Fixtures::FakeAnimal();
        animal->setPosition(position);
        objects->addObject(animal);
        return animal;
    }

    // n frames of the house and its dog at the stage's game tick.
    void frames(cGMDogHouse* house, int n)
    {
        for (int i = 0; i < n; ++i) {
            house->process();
            if (cGMDog* dog = house->getDog())
                dog->process();
        }
    }

    static int32_t taskType(const cGMDog* dog)
    {
        return dog->getTask() != nullptr ? dog->getTask()->getType() : -1;
    }
    static int32_t phase(const cGMDog* dog)
    {
        return dog->getTask() != nullptr ? dog->getTask()->getPhase() : -1;
    }

    void setNight(bool night)
    {
        if (overlay->isNight() != night)
            overlay->toggleNight();
    }

    std::unique_ptr<cGMObjectManager> objects;
    std::unique_ptr<cGMOverlay> overlay;
};
} // namespace Dog
