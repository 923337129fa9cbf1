/*
 * Creates one picture and a curve controller for it, then ages and shifts the picture each frame
 * until its lifetime is over. The curve is started with the same lifetime that process() measures
 * the age against, so both span the same time.
 */
#include "hud/PlantLeaf.h"

#include "ui/Scavenger.h"
#include "shell/CurveController.h"
#include "ui/Picture.h"

cPlantLeaf::cPlantLeaf(float lifetime, const Vector2& position, float speed, const WString& texture,
                       const WString& curveName, const Vector2& direction)
    : iGMTerrainEffect(position), m_lifetime(lifetime), m_speed(speed), m_direction(direction)
{
    m_picture = new UI::cPicture(this);
    m_picture->setTextureName(texture, 0);
    m_picture->setDeep(500.0f);
    pinChild(m_picture, true);
    m_picture->show();
    m_picture->enable();
    m_picture->activate();
    m_controller = new cCurveControllerSimple(m_picture, true, u"", false);
    m_controller->start(CURVES, curveName, lifetime);
}

cPlantLeaf::~cPlantLeaf()
{
    hide();
    disable();
    deactivate();
}

void cPlantLeaf::process()
{
    // Runs before the drift is added; the other way round, the curves would overwrite it.
    UI::cPanel::process();
    const float dt = getTickTimeGame();
    m_age += dt;
    // Holds the whole way so far, not one frame's step: at speed 20, direction (1, 0) and ticks of
    // 0.1 s it grows by 2 a frame and is (10, 0) after five.
    m_drift += m_direction * (m_speed * dt);
    // The curves set the picture's place every frame; the drift adds to it.
    m_picture->setPosition(m_picture->getPosition() + m_drift);
    if (m_age >= m_lifetime)
        cScavenger::discard(this);
}
