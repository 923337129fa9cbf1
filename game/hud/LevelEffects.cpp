/*
 * Works on the live sets the effect classes inherit, either emptying them class by class or adding
 * up their sizes. Nothing is stored here, so both functions reflect the sets as they stand at the
 * call.
 */
#include "hud/LevelEffects.h"

#include "hud/FlyScore.h"
#include "hud/FxCombo.h"
#include "hud/FxHamster.h"
#include "hud/FxMoution.h"
#include "hud/FxProduct.h"
#include "hud/FxSkill.h"
#include "hud/FxTaskPart.h"
#include "hud/Message.h"
#include "hud/PlantLeaf.h"

namespace LevelEffects
{
void destroyAll()
{
    cPlantLeaf::destroyAll();
    cFxCombo::destroyAll();
    cFxComboJump::destroyAll();
    cFxComboAdd::destroyAll();
    cFxComboFly::destroyAll();
    cGMMessage::destroyAll();
    cFxMoution::destroyAll();
    cTerrainMoution::destroyAll();
    cFxProduct::destroyAll();
    cFxProductEmitter::destroyAll();
    cFxProductFly::destroyAll();
    cGMFlyScore::destroyAll();
    cGMMessage::destroyAll();
}

size_t countLive()
{
    // Skill, task-part and hamster effects are counted although destroyAll() does not delete them,
    // so the sum can still be above zero right after it.
    return cPlantLeaf::countLive() + cFxCombo::countLive() + cFxComboJump::countLive() + cFxComboAdd::countLive() +
           cFxComboFly::countLive() + cGMMessage::countLive() + cFxMoution::countLive() +
           cTerrainMoution::countLive() + cFxProduct::countLive() + cFxProductEmitter::countLive() +
           cFxProductFly::countLive() + cGMFlyScore::countLive() + cFxSkill::countLive() +
           cFxTaskPart::countLive() + cFxTaskPartAdd::countLive() + cFxHamsterEmitter::countLive() +
           cFxHamsterProduct::countLive();
}
} // namespace LevelEffects
