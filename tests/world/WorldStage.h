#pragma once

// A headless stage for the level's world: the UI stage (null renderer of
// 800 x 600, resources, files in memory, a recording log) with a clock whose
// menu tick the test sets and the input service fed with mouse and key
// events as the window system would send them.

#include "platform/Window.h"
#include "resources/UIni.h"
#include "support/MouseInput.h"
#include "support/UIFixtures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace World
{
class WorldStage : public Fixtures::UIStage
{
protected:
    void SetUp() override
    {
        UIStage::SetUp();
        time = std::make_unique<Fixtures::ManualTime>();
        mouse = std::make_unique<Fixtures::MouseInput>(window);
    }
    void TearDown() override
    {
        mouse.reset();
        time.reset();
        UIStage::TearDown();
    }

    // A configuration file from readable UTF-8 text, loaded under the path.
    iUIni* addIniText(const WString& path, const std::string& utf8)
    {
        files.put(path, cUIni::convertSource(utf8));
        resources->load(path, 0);
        return resources->getUIni(path);
    }

    // A key goes down or up; the input service sees it at the next frame.
    void key(SDL_Scancode scancode, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        Platform::processEvent(event);
    }

    std::unique_ptr<Fixtures::ManualTime> time;
    std::unique_ptr<Fixtures::MouseInput> mouse;
};
} // namespace World
