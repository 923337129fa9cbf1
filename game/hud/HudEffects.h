#pragma once

#include "world/Effects.h"

class cComponent;

// The interface's effects as the field asks for them: each call makes its
// effect, which lives and ends by itself (the level's clean-up deletes
// those still alive, LevelEffects). Screen-placed flights go under the
// screen layer given; the rest stand on the terrain.
class cGMHudEffects final : public iGMEffects
{
public:
    explicit cGMHudEffects(cComponent* screenLayer);

    void showFlyScore(const WString& text, const Vector2& terrainPoint, const Color& color) override;
    void showCombo(const Vector2& position, uint32_t count, int32_t taskType) override;
    void leaveTrail(UI::cControl* body, const Vector2& position) override;
    void startSkillEffect(bool helperSkill, unsigned count) override;
    void emitDelivery(iGMTerrainObject* storehouse, const std::vector<int32_t>& accepted,
                      const std::vector<int32_t>& refused) override;
    void throwParticle(const sPlantParticle& particle) override;
    void showTrayCount(UI::cPanel* tray, const Color& color, int32_t count, const Vector2& position,
                       float deep) override;
    void flyComboPoints(const Vector2& screenPoint, int32_t points) override;
    void startTaskPartEffect(eItemType item, const Vector2& screenPoint) override;

private:
    cComponent* m_screen_layer;
};
