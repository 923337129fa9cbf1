// Sprite throughput by sprite size: 10,000 textured, rotated, alpha-blended
// sprites from 8 textures per frame, drawn 1, 8, 32 and 128 pixels wide, so
// the cost of submitting sprites and the cost of filling them show apart.
//
//   BM_Floor      what any batcher has to do per sprite, as a plain loop: the
//                 four corners through the transform, four vertices, six
//                 indices and the texture test for a batch break. The floor
//                 on this machine, measured in the same run.
//   BM_Batcher    the sprite batcher alone (begin, add for every sprite, end).
//   BM_NullFrame  a whole renderer frame on the null device, which keeps no
//                 records of calls or draws.
//   BM_GL         a whole frame on the GL device, timed until glFinish
//                 returns. Counters: submit_ms, from the frame's start until
//                 its draw calls are issued (transforms, batching, upload,
//                 draw calls; taken by a frame callback before present), and
//                 wait_ms, the rest (present and the wait for the rasterizer).
//   BM_SDL        the same sprites through SDL2's renderer (SDL_RenderGeometry
//                 on its OpenGL driver), second argument 1 with its batching
//                 on, as a user runs it, and 0 with it off. Naming the driver
//                 by hint turns batching off unless it is asked for.
//
// Floor, batcher and null frame use transforms made before timing (the
// game's math is not the renderer's) and are timed in CPU time of the
// thread; the GL and SDL frames both compute every sprite's rotation each
// frame and are timed in real time. Every benchmark draws warm-up frames
// before timing and then runs at least its minimum time. Both GL paths draw
// with the same blend (source alpha over) and point sampling into an
// 800 x 600 window without vsync, clear the frame and present it; all
// windows are made with the framebuffer our device asks for (no depth or
// stencil buffer), and a path whose window, picture size or swap interval
// differs is reported as an error. Each renderer has its context to itself:
// frames of several contexts interleaved slow the software rasterizer down
// unevenly. Instead the three GL runs of a size follow one another, so they
// meet about the same load; on a busy machine run with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true.
//
// The end prints a table by sprite size (the medians when run with
// --benchmark_repetitions) and how far the aims were reached. Runs on the
// offscreen video driver unless SDL_VIDEODRIVER says otherwise.

#include "core/Exception.h"
#include "platform/Debugger.h"
#include "platform/NullRenderDevice.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "render/SpriteBatch.h"
#include "render/Texture.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
const int SPRITES = 10000;
const int TEXTURES = 8;
const int TEXTURE_SIZE = 32;
const int WIDTH = 800, HEIGHT = 600;
const int WARM_UP_FRAMES = 3;
const double CPU_MIN_TIME = 0.5, GPU_MIN_TIME = 3.0;  // seconds

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// 32 x 32 ARGB: a colour per texture with a round alpha falloff.
std::vector<uint32_t> texturePixels(int index)
{
    const int n = TEXTURE_SIZE;
    std::vector<uint32_t> p(n * n);
    uint32_t rgb = 0x202020u | uint32_t((index * 73) & 0xFF) << 16 | uint32_t((index * 151) & 0xFF) << 8 |
                   uint32_t((index * 29 + 100) & 0xFF);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = x - (n - 1) / 2.0f, dy = y - (n - 1) / 2.0f;
            float a = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / (n / 2.0f));
            p[y * n + x] = uint32_t(a * 255.0f) << 24 | rgb;
        }
    return p;
}

// Where each sprite sits and how it turns; the same for every renderer.
struct Placement
{
    float x, y, angle;
    int texture;
};

std::vector<Placement> placements(int size)
{
    std::vector<Placement> out(SPRITES);
    const int margin = std::max(1, size);
    for (int i = 0; i < SPRITES; ++i) {
        // Grouped by texture, as an atlas-minded game draws them.
        out[i].texture = i * TEXTURES / SPRITES;
        out[i].x = float((i * 37) % (WIDTH - margin)) + margin / 2.0f;
        out[i].y = float((i * 91) % (HEIGHT - margin)) + margin / 2.0f;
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

void makeTransforms(const std::vector<Placement>& where, float frameAngle, std::vector<Matrix3>& out)
{
    out.resize(where.size());
    for (size_t i = 0; i < where.size(); ++i)
        makeTransform(where[i], frameAngle, out[i]);
}

iGraphics::sSprite centredSprite(int size)
{
    iGraphics::sSprite s;
    const float h = size / 2.0f;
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
    image.width = TEXTURE_SIZE;
    image.height = TEXTURE_SIZE;
    image.size = TEXTURE_SIZE * TEXTURE_SIZE * 4;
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

// Our renderer on a window of the back end given, with the textures, the
// sprite and its placements of one size.
class Renderer
{
public:
    Renderer(bool gl, int size) : where(placements(size)), sprite(centredSprite(size)), m_gl(gl)
    {
        params.sprite = &sprite;
    }
    ~Renderer()
    {
        textures.clear();
        graphics.reset();
        if (m_window)
            Platform::destroyWindow(m_window);
        Platform::selectWindowBackend(Platform::WindowBackend::Null);
    }

    // Empty when the renderer is ready, else why not.
    std::string open()
    {
        Platform::selectWindowBackend(m_gl ? Platform::WindowBackend::SDL : Platform::WindowBackend::Null);
        Platform::WindowDesc desc;
        desc.title = "sprites";
        desc.width = WIDTH;
        desc.height = HEIGHT;
        m_window = Platform::createWindow(desc);
        if (m_window == nullptr)
            return "no window";
        try {
            graphics = m_gl ? std::make_unique<cGraphics>(m_window)
                            : std::make_unique<cGraphics>(m_window, new cNullRenderSystem());
        } catch (const Debug::Exception&) {
            return "no render device";
        }
        if (m_gl) {
            // A window asks for vsync since frames are paced; here both
            // paths draw as fast as they can, as SDL2's does by its hint.
            SDL_GL_SetSwapInterval(0);
            // Like with like: the same size, no scaling, no vsync.
            std::string why = comparable(static_cast<SDL_Window*>(Platform::getSDLWindow(m_window)),
                                         graphics->getDevice()->getPresentParams().backBufferWidth,
                                         graphics->getDevice()->getPresentParams().backBufferHeight);
            if (graphics->isScaled())
                why = "the picture is scaled";
            if (!why.empty())
                return why;
        } else {
            static_cast<cNullRenderDevice*>(graphics->getDevice())->setRecording(false);
        }
        graphics->setReservedSpriteCount(SPRITES);
        for (int t = 0; t < TEXTURES; ++t)
            textures.push_back(makeTexture(t));
        return std::string();
    }

    // One whole frame of the sprites with the transforms given.
    void frame(const std::vector<Matrix3>& transforms)
    {
        graphics->beginFrame();
        graphics->begin2D();
        for (int i = 0; i < SPRITES; ++i) {
            params.textures[0] = textures[where[i].texture].get();
            params.transform = &transforms[i];
            graphics->drawSprite(params);
        }
        graphics->end2D();
        graphics->endFrame();
    }

    std::unique_ptr<cGraphics> graphics;
    std::vector<std::unique_ptr<cTexture>> textures;
    std::vector<Placement> where;
    iGraphics::sSprite sprite;
    iGraphics::sSpriteDrawParams params;

private:
    bool m_gl;
    void* m_window = nullptr;
};

// The renderer ready, or the run marked skipped with the reason.
bool openOrSkip(Renderer& r, benchmark::State& state)
{
    const std::string why = r.open();
    if (!why.empty())
        state.SkipWithError(why.c_str());
    return why.empty();
}

// The warm-up frames, then the timed ones.
template <class Frame>
void runFrames(benchmark::State& state, Frame frame)
{
    for (int i = 0; i < WARM_UP_FRAMES; ++i)
        frame();
    for (auto _ : state)
        frame();
    state.SetItemsProcessed(state.iterations() * SPRITES);
}

void BM_Floor(benchmark::State& state)
{
    const int size = int(state.range(0));
    std::vector<Placement> where = placements(size);
    std::vector<Matrix3> transforms;
    makeTransforms(where, 0.0f, transforms);
    const iGraphics::sSprite sprite = centredSprite(size);
    std::vector<sSpriteVertex> vertices(SPRITES * 4);
    std::vector<uint16_t> indices(SPRITES * 6);
    // Stand-ins for the textures: only their identity matters here.
    int textureIds[TEXTURES];
    const float bias = 0.0001f, half = 0.5f;
    auto pass = [&] {
        const int* last = nullptr;
        unsigned breaks = 0;
        sSpriteVertex* v = vertices.data();
        uint16_t* idx = indices.data();
        for (int i = 0; i < SPRITES; ++i, v += 4, idx += 6) {
            const int* texture = &textureIds[where[i].texture];
            if (texture != last) {
                ++breaks;
                last = texture;
            }
            const float* e = transforms[i][0];
            const iGraphics::sUVRect& r = sprite.uvRects[0];
            const float us[4] = {r.u0, r.u1, r.u0, r.u1}, vs[4] = {r.v0, r.v0, r.v1, r.v1};
            for (int k = 0; k < 4; ++k) {
                const float x = sprite.corners[k].x, y = sprite.corners[k].y;
                v[k] = sSpriteVertex{x * e[0] + y * e[3] + e[6] - half, x * e[1] + y * e[4] + e[7] - half, 0.0f,
                                     sprite.corners[k].color, us[k] + bias, vs[k] + bias, 0.0f, 0.0f};
            }
            const uint16_t base = uint16_t(i * 4);
            idx[0] = base;
            idx[1] = uint16_t(base + 2);
            idx[2] = uint16_t(base + 1);
            idx[3] = uint16_t(base + 1);
            idx[4] = uint16_t(base + 2);
            idx[5] = uint16_t(base + 3);
        }
        benchmark::DoNotOptimize(breaks);
        benchmark::ClobberMemory();
    };
    runFrames(state, pass);
}

void BM_Batcher(benchmark::State& state)
{
    Renderer r(false, int(state.range(0)));
    if (!openOrSkip(r, state))
        return;
    std::vector<Matrix3> transforms;
    makeTransforms(r.where, 0.0f, transforms);
    cSpriteBatcher batcher;
    batcher.create(r.graphics->getDevice(), SPRITES);
    auto pass = [&] {
        batcher.begin();
        for (int i = 0; i < SPRITES; ++i) {
            r.params.textures[0] = r.textures[r.where[i].texture].get();
            r.params.transform = &transforms[i];
            batcher.add(r.params, 0.5f, 0);
        }
        batcher.end();
        batcher.resetCounters();  // as the renderer does when its frame ends
    };
    runFrames(state, pass);
    state.counters["batches"] = double(batcher.batches().size());
}

void BM_NullFrame(benchmark::State& state)
{
    Renderer r(false, int(state.range(0)));
    if (!openOrSkip(r, state))
        return;
    std::vector<Matrix3> transforms;
    makeTransforms(r.where, 0.0f, transforms);
    runFrames(state, [&] { r.frame(transforms); });
    state.counters["batches"] = double(r.graphics->getLastFrameStats().batches);
}

// Marks the moment the frame's draw calls are issued (stage 0 runs after the
// scene ends, before present).
void noteSubmitted(void* user)
{
    *static_cast<Clock::time_point*>(user) = Clock::now();
}

// SDL2's renderer on a window of its own, drawing the sprites of one size.
class SdlScene
{
public:
    SdlScene(int size, bool batched) : m_size(size), m_batched(batched), m_where(placements(size)) {}
    ~SdlScene()
    {
        for (SDL_Texture* t : m_textures)
            SDL_DestroyTexture(t);
        if (m_renderer)
            SDL_DestroyRenderer(m_renderer);
        if (m_window)
            SDL_DestroyWindow(m_window);
        if (m_video)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Empty when the renderer is ready, else why not.
    std::string open()
    {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, m_batched ? "1" : "0");  // read when the renderer is made
        m_video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!m_video)
            return "no SDL video";
        m_window = SDL_CreateWindow("sdl sprites", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WIDTH, HEIGHT,
                                    SDL_WINDOW_OPENGL);
        m_renderer = m_window ? SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (m_renderer == nullptr)
            return "no SDL renderer";
        SDL_RendererInfo info;
        int outW = 0, outH = 0;
        SDL_GetRendererInfo(m_renderer, &info);
        SDL_GetRendererOutputSize(m_renderer, &outW, &outH);
        if (std::string(info.name) != "opengl")
            return std::string("SDL chose the ") + info.name + " driver";
        std::string why = comparable(m_window, unsigned(outW), unsigned(outH));
        if (!why.empty())
            return why;
        for (int t = 0; t < TEXTURES; ++t) {
            SDL_Texture* tex = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                                 TEXTURE_SIZE, TEXTURE_SIZE);
            std::vector<uint32_t> argb = texturePixels(t);
            SDL_UpdateTexture(tex, nullptr, argb.data(), TEXTURE_SIZE * 4);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
            m_textures.push_back(tex);
        }
        return std::string();
    }

    // One whole frame, finished.
    void frame(float frameAngle)
    {
        const float h = m_size / 2.0f;
        const float cx[4] = {-h, h, -h, h}, cy[4] = {-h, -h, h, h};
        const float u[4] = {0, 1, 0, 1}, v[4] = {0, 0, 1, 1};
        const int indices[6] = {0, 2, 1, 1, 2, 3};
        SDL_Vertex vertices[4];
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        for (int i = 0; i < SPRITES; ++i) {
            const Placement& p = m_where[i];
            float c = std::cos(p.angle + frameAngle), s = std::sin(p.angle + frameAngle);
            for (int k = 0; k < 4; ++k) {
                vertices[k].position.x = cx[k] * c - cy[k] * s + p.x;
                vertices[k].position.y = cx[k] * s + cy[k] * c + p.y;
                vertices[k].color = SDL_Color{255, 255, 255, 255};
                vertices[k].tex_coord.x = u[k];
                vertices[k].tex_coord.y = v[k];
            }
            SDL_RenderGeometry(m_renderer, m_textures[p.texture], vertices, 4, indices, 6);
        }
        SDL_RenderPresent(m_renderer);
        glFinish();  // SDL's context is current after the present
    }

private:
    int m_size;
    bool m_batched;
    std::vector<Placement> m_where;
    bool m_video = false;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::vector<SDL_Texture*> m_textures;
};

void BM_GL(benchmark::State& state)
{
    Renderer r(true, int(state.range(0)));
    if (!openOrSkip(r, state))
        return;
    Clock::time_point submitted;
    r.graphics->addFrameCallback(0, noteSubmitted, &submitted);
    std::vector<Matrix3> transforms;
    float frameAngle = 0.0f;
    double submitMs = 0.0, waitMs = 0.0;
    auto frame = [&] {
        Clock::time_point start = Clock::now();
        makeTransforms(r.where, frameAngle, transforms);
        r.frame(transforms);
        glFinish();  // the frame is done when the GPU is
        Clock::time_point done = Clock::now();
        submitMs += msSince(start, submitted);
        waitMs += msSince(submitted, done);
        frameAngle += 0.01f;
    };
    for (int i = 0; i < WARM_UP_FRAMES; ++i)
        frame();
    submitMs = waitMs = 0.0;
    for (auto _ : state)
        frame();
    r.graphics->removeFrameCallback(0, noteSubmitted, &submitted);
    state.SetItemsProcessed(state.iterations() * SPRITES);
    state.counters["batches"] = double(r.graphics->getLastFrameStats().batches);
    state.counters["submit_ms"] = benchmark::Counter(submitMs, benchmark::Counter::kAvgIterations);
    state.counters["wait_ms"] = benchmark::Counter(waitMs, benchmark::Counter::kAvgIterations);
}

void BM_SDL(benchmark::State& state)
{
    SdlScene scene(int(state.range(0)), state.range(1) != 0);
    const std::string why = scene.open();
    if (!why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    float frameAngle = 0.0f;
    runFrames(state, [&] {
        scene.frame(frameAngle);
        frameAngle += 0.01f;
    });
}

const std::vector<int64_t> SIZES = {1, 8, 32, 128};

void cpuSizes(benchmark::internal::Benchmark* b)
{
    for (int64_t size : SIZES)
        b->Arg(size);
    b->ArgName("px")->MinTime(CPU_MIN_TIME)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Floor)->Apply(cpuSizes);
BENCHMARK(BM_Batcher)->Apply(cpuSizes);
BENCHMARK(BM_NullFrame)->Apply(cpuSizes);

// One benchmark at one size: time per iteration in ms and its counters.
struct Figure
{
    double ms = 0.0;
    std::map<std::string, double> counters;
    bool median = false;

    double counter(const char* name) const
    {
        auto it = counters.find(name);
        return it == counters.end() ? 0.0 : it->second;
    }
};

// Keeps each run's figure (the median of repetitions when there are
// several) for the table.
class TableReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, std::map<int, Figure>> figures;  // by benchmark and size

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            std::string family = run.run_name.function_name;
            int size = 0, batched = -1;
            std::sscanf(run.run_name.args.c_str(), "px:%d/batched:%d", &size, &batched);
            if (batched >= 0)
                family += batched ? "/batched" : "/unbatched";
            Figure& f = figures[family][size];
            if (f.median && !median)
                continue;
            // Times come in the run's unit, per iteration.
            const double toMs = 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            f.ms = (run.run_name.time_type == "real_time" ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime()) * toMs;
            for (const auto& c : run.counters)
                f.counters[c.first] = double(c.second);
            f.median = median;
        }
    }

    const Figure* find(const std::string& family, int size) const
    {
        auto it = figures.find(family);
        if (it == figures.end())
            return nullptr;
        auto jt = it->second.find(size);
        return jt == it->second.end() ? nullptr : &jt->second;
    }
};

std::string loadText()
{
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) != 3)
        return "unknown";
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %.1f %.1f", load[0], load[1], load[2]);
    return text;
}

void printTable(const TableReporter& r, const std::string& loadBefore)
{
    const double nsPerSprite = 1e6 / SPRITES;  // ms per frame -> ns per sprite
    std::printf("\n%d sprites per frame from %d textures, %d x %d. Load average (1, 5, 15 min) on %ld CPUs: %s before, "
                "%s after.\n",
                SPRITES, TEXTURES, WIDTH, HEIGHT, sysconf(_SC_NPROCESSORS_ONLN), loadBefore.c_str(), loadText().c_str());
    std::printf("%5s | %7s %8s %10s | %27s | %8s %10s | %8s %10s\n", "size", "floor", "batcher", "null frame",
                "GL frame (submit + wait)", "SDL", "SDL", "GL/SDL", "GL/SDL");
    std::printf("%5s | %27s | %27s | %8s %10s | %8s %10s\n", "px", "ns per sprite", "ms", "batched", "unbatched",
                "batched", "unbatched");
    auto text = [](const char* format, double value) {
        char out[64];
        std::snprintf(out, sizeof out, format, value);
        return std::string(out);
    };
    for (int64_t size : SIZES) {
        const int s = int(size);
        auto perSprite = [&](const char* family) {
            const Figure* f = r.find(family, s);
            return f ? text("%.1f", f->ms * nsPerSprite) : std::string("-");
        };
        std::string glText = "-", sdlOn = "-", sdlOff = "-", ratioOn = "-", ratioOff = "-";
        const Figure* gl = r.find("BM_GL", s);
        const Figure* on = r.find("BM_SDL/batched", s);
        const Figure* off = r.find("BM_SDL/unbatched", s);
        if (gl)
            glText = text("%.2f", gl->ms) + " (" + text("%.2f", gl->counter("submit_ms")) + " + " +
                     text("%.2f", gl->counter("wait_ms")) + ")";
        if (on)
            sdlOn = text("%.2f", on->ms);
        if (off)
            sdlOff = text("%.2f", off->ms);
        if (gl && on)
            ratioOn = text("%.2f", gl->ms / on->ms);
        if (gl && off)
            ratioOff = text("%.2f", gl->ms / off->ms);
        std::printf("%5d | %7s %8s %10s | %27s | %8s %10s | %8s %10s\n", s, perSprite("BM_Floor").c_str(),
                    perSprite("BM_Batcher").c_str(), perSprite("BM_NullFrame").c_str(), glText.c_str(), sdlOn.c_str(),
                    sdlOff.c_str(), ratioOn.c_str(), ratioOff.c_str());
    }

    // The aims: the worst size counts for the CPU figures.
    auto worst = [&](const char* family) {
        double w = -1.0;
        for (int64_t size : SIZES)
            if (const Figure* f = r.find(family, int(size)))
                w = std::max(w, f->ms * nsPerSprite);
        return w;
    };
    auto verdict = [](bool ok) { return ok ? "reached" : "not reached"; };
    std::printf("\nAims:\n");
    const double batcher = worst("BM_Batcher"), null = worst("BM_NullFrame");
    if (batcher >= 0)
        std::printf("  batcher CPU at most 15 ns per sprite: %.1f ns at the worst size, %s\n", batcher,
                    verdict(batcher <= 15.0));
    if (null >= 0)
        std::printf("  null-device frame at most 30 ns per sprite: %.1f ns at the worst size, %s\n", null,
                    verdict(null <= 30.0));
    // Where submitting decides (small sprites) ours must be twice as fast;
    // where the rasterizer's fill decides it must never be slower.
    for (int64_t size : SIZES) {
        const int s = int(size);
        const Figure* gl = r.find("BM_GL", s);
        const Figure* sdl = r.find("BM_SDL/batched", s);
        if (gl && sdl) {
            const double ratio = gl->ms / sdl->ms, aim = s <= 8 ? 0.5 : 1.0;
            std::printf("  GL frame at most %.1f of batched SDL2's at %d px: %.2f, %s\n", aim, s, ratio,
                        verdict(ratio <= aim));
        }
    }
}
} // namespace

// Like BENCHMARK_MAIN(), plus the table at the end.
int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Platform::setThrowMode(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Every window of the run gets the framebuffer our device asks for (no
    // depth or stencil buffer): video stays up so the attributes hold.
    const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (video) {
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    }
    // Per size: ours, then SDL2 batched and unbatched.
    for (int64_t size : SIZES) {
        auto gpu = [](benchmark::internal::Benchmark* b) {
            b->MinTime(GPU_MIN_TIME)->UseRealTime()->Unit(benchmark::kMillisecond);
        };
        gpu(benchmark::RegisterBenchmark("BM_GL", BM_GL)->Arg(size)->ArgName("px"));
        for (int64_t batched : {1, 0})
            gpu(benchmark::RegisterBenchmark("BM_SDL", BM_SDL)->Args({size, batched})->ArgNames({"px", "batched"}));
    }
    const std::string loadBefore = loadText();
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printTable(reporter, loadBefore);
    if (video)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
}
