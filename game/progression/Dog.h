#pragma once

#include "core/Vector2.h"
#include "shell/TypeNames.h"
#include "world/Actor.h"

#include <cstdint>
#include <memory>

class cAnimationSet;
class cGMDogHouse;
class cPictureHL;
class iGMAnimal;
class iThief;
class iUIni;

namespace UI
{
class cPicture;
}

// The guard dog of a dog house (OBJECT_KIND_DOG). Its house creates, places
// and owns it; it is not on the object manager's lists, never saved (its
// class id stays OBJECT_TYPE_NONE) and never hovered.
//
// By day it sleeps on its home point (the house position plus the house's
// "dog_position") and now and then runs to a free animal near it and kicks
// it on (cGMTaskPasture); at night it stands guard and scares away thieves
// that steal near its house (cGMTaskThiefHunting). After a job it rests
// where it is, then walks home. A successful hunt may light a star on its
// house ("star_probability").
//
// "Config/Game/Objects/dog.ini": "COMMON" (the terrain-object keys,
// "offset_body", "offset_shadow", "speed", "seek_radius",
// "animal_seek_radius", "animal_work_radius", "thief_work_radius",
// "time_before_targeting", "time_after_work", "star_probability" in
// percent), "DEFAULT" (the body), "SHADOW", and the animations "STAND",
// "RUN" (eight directions), "SLEEP".
class cGMDog : public iGMActor
{
public:
    static constexpr const char16_t* CONFIG_FILE = u"Config/Game/Objects/dog.ini";
    // The phases of its tasks, which are also its animation entries.
    enum ePhase : int32_t
    {
        PHASE_STAND = 0,
        PHASE_RUN = 1,
        PHASE_SLEEP = 3,
    };

    // Built at its defaults and loaded from CONFIG_FILE when the resource
    // manager has it.
    cGMDog(UI::cPanel* parent, cGMDogHouse* house);
    ~cGMDog() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    // In normal mode: cuts a job short for a more urgent one, then runs the
    // task step. Always: the animation.
    void process() override;
    int32_t getKind() const override { return OBJECT_KIND_DOG; }
    // Never hovered.
    bool testHover(const Vector2& terrainPoint) override;
    float getWorkSpeed(int32_t phase) override;
    float getMoveSpeed(int32_t phase) override;
    void setDirection(const Vector2& direction) override;
    iGMTask* createTask() override;
    void onTaskFinished(int32_t taskType, int32_t result) override;

    // The house position plus its dog position (where the dog lives).
    Vector2 getHomePoint() const;
    // A stealing thief within "seek_radius" of the home point, or null.
    iThief* findThief() const;
    // A free, untended animal that is not waiting for collection within
    // "animal_seek_radius" of the home point, or null.
    iGMAnimal* findAnimal() const;
    // Targets the dog cannot walk to are passed over: a chase whose path
    // cannot be found would otherwise start again after every delay.
    bool isReachable(const Vector2& point) const;
    // The overlay exists and it is night.
    static bool isNight();
    // The running task's phase on the body, then the frame of body and
    // shadow.
    void updateAnimation();

    cGMDogHouse* getHouse() const { return m_house; }
    cPictureHL* getBody() const { return m_body; }
    UI::cPicture* getShadow() const { return m_shadow; }
    cAnimationSet* getAnimations() const { return m_animations.get(); }
    float getSpeed() const { return m_speed; }
    float getSeekRadius() const { return m_seek_radius; }
    float getAnimalSeekRadius() const { return m_animal_seek_radius; }
    float getAnimalWorkRadius() const { return m_animal_work_radius; }
    float getThiefWorkRadius() const { return m_thief_work_radius; }
    const Vector2& getTimeBeforeTargeting() const { return m_time_before_targeting; }
    const Vector2& getTimeAfterWork() const { return m_time_after_work; }
    // A fraction (the file's percent x 0.01).
    float getStarProbability() const { return m_star_probability; }
    bool isReturnHome() const { return m_return_home; }
    void setReturnHome(bool returnHome) { m_return_home = returnHome; }

private:
    bool isAtHome() const;

    cPictureHL* m_body = nullptr;
    UI::cPicture* m_shadow = nullptr;
    std::unique_ptr<cAnimationSet> m_animations;
    Vector2 m_offset_body{0.0f, 0.0f};
    Vector2 m_offset_shadow{0.0f, 0.0f};
    cGMDogHouse* m_house;
    float m_speed = 300.0f;
    float m_seek_radius = 600.0f;
    float m_animal_seek_radius = 250.0f;
    float m_animal_work_radius = 100.0f;
    float m_thief_work_radius = 60.0f;
    Vector2 m_time_before_targeting{0.0f, 2.0f};
    Vector2 m_time_after_work{1.0f, 3.0f};
    float m_star_probability = 0.05f;
    bool m_return_home = false;
};
