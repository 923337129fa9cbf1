#pragma once

// A renderer on the null device for tests: a null window, settings held in
// memory and a null render system whose desktop mode the test chooses. The
// first frame performs the device's first reset, as in the program.

#include "platform/NullRenderDevice.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "support/MemorySettings.h"

#include <gtest/gtest.h>

#include <memory>

class NullRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::WindowDesc desc;
        desc.width = 800;
        desc.height = 600;
        window = Platform::createWindow(desc);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        graphics.reset();
        Platform::destroyWindow(window);
    }

    void set(const char16_t* section, const char16_t* key, const char16_t* value) { settings.set(section, key, value); }

    // Creates the renderer (replacing one made before) on a desktop of that
    // size, with the vertex shader version the system reports (vs.1.1 unless
    // given).
    cGraphics& make(unsigned desktopWidth = 1920, unsigned desktopHeight = 1080,
                    uint32_t vertexShaderVersion = sDeviceCaps{}.vertexShaderVersion)
    {
        graphics.reset();
        auto* system = new cNullRenderSystem();
        system->displayMode.width = desktopWidth;
        system->displayMode.height = desktopHeight;
        system->caps.vertexShaderVersion = vertexShaderVersion;
        nullSystem = system;
        graphics = std::make_unique<cGraphics>(window, system);
        return *graphics;
    }
    cNullRenderDevice& device() { return *static_cast<cNullRenderDevice*>(graphics->getDevice()); }

    MemorySettings settings;
    void* window = nullptr;
    // The system of the last make, owned by the renderer.
    cNullRenderSystem* nullSystem = nullptr;
    std::unique_ptr<cGraphics> graphics;
};
