// Sprite throughput: 10,000 textured, rotated, alpha-blended 32 x 32 sprites
// from 8 textures per frame, drawn through the renderer's drawSprite on the
// GL device and, in the same run, through SDL2's own renderer
// (SDL_RenderGeometry on its OpenGL driver). Both frame times and their ratio
// are printed at the end. A third benchmark gives the CPU cost per sprite on
// the null device (batching and vertex math only).
//
// Both GL paths draw the same sprites with the same blend (source alpha over)
// and point sampling into an 800 x 600 window without vsync, clear the frame
// and present it, and are timed until glFinish returns; a path whose window,
// picture size or swap interval differs is reported as an error instead.
//
// Runs on the offscreen video driver unless SDL_VIDEODRIVER says otherwise.

#include "core/Exception.h"
#include "platform/Debugger.h"
#include "platform/NullRenderDevice.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "render/Texture.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
const int SPRITES = 10000;
const int TEXTURES = 8;
const int SIZE = 32;
const int WIDTH = 800, HEIGHT = 600;

double g_ours = 0.0, g_sdl = 0.0, g_cpu = 0.0;

// 32 x 32 ARGB: a colour per texture with a round alpha falloff.
std::vector<uint32_t> texturePixels(int index)
{
    std::vector<uint32_t> p(SIZE * SIZE);
    uint32_t rgb = 0x202020u | uint32_t((index * 73) & 0xFF) << 16 | uint32_t((index * 151) & 0xFF) << 8 |
                   uint32_t((index * 29 + 100) & 0xFF);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            float dx = x - 15.5f, dy = y - 15.5f;
            float a = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / 16.0f);
            p[y * SIZE + x] = uint32_t(a * 255.0f) << 24 | rgb;
        }
    return p;
}

// Where each sprite sits and how it turns; the same for both renderers.
struct Placement
{
    float x, y, angle;
    int texture;
};
std::vector<Placement> placements()
{
    std::vector<Placement> out(SPRITES);
    for (int i = 0; i < SPRITES; ++i) {
        // Grouped by texture, as an atlas-minded game draws them.
        out[i].texture = i * TEXTURES / SPRITES;
        out[i].x = float((i * 37) % (WIDTH - SIZE)) + 16.0f;
        out[i].y = float((i * 91) % (HEIGHT - SIZE)) + 16.0f;
        out[i].angle = float(i) * 0.01f;
    }
    return out;
}

// The rotation about the sprite's centre followed by its position.
void makeTransform(const Placement& p, float frameAngle, Matrix3& m)
{
    float c = std::cos(p.angle + frameAngle), s = std::sin(p.angle + frameAngle);
    m[0][0] = c;
    m[0][1] = s;
    m[0][2] = 0;
    m[1][0] = -s;
    m[1][1] = c;
    m[1][2] = 0;
    m[2][0] = p.x;
    m[2][1] = p.y;
    m[2][2] = 1;
}

iGraphics::sSprite centredSprite()
{
    iGraphics::sSprite s;
    const float h = SIZE / 2.0f;
    s.corners[0] = {-h, -h, 0xFFFFFFFFu};
    s.corners[1] = {h, -h, 0xFFFFFFFFu};
    s.corners[2] = {-h, h, 0xFFFFFFFFu};
    s.corners[3] = {h, h, 0xFFFFFFFFu};
    s.uvRects[0] = {0, 0, 1, 1};
    return s;
}

std::unique_ptr<cTexture> makeTexture(int index)
{
    std::vector<uint32_t> argb = texturePixels(index);
    sImageBuffer image;
    image.format = sImageBuffer::IF_A8R8G8B8;
    image.width = SIZE;
    image.height = SIZE;
    image.size = SIZE * SIZE * 4;
    image.data = reinterpret_cast<unsigned char*>(argb.data());
    return std::make_unique<cTexture>(0, u"bench" + WString(1, char16_t(u'0' + index)), &image);
}

// Empty when a GL path draws at the benchmark's size without vsync: the
// window, the picture it draws and the context current now (after the
// renderer was made) must agree.
std::string comparable(SDL_Window* window, unsigned pictureWidth, unsigned pictureHeight)
{
    int w = 0, h = 0;
    if (window)
        SDL_GL_GetDrawableSize(window, &w, &h);
    if (w != WIDTH || h != HEIGHT)
        return "the window is " + std::to_string(w) + "x" + std::to_string(h);
    if (pictureWidth != unsigned(WIDTH) || pictureHeight != unsigned(HEIGHT))
        return "the picture is " + std::to_string(pictureWidth) + "x" + std::to_string(pictureHeight);
    if (SDL_GL_GetSwapInterval() != 0)
        return "vsync is on";
    return std::string();
}

// Our renderer on the window back end given: draws the frame's sprites.
void runOurs(benchmark::State& state, bool gl)
{
    Platform::selectWindowBackend(gl ? Platform::WindowBackend::SDL : Platform::WindowBackend::Null);
    Platform::WindowDesc desc;
    desc.title = "sprites";
    desc.width = WIDTH;
    desc.height = HEIGHT;
    void* window = Platform::createWindow(desc);
    if (window == nullptr) {
        state.SkipWithError("no window");
        return;
    }
    {
        std::unique_ptr<cGraphics> graphics;
        try {
            graphics = gl ? std::make_unique<cGraphics>(window) : std::make_unique<cGraphics>(window, new cNullRenderSystem());
        } catch (const Debug::Exception&) {
            state.SkipWithError("no render device");
            Platform::destroyWindow(window);
            return;
        }
        if (gl) {
            // Like with like: the same size, no scaling, no vsync.
            std::string why = comparable(static_cast<SDL_Window*>(Platform::getSDLWindow(window)),
                                         graphics->getDevice()->getPresentParams().backBufferWidth,
                                         graphics->getDevice()->getPresentParams().backBufferHeight);
            if (graphics->isScaled())
                why = "the picture is scaled";
            if (!why.empty()) {
                state.SkipWithError(why.c_str());
                graphics.reset();
                Platform::destroyWindow(window);
                return;
            }
        }
        graphics->setReservedSpriteCount(SPRITES);
        std::vector<std::unique_ptr<cTexture>> textures;
        for (int t = 0; t < TEXTURES; ++t)
            textures.push_back(makeTexture(t));
        std::vector<Placement> where = placements();
        iGraphics::sSprite sprite = centredSprite();
        std::vector<Matrix3> transforms(SPRITES);
        iGraphics::sSpriteDrawParams params;
        params.sprite = &sprite;
        float frameAngle = 0.0f;
        for (auto _ : state) {
            for (int i = 0; i < SPRITES; ++i)
                makeTransform(where[i], frameAngle, transforms[i]);
            graphics->beginFrame();
            graphics->begin2D();
            for (int i = 0; i < SPRITES; ++i) {
                params.textures[0] = textures[where[i].texture].get();
                params.transform = &transforms[i];
                graphics->drawSprite(params);
            }
            graphics->end2D();
            graphics->endFrame();
            if (gl)
                glFinish();  // the frame is done when the GPU is
            frameAngle += 0.01f;
        }
        state.SetItemsProcessed(state.iterations() * SPRITES);
        state.counters["batches"] = double(graphics->getLastFrameStats().batches);
        textures.clear();
    }
    Platform::destroyWindow(window);
    Platform::selectWindowBackend(Platform::WindowBackend::Null);
}

void BM_RendererGL(benchmark::State& state)
{
    runOurs(state, true);
}

void BM_SDLRenderGeometry(benchmark::State& state)
{
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no SDL video");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("sdl sprites", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WIDTH, HEIGHT,
                                          SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (renderer == nullptr) {
        state.SkipWithError("no SDL renderer");
        if (window)
            SDL_DestroyWindow(window);
        return;
    }
    SDL_RendererInfo info;
    int outW = 0, outH = 0;
    SDL_GetRendererInfo(renderer, &info);
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    std::string why = std::string(info.name) != "opengl" ? std::string("SDL chose the ") + info.name + " driver"
                                                         : comparable(window, unsigned(outW), unsigned(outH));
    if (!why.empty()) {
        state.SkipWithError(why.c_str());
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        return;
    }
    std::vector<SDL_Texture*> textures;
    for (int t = 0; t < TEXTURES; ++t) {
        SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, SIZE, SIZE);
        std::vector<uint32_t> argb = texturePixels(t);
        SDL_UpdateTexture(tex, nullptr, argb.data(), SIZE * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
        textures.push_back(tex);
    }
    std::vector<Placement> where = placements();
    const float h = SIZE / 2.0f;
    const float cx[4] = {-h, h, -h, h}, cy[4] = {-h, -h, h, h};
    const float u[4] = {0, 1, 0, 1}, v[4] = {0, 0, 1, 1};
    const int indices[6] = {0, 2, 1, 1, 2, 3};
    SDL_Vertex vertices[4];
    float frameAngle = 0.0f;
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (int i = 0; i < SPRITES; ++i) {
            const Placement& p = where[i];
            float c = std::cos(p.angle + frameAngle), s = std::sin(p.angle + frameAngle);
            for (int k = 0; k < 4; ++k) {
                vertices[k].position.x = cx[k] * c - cy[k] * s + p.x;
                vertices[k].position.y = cx[k] * s + cy[k] * c + p.y;
                vertices[k].color = SDL_Color{255, 255, 255, 255};
                vertices[k].tex_coord.x = u[k];
                vertices[k].tex_coord.y = v[k];
            }
            SDL_RenderGeometry(renderer, textures[p.texture], vertices, 4, indices, 6);
        }
        SDL_RenderPresent(renderer);
        glFinish();  // SDL's context is current after the present
        frameAngle += 0.01f;
    }
    state.SetItemsProcessed(state.iterations() * SPRITES);
    for (SDL_Texture* t : textures)
        SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}

void BM_RendererNullDeviceCPU(benchmark::State& state)
{
    runOurs(state, false);
}

BENCHMARK(BM_RendererGL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SDLRenderGeometry)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RendererNullDeviceCPU)->Unit(benchmark::kMillisecond);

// Keeps the mean frame time of the two GL runs for the ratio.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0)
                continue;
            // With --benchmark_repetitions the mean stands for the run.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean")
                continue;
            double ms = run.GetAdjustedRealTime();  // in the run's unit (ms)
            if (run.benchmark_name().find("BM_RendererGL") == 0)
                g_ours = ms;
            else if (run.benchmark_name().find("BM_SDLRenderGeometry") == 0)
                g_sdl = ms;
            else if (run.benchmark_name().find("BM_RendererNullDeviceCPU") == 0)
                g_cpu = ms;
        }
    }
};
} // namespace

// Like BENCHMARK_MAIN(), plus the comparison line at the end.
int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Platform::setThrowMode(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (g_cpu > 0.0)
        std::printf("CPU per sprite on the null device: %.1f ns\n", g_cpu * 1e6 / SPRITES);
    if (g_ours > 0.0 && g_sdl > 0.0)
        std::printf("Frame of %d sprites: ours %.3f ms, SDL_RenderGeometry %.3f ms, ratio ours/SDL %.2f\n", SPRITES,
                    g_ours, g_sdl, g_ours / g_sdl);
    return 0;
}
