// A click on a thief chases it: on a night of the shipped data, played
// through the real level, a left click on a thief that sneaks up to what it
// came for sends it running, and neither that click nor one on a thief
// already running off (scared, or with its loot) sends the farmer walking to
// where it stood.

#include "game/CampaignPlayer.h"
#include "progression/Thief.h"
#include "progression/ThiefManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace
{
class ThiefClicksTest : public Fixtures::CampaignPlayer
{
protected:
    // A late day whose night falls soon after the start and lets six
    // thieves out at once.
    static constexpr int NIGHT_DAY = 40;

    // Plays on (the clock running at its longest step) until a human thief
    // on the field is in the state asked for and stands in view; null when
    // none is before the night's thief time ends.
    iThief* thiefIn(int32_t state)
    {
        const uint32_t step = std::max(16u, uint32_t(1000.0f / iTime::getInstance()->getMinFPS()));
        for (int frames = 0; frames < 20000 && playing(); ++frames) {
            const cThiefManager* thieves = cThiefManager::getInstance();
            for (iThief* thief : thieves->getActive()) {
                if (thief->isMonkey() || thief->getState() != state || !thief->isVisible())
                    continue;
                if (bringIntoView(thief->getPosition()) && thieves->isActive(thief) && thief->getState() == state)
                    return thief;
            }
            m_now += step - 16u;
            frame();
        }
        return nullptr;
    }
    uint32_t farmerOrders() const { return game()->getWaypointManager()->countWaypoints(farmer()); }
};

TEST_F(ThiefClicksTest, AClickOnAThiefChasesItAndSendsTheFarmerNowhere)
{
    startWithPlayer();
    ASSERT_NO_FATAL_FAILURE(enterPlayedStart(NIGHT_DAY));
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();

    struct sCase
    {
        const char* what;
        int32_t state;
        // The cursor rests on the thief a frame before the click, as a
        // hesitant hand does, or comes with the click.
        bool rests;
    };
    // The first theft of the night is done before the thieves that come
    // after it are chased.
    for (const sCase& c : {sCase{"running off with its loot", iThief::STATE_CARRYING, false},
                           sCase{"sneaking up, the cursor coming with the click", iThief::STATE_STEALING, false},
                           sCase{"sneaking up, the cursor resting on it", iThief::STATE_STEALING, true}}) {
        SCOPED_TRACE(c.what);
        iThief* thief = thiefIn(c.state);
        ASSERT_NE(thief, nullptr) << "no thief " << c.what << " in the night";
        const Vector2 at = game()->getTerrain()->terrainToScreen(thief->getPosition());
        const uint32_t orders = farmerOrders();
        if (c.rests) {
            mouse(SDL_MOUSEMOTION, int(std::lround(at.x)), int(std::lround(at.y)));
            frame();
        }
        leftClickAt(int(std::lround(at.x)), int(std::lround(at.y)));
        EXPECT_EQ(farmerOrders(), orders) << "the click on the thief sent the farmer there";
        if (c.state == iThief::STATE_STEALING) {
            EXPECT_EQ(thief->getState(), iThief::STATE_SCARED);
        }
        // The cursor off the field's thieves for the next case.
        mouse(SDL_MOUSEMOTION, 5, 5);
        frame();
    }
}
} // namespace
