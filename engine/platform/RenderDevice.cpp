/*
 * Picks the render back end and creates its render system; an explicit choice overrides the one
 * derived from the window back end.
 */
#include "platform/RenderDevice.h"

#include "platform/GLRenderDevice.h"
#include "platform/NullRenderDevice.h"
#include "platform/Window.h"

namespace Platform
{
namespace
{
bool g_chosen = false;
RenderBackend g_backend = RenderBackend::GL;
} // namespace

void selectRenderBackend(RenderBackend backend)
{
    // Affects only systems created afterwards; existing ones stay as they are.
    g_backend = backend;
    g_chosen = true;
}

RenderBackend renderBackend()
{
    if (g_chosen)
        return g_backend;
    return windowBackend() == WindowBackend::Null ? RenderBackend::Null : RenderBackend::GL;
}

iRenderSystem* createRenderSystem()
{
    if (renderBackend() == RenderBackend::Null)
        return new cNullRenderSystem();
    return new cGLRenderSystem();
}
} // namespace Platform
