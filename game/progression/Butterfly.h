#pragma once

#include "core/Vector2.h"
#include "core/Vector3.h"
#include "core/WString.h"
#include "ui/Animation.h"
#include "world/TerrainEffect.h"

#include <cstdint>
#include <vector>

class iUIni;

namespace UI
{
class cPicture;
}

// One butterfly: it sits on the ground for a while, flutters along a wobbly
// three-dimensional path to a random point of a random butterfly region,
// sits again, and vanishes after landing early in the night until that part
// of the night is over. Its keys are those of
// "Config/Game/Environment/butterflies.ini" (see cGMButterflyManager).
class cGMButterfly : public iGMTerrainEffect
{
public:
    enum eButterflyState : int32_t
    {
        STATE_SIT = 0,
        STATE_FLY = 1,
        STATE_HIDDEN = 2,
        STATE_NONE = 3,
    };
    // A flight path has 2^LEVELS + 1 points.
    static constexpr uint32_t LEVELS = 5;
    static constexpr uint32_t PATH_POINTS = (1u << LEVELS) + 1u;
    // Draws of a middle height before it is clamped into 0..max_height.
    static constexpr int HEIGHT_TRIES = 32;

    // A butterfly of the kind variant (from 1; 0 lets it choose one),
    // hidden, loaded from the manager's file.
    explicit cGMButterfly(int32_t variant);
    cGMButterfly(const cGMButterfly&) = delete;
    cGMButterfly& operator=(const cGMButterfly&) = delete;
    ~cGMButterfly() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void updateDeep() override;
    virtual void update(float dt);

    void enterState(int32_t state);
    void startFlight();
    void flightStep(float dt);

    int32_t getState() const { return m_state; }
    int32_t getVariant() const { return m_variant; }
    const std::vector<Vector3>& getPath() const { return m_path; }
    uint32_t getPathIndex() const { return m_path_index; }
    const Vector3& getCurrentPoint() const { return m_current; }
    float getMaxHeight() const { return m_max_height; }
    float getHiddenTimeLeft() const { return m_hidden_time_left; }
    float getSitTimeLeft() const { return m_sit_time_left; }
    UI::cPicture* getBody() const { return m_body; }
    UI::cPicture* getShadow() const { return m_shadow; }
    const UI::sAnimation& getBodyAnimation(int32_t state) const { return m_body_anims[state]; }

private:
    void subdivide(uint32_t a, uint32_t level);
    void takeStateAnimations();
    void placeBody();

    UI::cPicture* m_body = nullptr;
    UI::cPicture* m_shadow = nullptr;
    Vector2 m_body_base{0.0f, 0.0f};
    UI::sAnimation m_body_anims[3];
    UI::sAnimation m_shadow_anims[3];
    int32_t m_state = STATE_NONE;
    Vector2 m_sit_time_range{0.0f, 0.0f};
    float m_sit_time_left = 0.0f;
    Vector2 m_invisible_time_range{0.0f, 0.0f};
    float m_hidden_time_left = 0.0f;
    float m_speed = 0.0f;
    float m_max_height = 100.0f;
    std::vector<Vector3> m_path;
    uint32_t m_path_index = 0;
    Vector3 m_current;
    Vector2 m_shadow_alpha_range{0.0f, 0.0f};
    Vector2 m_shadow_scale_range{0.0f, 0.0f};
    int32_t m_variant;
};
