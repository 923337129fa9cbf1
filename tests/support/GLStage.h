#pragma once

// A stage for rendering tests on the GL device: the engine on an SDL window
// of the offscreen video driver with the shipped data, in a private home.
// Without a GL context a test skips, except under CI=true, where that fails.

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class cTallowKiln;

namespace Fixtures
{
class GLStage : public ::testing::Test
{
protected:
    void SetUp() override;
    // Deletes the engine; a test that made components deletes them first.
    void TearDown() override;

    // Starts the engine with the data folder "Data": false and the reason
    // when there is no GL context (then also a failure under CI=true).
    bool startEngine(std::string& why);
    // Every file of the data folders, loaded in the resource manager.
    void loadFolders(std::initializer_list<const char16_t*> folders);
    // One frame of the visible controls, read back as RGBA rows of w x h.
    std::vector<uint8_t> drawFrame(unsigned& w, unsigned& h);
    // The colour at (x, y) as 0xRRGGBB.
    static uint32_t rgbAt(const std::vector<uint8_t>& rgba, unsigned w, unsigned x, unsigned y);

    TempHome home{"palmstead-gl"};
    cTallowKiln* engine = nullptr;
};
} // namespace Fixtures
