#pragma once

#include "core/Poly.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "ui/Animation.h"
#include "world/TerrainEffect.h"

#include <cstdint>
#include <memory>

class cGraph;
class iUIni;

namespace UI
{
class cPicture;
}

// What dragonflies and fireflies share: an insect that holds one free point
// of a named graph (over a pond, a field, bushes), hovers there bobbing up
// and down, then flies along the graph's shortest path to another free
// point and lands a little beside it ("spread"). When it is out and when it
// hides is each kind's own (see cGMDragonfly, cGMFirefly).
//
// Keys of its file ("Config/Game/Environment/dragonfly.ini" or
// "firefly.ini"), section "COMMON": the terrain effect's keys, "speed"
// (100,120: range of a flight's speed), "spread" (0: how far beside the
// point it lands, in x and in y), "stand_time" (5,10: hover time),
// "vibration_period" (0.5,1.2: one bob), "height_range" (min,max; without
// it the insect stays on the ground), "shadow_alpha_range" and
// "shadow_scale_range" (on the ground and at the top of the height range).
// The body picture's section is the kind's; "PIC_SHADOW" holds the shadow
// and its animation, "ANIM_STAND" and "ANIM_FLY" the body's animations, and
// the body section "variants" (1) and "picture_" + kind the sheets of the
// kinds.
class cGMHoverInsect : public iGMTerrainEffect
{
public:
    enum eInsectState : int32_t
    {
        STATE_HOVER = 0,
        STATE_FLY = 1,
        STATE_HIDDEN = 2,
        STATE_NONE = 3,
    };
    // Random picks of a target before the free points are tried in turn.
    static constexpr int FLIGHT_TRIES = 32;

    ~cGMHoverInsect() override;

    void updateDeep() override;
    // Reads the file (see above) with the kind's body section.
    virtual void load(iUIni* file);
    // One frame: the state's work, the bob, the animations.
    virtual void update(float dt);

    void enterState(int32_t state);
    void bob(float dt);
    // A path to another free point of the graph; false (and nothing
    // changed) when no free point can be reached from the held one.
    bool startFlight();
    void flightStep(float dt);

    int32_t getState() const { return m_state; }
    uint32_t getPointIndex() const { return m_point_index; }
    const Vector2& getFlightOrigin() const { return m_flight_origin; }
    const Poly* getPath() const { return m_path.get(); }
    float getSpread() const { return m_spread; }
    float getHalfSpan() const { return m_half_span; }
    float getMiddle() const { return m_middle; }
    float getFlightSpeed() const { return m_flight_speed; }
    float getHiddenTimeLeft() const { return m_hidden_time_left; }
    float getHoverTimeLeft() const { return m_hover_time_left; }
    int32_t getVariant() const { return m_variant; }
    cGraph* getGraph() const { return m_graph; }
    UI::cPicture* getBody() const { return m_body; }
    UI::cPicture* getShadow() const { return m_shadow; }

protected:
    cGMHoverInsect(cGraph* graph, const Vector2& hiddenTimeRange);
    // The rest of the construction, once the kind is whole: load the file,
    // take a free point of the graph, a random facing, hidden, one bob.
    void construct(const WString& file);

    // The kind's body section.
    virtual const char16_t* bodySection() const = 0;
    // The hidden time runs on.
    virtual bool hiddenTimeRuns() const = 0;
    // The state a flight ends in.
    virtual int32_t stateAfterFlight() const = 0;
    // Follows the body's height (the firefly's light).
    virtual void placeLifted(float height) { (void)height; }

private:
    void takeStateAnimations();
    void face(const Vector2& d);

    UI::cPicture* m_shadow = nullptr;
    UI::cPicture* m_body = nullptr;
    Vector2 m_body_base{0.0f, 0.0f};
    UI::sAnimation m_body_anims[3];
    UI::sAnimation m_shadow_anims[3];
    Vector2 m_shadow_alpha_range{0.0f, 0.0f};
    Vector2 m_shadow_scale_range{0.0f, 0.0f};
    cGraph* m_graph;
    std::unique_ptr<Poly> m_path;
    uint32_t m_path_index = 0;
    uint32_t m_point_index = 0;
    float m_spread = 0.0f;
    Vector2 m_flight_origin{0.0f, 0.0f};
    int32_t m_state = STATE_NONE;
    Vector2 m_speed{100.0f, 120.0f};
    float m_flight_speed = 100.0f;
    Vector2 m_stand_time{5.0f, 10.0f};
    float m_hover_time_left = 0.0f;
    Vector2 m_hidden_time_range;
    float m_hidden_time_left = 0.0f;
    float m_half_span = 10.0f;
    float m_amplitude = 8.0f;
    float m_middle = 10.0f;
    Vector2 m_vibration_period{0.5f, 1.2f};
    float m_period = 0.8f;
    float m_period_time_left = 0.0f;
    int32_t m_variant = 1;
};
