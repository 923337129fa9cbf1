// What a level loads is given back when the player leaves it: back on the
// menu the resource manager holds the menu's files with the menu's
// references, and the device's textures and the live sounds are the
// menu's, however often a level was played.

#include "audio/Sound.h"
#include "platform/RenderDeviceBase.h"
#include "render/Graphics.h"
#include "level/LevelStage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
class LevelResourcesTest : public Fixtures::LevelStage
{
protected:
    static size_t deviceTextures()
    {
        return static_cast<cRenderDeviceBase*>(iGraphics::getInstance()->getDevice())->liveTextureCount();
    }
    // The loaded files that differ from the expected ones, for the message.
    static std::string difference(const std::map<WString, uint32_t>& expected, const std::map<WString, uint32_t>& actual)
    {
        std::string text;
        for (const auto& [path, references] : actual) {
            const auto found = expected.find(path);
            if (found == expected.end())
                text += "kept: " + toUTF8(path) + " (" + std::to_string(references) + ")\n";
            else if (found->second != references)
                text += "references of " + toUTF8(path) + ": " + std::to_string(found->second) + " -> " +
                        std::to_string(references) + "\n";
        }
        for (const auto& [path, references] : expected)
            if (actual.count(path) == 0)
                text += "lost: " + toUTF8(path) + "\n";
        return text;
    }
};

TEST_F(LevelResourcesTest, BackOnTheMenuAfterLevelsTheMenusResourcesAndSoundsAreLeft)
{
    ASSERT_NO_FATAL_FAILURE(startWithPlayer());
    const std::map<WString, uint32_t> menu = resources().getLoaded();
    const size_t menuSounds = iSound::getRegistry().size();
    const size_t menuTextures = deviceTextures();

    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        ASSERT_NO_FATAL_FAILURE(enterLevel(1));
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000));
        const std::map<WString, uint32_t> level = resources().getLoaded();
        // The level's own files are there while it runs.
        EXPECT_GT(level.size(), menu.size());
        ASSERT_NO_FATAL_FAILURE(leaveLevelByPausePanel());
        EXPECT_EQ(resources().getLoaded(), menu) << difference(menu, resources().getLoaded());
        EXPECT_EQ(iSound::getRegistry().size(), menuSounds);
        EXPECT_EQ(deviceTextures(), menuTextures);
    }
}
} // namespace
