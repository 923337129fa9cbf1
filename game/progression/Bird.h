#pragma once

#include "core/Vector2.h"
#include "core/Vector3.h"
#include "core/WString.h"
#include "world/TerrainEffect.h"

#include <cstdint>
#include <memory>

class cAnimationSet;
class iUIni;
class Poly;

namespace UI
{
class cPicture;
}

// One bird of a flock: it sits on a perch (a point on the ground or a raised
// one such as a roof), now and then walks about on the ground or flies along
// a curve to another free perch of its flock, sleeps on raised perches early
// in the night and takes off when a worker walks close to it. The flock
// (cGMBirdManager) hands out the perches and updates it every frame.
//
// Its keys are those of the flock file's section "COMMON" (see the table in
// cGMBirdManager); the kind file named by "ANIMATION" "type_" + variant holds
// the pictures "PIC_BODY" and "PIC_SHADOW" and the animations "STAND" (four
// diagonal sides), "RUN" and "FLY" (eight sides).
class cGMBird : public iGMTerrainEffect
{
public:
    enum eBirdState : int32_t
    {
        STATE_SIT = 0,
        STATE_WALK = 1,
        STATE_FLY = 2,
        STATE_SLEEP = 3,
        STATE_NONE = 4,
    };
    enum eAnimation : uint32_t
    {
        ANIM_STAND = 0,
        ANIM_RUN = 1,
        ANIM_FLY = 2,
    };

    // A bird of the kind variant (from 1) loaded from the flock file.
    cGMBird(iUIni* flockFile, int32_t variant);
    cGMBird(const cGMBird&) = delete;
    cGMBird& operator=(const cGMBird&) = delete;
    ~cGMBird() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void updateDeep() override;

    virtual void update(float dt);
    // Faces v (the effect keeps it too).
    virtual void setDirection(const Vector2& v);

    // Sits the bird on the perch: position, height and the shadow that goes
    // with the height.
    void placeAt(const Vector3& perch);
    // Takes off for a raised perch; only a bird on the ground that sits or
    // walks.
    void scare();
    void enterState(int32_t state);
    // After a sit: walk (on the ground, by day, by chance) or fly.
    bool canWalk() const;

    int32_t getState() const { return m_state; }
    int32_t getVariant() const { return m_variant; }
    const Vector3& getPerch() const { return m_perch; }
    void setPerch(const Vector3& perch) { m_perch = perch; }
    bool isScared() const { return m_scared; }
    const Vector2& getDirection() const { return m_direction; }
    UI::cPicture* getBody() const { return m_body; }
    UI::cPicture* getShadow() const { return m_shadow; }
    cAnimationSet& getAnimations() const { return *m_animations; }
    const Poly* getWalkPath() const { return m_walk_path.get(); }
    float getSitTimeLeft() const { return m_sit_time_left; }
    float getSleepTimeLeft() const { return m_sleep_time_left; }
    float getFlightLength() const { return m_flight_length; }
    const Vector3& getFlightControl() const { return m_flight_control; }
    float getShadowBaseAlpha() const { return m_shadow_base_alpha; }
    float getWalkProbability() const { return m_walk_probability; }

private:
    void startFlight();
    void flightStep(float dt);
    void walkStep(float dt);
    void faceSight();
    void fadeShadow();
    Vector3 bezier(float t) const;

    int32_t m_variant;
    UI::cPicture* m_body = nullptr;
    UI::cPicture* m_shadow = nullptr;
    std::unique_ptr<cAnimationSet> m_animations;
    Vector2 m_direction{0.0f, 0.0f};
    // Where the body picture stands when the bird is on the ground.
    Vector2 m_body_base{0.0f, 0.0f};
    int32_t m_state = STATE_NONE;
    Vector3 m_perch;
    bool m_scared = false;
    float m_max_height_for_scale = 300.0f;
    Vector2 m_shadow_alpha_range{0.0f, 0.0f};
    Vector2 m_shadow_scale_range{0.0f, 0.0f};
    Vector2 m_shadow_hide_alpha{1.0f, 1.0f};
    float m_shadow_hide_time = 0.0f;
    float m_fade_time_left = 0.0f;
    float m_shadow_base_alpha = 1.0f;
    bool m_fade_towards_first = false;
    Vector3 m_flight_start;
    Vector3 m_flight_control;
    Vector3 m_flight_end;
    Vector3 m_flight_direction;
    float m_fly_speed = 250.0f;
    float m_flight_length = 0.0f;
    float m_flown = 0.0f;
    Vector2 m_middle_height_limits{20.0f, 120.0f};
    float m_distance_height_coeff = 0.05f;
    float m_sit_time_left = 0.0f;
    Vector2 m_sit_time{5.0f, 8.0f};
    float m_sleep_time_left = 0.0f;
    Vector2 m_sleep_time{2.0f, 30.0f};
    float m_walk_probability = 0.3f;
    Vector2 m_walk_radius{80.0f, 140.0f};
    std::unique_ptr<Poly> m_walk_path;
    uint32_t m_walk_index = 0;
    float m_walk_speed = 80.0f;
};
