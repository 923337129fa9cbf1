// The preload tells whether the GL library loads as soon as it is in, so
// the start-up's check need not wait for the whole driver behind it.

#include "platform/DriverPreload.h"
#include "platform/RenderDevice.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{
TEST(DriverPreloadTest, TellsWhetherTheGLLibraryLoadsWhileItRuns)
{
    EXPECT_FALSE(Platform::preloadedGLLibrary().has_value()) << "no preload runs yet";

    void* gl = ::dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL);
    const bool loads = gl != nullptr;
    if (gl != nullptr)
        ::dlclose(gl);

    const Platform::RenderBackend before = Platform::renderBackend();
    Platform::selectRenderBackend(Platform::RenderBackend::GL);
    Platform::startDriverPreload();
    const std::optional<bool> answer = Platform::preloadedGLLibrary();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, loads);
    Platform::finishDriverPreload();
    EXPECT_FALSE(Platform::preloadedGLLibrary().has_value()) << "the answer goes with the preload";

    // Without GL nothing is preloaded, so there is nothing to tell.
    Platform::selectRenderBackend(Platform::RenderBackend::Null);
    Platform::startDriverPreload();
    EXPECT_FALSE(Platform::preloadedGLLibrary().has_value());
    Platform::finishDriverPreload();
    Platform::selectRenderBackend(before);
}
} // namespace
