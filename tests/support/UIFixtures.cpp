/*
 * Builds and dismantles a headless rendering stage, and reads back what the UI pass drew on it.
 * SetUp seeds the settings and files before it makes the window, the graphics and the resource
 * manager, and TearDown releases these three in reverse. drawFrame empties the device's records,
 * runs one frame and returns the new draws, which frameVertices then decodes from the same
 * records.
 */
#include "support/UIFixtures.h"

#include "platform/Window.h"
#include "render/Shader.h"
#include "ui/Component.h"
#include "ui/Control.h"
#include "ui/UIManager.h"

#include <cstring>

namespace Fixtures
{
namespace
{
void noProcess(cComponent*) {}
} // namespace

void UIStage::SetUp()
{
    settings.set(u"Graphics", u"width", u"800");
    settings.set(u"Graphics", u"height", u"600");
    files.putUTF16(u"Config/texture.description", u"[Default]\r\nAUTO\r\n");
    Platform::WindowDesc desc;
    desc.width = 800;
    desc.height = 600;
    window = Platform::createWindow(desc);
    ASSERT_NE(window, nullptr);
    graphics = std::make_unique<cGraphics>(window, new cNullRenderSystem());
    // The first frame resets the device; get it out of the way.
    graphics->beginFrame();
    graphics->endFrame();
    Render::registerTextureAndShaderTypes();
    resources = std::make_unique<cResourceManager>();
    // Drops the lines logged during setup, so that a test finds only what came after it.
    logs.log.lines.clear();
}

void UIStage::TearDown()
{
    // Roots activated by loaders leave the queues before the next test.
    cComponent::processHierarchy(&noProcess);
    // The resources go first, while the texture types are still registered and the device they
    // were made with exists.
    resources.reset();
    Render::unregisterTextureAndShaderTypes();
    graphics.reset();
    Platform::destroyWindow(window);
}

void UIStage::addTexture(const WString& path, unsigned w, unsigned h, uint32_t argb)
{
    std::vector<uint32_t> pixels(size_t(w) * h, argb);
    sImageBuffer image;
    image.format = sImageBuffer::IF_A8R8G8B8;
    image.width = w;
    image.height = h;
    // Four bytes per pixel: a 2 x 3 texture gives 24.
    image.size = unsigned(pixels.size() * 4);
    image.data = reinterpret_cast<unsigned char*>(pixels.data());
    resources->createTexture(path, 0, &image);
}

iUIni* UIStage::addIni(const WString& path, const std::u16string& text)
{
    files.putUTF16(path, text);
    resources->load(path, 0);
    return resources->getUIni(path);
}

void drawControls(iGraphics& graphics, bool screenshot)
{
    graphics.beginFrame();
    graphics.begin2D();
    UI::cUIManager::draw([](UI::cControl* control) {
        control->updateParams();
        control->draw();
    });
    graphics.end2D();
    if (screenshot)
        graphics.requestScreenshot();
    graphics.endFrame();
}

const std::vector<sRecordedDraw>& UIStage::drawFrame()
{
    device().clearRecords();
    drawControls(*graphics);
    return device().draws();
}

sSpriteVertex UIStage::vertexAt(const sRecordedDraw& draw, size_t k)
{
    sSpriteVertex v;
    // The record holds plain bytes, so the vertex is copied out rather than cast in place; k must
    // lie inside the draw's range.
    std::memcpy(&v, draw.vertices.data() + k * sizeof(v), sizeof(v));
    return v;
}

std::vector<sSpriteVertex> UIStage::frameVertices()
{
    std::vector<sSpriteVertex> out;
    for (const sRecordedDraw& draw : device().draws())
        for (size_t k = 0; k * sizeof(sSpriteVertex) < draw.vertices.size(); ++k)
            out.push_back(vertexAt(draw, k));
    return out;
}
} // namespace Fixtures
