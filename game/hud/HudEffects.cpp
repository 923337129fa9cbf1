#include "hud/HudEffects.h"

#include "hud/FlyScore.h"
#include "hud/FxCombo.h"
#include "hud/FxHamster.h"
#include "hud/FxMoution.h"
#include "hud/FxProduct.h"
#include "hud/FxSkill.h"
#include "hud/FxTaskPart.h"
#include "hud/FxTray.h"
#include "hud/PlantLeaf.h"
#include "ui/Picture.h"
#include "world/Task.h"
#include "zora/Storehouse.h"

#include <list>

namespace
{
// A running worker's ghost pictures: their start opacity and how much of it
// goes per second, on the 0-255 scale of a picture's alpha.
constexpr float TRAIL_START_ALPHA = 130.0f;
constexpr float TRAIL_FADE_SPEED = 500.0f;

std::list<eItemType> toItems(const std::vector<int32_t>& items)
{
    std::list<eItemType> products;
    for (int32_t item : items)
        products.push_back(static_cast<eItemType>(item));
    return products;
}
} // namespace

cGMHudEffects::cGMHudEffects(cComponent* screenLayer) : m_screen_layer(screenLayer) {}

void cGMHudEffects::showFlyScore(const WString& text, const Vector2& terrainPoint, const Color& color)
{
    new cGMFlyScore(text, terrainPoint, color);
}

void cGMHudEffects::showCombo(const Vector2& position, uint32_t count, int32_t taskType)
{
    new cFxCombo(position, count, static_cast<eTaskType>(taskType));
}

void cGMHudEffects::leaveTrail(UI::cControl* body, const Vector2& position)
{
    if (const auto* picture = dynamic_cast<const UI::cPicture*>(body))
        new cTerrainMoution(*picture, position, TRAIL_FADE_SPEED, TRAIL_START_ALPHA);
}

void cGMHudEffects::startSkillEffect(bool helperSkill, unsigned count)
{
    new cFxSkill(helperSkill, static_cast<int>(count));
}

void cGMHudEffects::emitDelivery(iGMTerrainObject* storehouse, const std::vector<int32_t>& accepted,
                                 const std::vector<int32_t>& refused)
{
    if (storehouse == nullptr)
        return;
    // The refused products fly onto the storehouse's pile, where its hamster
    // (put there with the first of them) eats them. They wait while goods
    // fly to the goal strip: that effect starts them when its flight ends.
    cFxHamsterEmitter* hamster = nullptr;
    auto* house = dynamic_cast<cGMStorehouse*>(storehouse);
    if (house != nullptr && !refused.empty()) {
        if (house->getHamster() == nullptr)
            house->setHamster(new cFxHamster(house, house->getPile()));
        hamster = new cFxHamsterEmitter(house, house->getPile(), toItems(refused));
        if (!accepted.empty())
            hamster->deactivate();
    }
    if (!accepted.empty())
        new cFxProductEmitter(storehouse->getPosition(), toItems(accepted), hamster);
}

void cGMHudEffects::throwParticle(const sPlantParticle& particle)
{
    new cPlantLeaf(particle.lifetime, particle.start, particle.speed, particle.texture, particle.curve,
                   particle.direction);
}

void cGMHudEffects::showTrayCount(UI::cPanel* tray, const Color& color, int32_t count, const Vector2& position,
                                  float deep)
{
    auto* number = new cFxTray(tray, color, count);
    number->setPosition(position);
    number->setDeep(deep);
}

void cGMHudEffects::flyComboPoints(const Vector2& screenPoint, int32_t points)
{
    new cFxComboFly(screenPoint, m_screen_layer, points);
}

void cGMHudEffects::startTaskPartEffect(eItemType item, const Vector2& screenPoint)
{
    new cFxTaskPart(screenPoint, item);
}
