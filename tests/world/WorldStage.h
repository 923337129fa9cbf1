#pragma once

// A headless stage for the level's world: the UI stage (null renderer of
// 800 x 600, resources, files in memory, a recording log) with a clock whose
// menu tick the test sets and the input service fed with mouse and key
// events as the window system would send them.

#include "core/UIni.h"
#include "platform/Window.h"
#include "support/KeyInput.h"
#include "support/MouseInput.h"
#include "support/UIFixtures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace World
{
// The nets' sections of a terrain file: cells of 64 x 32 and soil cells of
// 128 x 64 lying on 2 x 2 of them. Extra keys go into the section "NET".
inline std::string netSections(const std::string& netExtra = "")
{
    return "[NET]\ncell_size=\"64,32\"\nfirst_cell_pos_off=\"32,16\"\nreserve_cells=\"8\"\n"
           "green_cell=\"Game/Terrain/cell_green.png\"\nred_cell=\"Game/Terrain/cell_red.png\"\n" +
           netExtra +
           "[SOIL_NET]\ncell_size=\"128,64\"\nfirst_cell_pos_off=\"64,16\"\n"
           "[SOIL_NET_PIC]\npicture=\"Game/Terrain/soil_highlight.png\"\n";
}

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

    // The pictures of the nets' marks and the soil highlight, and the soil
    // bed's footprint the soil net reads.
    void addNetFiles()
    {
        addTexture(u"Game/Terrain/cell_green.png", 64, 32);
        addTexture(u"Game/Terrain/cell_red.png", 64, 32);
        addTexture(u"Game/Terrain/soil_highlight.png", 128, 64);
        addIniText(u"Config/Game/Objects/soil.ini", "[COMMON]\nfirst_cell_offset=\"-32,0\"\ncells_amount=\"2,2\"\n");
    }

    // A key goes down or up; the input service sees it at the next frame.
    void key(SDL_Scancode scancode, bool down)
    {
        Fixtures::sendKey(scancode, down);
    }

    std::unique_ptr<Fixtures::ManualTime> time;
    std::unique_ptr<Fixtures::MouseInput> mouse;
};
} // namespace World
