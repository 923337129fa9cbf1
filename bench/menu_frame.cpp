// What one frame of the standing main menu asks of the renderer: the real
// program on the null back ends (a player made, no logos) is run to its
// main menu, then frames of 16 ms are drawn and the null device's records
// counted per frame: draw calls, vertices, triangles, texture binds, render
// and stage state changes, clears, and the pixels the draws fill (triangle
// areas clipped to the screen), also as full-screen passes, and how many of
// them are blended (reading the target costs a software rasterizer most). These are the
// figures the cost on a software rasterizer follows; the time itself is
// measured on the real window by bench/game_start_and_idle.sh.
//
//   build/bench_menu_frame [frames]    (120 by default)
//   build/bench_menu_frame [frames] trophies   (the trophy room open over it)
//   build/bench_menu_frame [frames] [trophies] kept
//       on a device that keeps its picture from frame to frame, as the GL
//       window does where a swap leaves the back buffer alone: only what
//       changed is drawn (pixels are counted inside each draw's clip)
//
// Reads the build's Data folder beside the program (build the target "data"
// first); the player's files go to a temporary home that is removed after.

#include "app/Logic.h"
#include "app/TallowKiln.h"
#include "core/Convert.h"
#include "core/Settings.h"
#include "frontend/MenuLoop.h"
#include "frontend/TrophyScreen.h"
#include "platform/AudioDevice.h"
#include "platform/Clock.h"
#include "platform/Debugger.h"
#include "platform/MessageBox.h"
#include "platform/NullRenderDevice.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "level/GeneralLoop.h"
#include "shell/Prefs.h"
#include "shell/ProgramIcon.h"
#include "progression/TutorialManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

struct Counts
{
    double draws = 0, vertices = 0, triangles = 0, textureBinds = 0, stateChanges = 0, clears = 0, pixels = 0;
    double blendedPixels = 0;
};

// A row vector (x, y, z, w) through a row-major matrix.
void transform(const sRDMatrix& m, float v[4])
{
    float out[4];
    for (int c = 0; c < 4; ++c)
        out[c] = v[0] * m.m[0][c] + v[1] * m.m[1][c] + v[2] * m.m[2][c] + v[3] * m.m[3][c];
    std::memcpy(v, out, sizeof out);
}

// Area of a triangle after clipping it to the screen rectangle (Sutherland-
// Hodgman against the four edges).
double clippedArea(const float (*p)[2], float w, float h)
{
    float poly[16][2], next[16][2];
    int n = 3;
    for (int i = 0; i < 3; ++i) {
        poly[i][0] = p[i][0];
        poly[i][1] = p[i][1];
    }
    for (int edge = 0; edge < 4 && n > 0; ++edge) {
        auto inside = [&](const float* v) {
            switch (edge) {
            case 0: return v[0] >= 0;
            case 1: return v[0] <= w;
            case 2: return v[1] >= 0;
            default: return v[1] <= h;
            }
        };
        auto cut = [&](const float* a, const float* b, float* out) {
            const int axis = edge < 2 ? 0 : 1;
            const float bound = edge == 0 || edge == 2 ? 0 : (edge == 1 ? w : h);
            const float t = (bound - a[axis]) / (b[axis] - a[axis]);
            out[0] = a[0] + t * (b[0] - a[0]);
            out[1] = a[1] + t * (b[1] - a[1]);
        };
        int m = 0;
        for (int i = 0; i < n && m < 14; ++i) {
            const float* a = poly[i];
            const float* b = poly[(i + 1) % n];
            if (inside(a)) {
                next[m][0] = a[0];
                next[m][1] = a[1];
                ++m;
                if (!inside(b))
                    cut(a, b, next[m++]);
            } else if (inside(b)) {
                cut(a, b, next[m++]);
            }
        }
        n = m;
        std::copy(&next[0][0], &next[0][0] + 2 * n, &poly[0][0]);
    }
    double area = 0;
    for (int i = 0; i < n; ++i)
        area += double(poly[i][0]) * poly[(i + 1) % n][1] - double(poly[(i + 1) % n][0]) * poly[i][1];
    return std::fabs(area) * 0.5;
}

// Pixels a recorded draw fills (triangle lists and strips of fixed-function
// vertices; others count none).
double pixelsOf(const sRecordedDraw& d, float w, float h)
{
    if ((d.call.type != PT_TRIANGLELIST && d.call.type != PT_TRIANGLESTRIP) || (d.state.vertexShader & 1))
        return 0;
    const sFVFLayout layout = sFVFLayout::of(d.state.vertexShader);
    auto screen = [&](uint32_t stream, float out[2]) {
        const size_t at = size_t(stream - d.firstVertex) * d.stride + size_t(layout.position);
        if (at + 12 > d.vertices.size())
            return false;
        float c[4] = {0, 0, 0, 1};
        std::memcpy(c, d.vertices.data() + at, 3 * sizeof(float));
        if (layout.pretransformed) {
            out[0] = c[0];
            out[1] = c[1];
            return true;
        }
        for (const sRDMatrix* m : {&d.state.world, &d.state.view, &d.state.projection})
            transform(*m, c);
        if (c[3] == 0)
            return false;
        out[0] = (c[0] / c[3] * 0.5f + 0.5f) * w;
        out[1] = (0.5f - c[1] / c[3] * 0.5f) * h;
        return true;
    };
    const bool indexed = d.call.kind == sDrawCall::INDEXED;
    const uint32_t count = d.call.vertexCountUsed;
    auto streamOf = [&](uint32_t k) {
        return indexed ? d.state.baseVertexIndex + d.indices.at(k) : d.firstVertex + k;
    };
    double pixels = 0;
    const uint32_t step = d.call.type == PT_TRIANGLELIST ? 3 : 1;
    // A clipped draw fills only its clip: the triangle is moved so the clip
    // starts at 0, 0 and cut to its size.
    const float cx = d.state.clipped ? float(d.state.clip.x1) : 0.0f, cy = d.state.clipped ? float(d.state.clip.y1) : 0.0f;
    const float cw = d.state.clipped ? float(d.state.clip.x2 - d.state.clip.x1) : w;
    const float ch = d.state.clipped ? float(d.state.clip.y2 - d.state.clip.y1) : h;
    for (uint32_t k = 0; k + 2 < count; k += step) {
        float p[3][2];
        if (screen(streamOf(k), p[0]) && screen(streamOf(k + 1), p[1]) && screen(streamOf(k + 2), p[2])) {
            for (auto& v : p) {
                v[0] -= cx;
                v[1] -= cy;
            }
            pixels += clippedArea(p, cw, ch);
        }
    }
    return pixels;
}

Counts countFrame(const cNullRenderDevice& device, float w, float h)
{
    Counts c;
    c.draws = double(device.draws().size());
    for (const sRecordedDraw& d : device.draws()) {
        c.vertices += d.call.vertexCountUsed;
        c.triangles += d.call.primitiveCount;
        const double pixels = pixelsOf(d, w, h);
        c.pixels += pixels;
        if (d.state.renderStates[RS_ALPHABLENDENABLE])
            c.blendedPixels += pixels;
    }
    c.textureBinds = double(device.countCalls("setTexture"));
    c.stateChanges = double(device.countCalls("setRenderState") + device.countCalls("setTextureStageState"));
    c.clears = double(device.countCalls("clear"));
    return c;
}
} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 120;
    bool trophies = false, kept = false;
    for (int i = 2; i < argc; ++i) {
        trophies = trophies || std::strcmp(argv[i], "trophies") == 0;
        kept = kept || std::strcmp(argv[i], "kept") == 0;
    }
    Platform::setThrowMode(true);
    Platform::setMessageBoxesRecorded(true);
    Platform::selectWindowBackend(Platform::WindowBackend::Null);
    Platform::selectAudioBackend(Platform::AudioBackend::Null);

    const fs::path home = fs::temp_directory_path() / ("palmstead-menu-frame-" + std::to_string(::getpid()));
    fs::create_directories(home / "data");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    uint32_t now = 5000;
    Platform::setClockSource([&] { return now; });
    Platform::setSleepHook([&](uint32_t ms) { now += ms; });

    int status = 0;
    {
        auto* engine = new cTallowKiln(u"Data", const_cast<sProgramResources*>(&programResources()), nullptr);
        iSettings::getInstance()->set(u"Game", u"show_logo", u"0");
        auto* loop = new cGeneralLoop("");
        engine->setWndProcCallback(&cGeneralLoop::wndProcHook);
        loop->getPrefs()->currentUser = loop->getPrefs()->addUser(u"Ann");
        loop->getPrefs()->set(cGMTutorialManager::KEY_SKIPPED, WString(u"1"));
        auto step = [&] {
            now += 16;
            iLogic::getInstance()->process();
        };
        auto* device = dynamic_cast<cNullRenderDevice*>(iGraphics::getInstance()->getDevice());
        int waited = 0;
        while (waited < 3000 && (loop->isSwitching() || loop->getPhase() != cGeneralLoop::MENU || loop->getCurrentLoop() == nullptr)) {
            step();
            device->clearRecords();
            ++waited;
        }
        if (device == nullptr || waited == 3000) {
            std::fprintf(stderr, "the main menu did not come\n");
            status = 1;
        } else {
            device->setKeepsPictures(kept);
            if (trophies) {
                if (auto* menu = dynamic_cast<cMenuLoop*>(loop->getCurrentLoop()))
                    menu->getTrophyScreen()->appear(false);
            }
            // Let the menu's entrance settle before counting.
            for (int i = 0; i < 120; ++i) {
                step();
                device->clearRecords();
            }
            const float w = float(iGraphics::getInstance()->getDeviceWidth());
            const float h = float(iGraphics::getInstance()->getDeviceHeight());
            Counts sum;
            const unsigned unchangedBefore = device->unchangedPresentCount();
            for (int i = 0; i < frames; ++i) {
                step();
                const Counts c = countFrame(*device, w, h);
                sum.draws += c.draws;
                sum.vertices += c.vertices;
                sum.triangles += c.triangles;
                sum.textureBinds += c.textureBinds;
                sum.stateChanges += c.stateChanges;
                sum.clears += c.clears;
                sum.pixels += c.pixels;
                sum.blendedPixels += c.blendedPixels;
                device->clearRecords();
            }
            const double n = frames;
            std::printf("%s%s, %.0f x %.0f, per frame (mean of %d):\n", trophies ? "trophy room" : "main menu",
                        kept ? " (picture kept)" : "", w, h, frames);
            std::printf("  draw calls      %8.1f\n", sum.draws / n);
            std::printf("  vertices        %8.1f\n", sum.vertices / n);
            std::printf("  triangles       %8.1f\n", sum.triangles / n);
            std::printf("  texture binds   %8.1f\n", sum.textureBinds / n);
            std::printf("  state changes   %8.1f\n", sum.stateChanges / n);
            std::printf("  clears          %8.1f\n", sum.clears / n);
            std::printf("  pixels filled   %8.0f (%.2f full screens, the clear not counted)\n", sum.pixels / n,
                        sum.pixels / n / (double(w) * h));
            std::printf("  of them blended %8.0f (%.2f full screens)\n", sum.blendedPixels / n,
                        sum.blendedPixels / n / (double(w) * h));
            if (kept)
                std::printf("  shown again     %8u of %d frames (nothing changed: not drawn, not presented)\n",
                            device->unchangedPresentCount() - unchangedBefore, frames);
        }
        delete loop;
        delete engine;
    }
    Platform::setClockSource({});
    Platform::setSleepHook({});
    std::error_code ignored;
    fs::remove_all(home, ignored);
    return status;
}
