#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "hud/LiveSet.h"
#include "world/TerrainEffect.h"

class cCurveControllerSimple;

namespace UI
{
class cPicture;
}

// A leaf or petal a plant lets fall: a picture on the terrain that plays
// one curve of "Config/Curves/plant_particle.crv" over its whole life and
// drifts in its direction on top of it, on game time; it goes when its life
// is over.
class cPlantLeaf : public iGMTerrainEffect, public tLiveSet<cPlantLeaf>
{
public:
    static constexpr const char16_t* CURVES = u"Config/Curves/plant_particle.crv";

    cPlantLeaf(float lifetime, const Vector2& position, float speed, const WString& texture,
               const WString& curveName, const Vector2& direction);
    ~cPlantLeaf() override;

    void process() override;

    UI::cPicture* getPicture() const { return m_picture; }
    float getAge() const { return m_age; }
    const Vector2& getDrift() const { return m_drift; }

private:
    float m_lifetime;
    float m_age = 0.0f;
    float m_speed;
    Vector2 m_direction;
    Vector2 m_drift{0.0f, 0.0f};
    UI::cPicture* m_picture = nullptr;
    cCurveControllerSimple* m_controller = nullptr;
};
