/*
 * Paints a 32 by 32 RGBA icon in memory and hands it out together with the error report's texts
 * and the cursor table. The pixels and the record pointing at them are built on the first call and
 * kept in function statics, so later calls return the same record. The record holds only a pointer
 * to the pixels, which is why they must live as long as it does.
 */
#include "shell/ProgramIcon.h"

#include "shell/ProgramCursors.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace
{
constexpr int SIZE = 32;

struct Rgba
{
    uint8_t r, g, b, a;
};

std::array<uint8_t, SIZE * SIZE * 4> drawIcon()
{
    std::array<uint8_t, SIZE * SIZE * 4> pixels{};
    auto put = [&](int x, int y, Rgba c) {
        uint8_t* p = &pixels[static_cast<size_t>((y * SIZE + x) * 4)];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    };
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            // Shapes are tested at the pixel's centre, and a later shape overwrites an earlier
            // one.
            const float fx = x + 0.5f, fy = y + 0.5f;
            // Sky, lighter towards the horizon.
            Rgba c{static_cast<uint8_t>(90 + y * 3), static_cast<uint8_t>(160 + y * 2), 235, 255};
            // Sun in the upper right.
            if (std::hypot(fx - 23.0f, fy - 8.0f) < 5.0f)
                c = {255, 214, 64, 255};
            // A green hill across the bottom.
            if (fy > 22.0f + 4.0f * std::cos((fx - 16.0f) / 9.0f) - 4.0f)
                c = {86, 170, 62, 255};
            // The palm: a bending trunk and a crown of leaves.
            const float trunkX = 10.0f + (26.0f - fy) * 0.18f;
            // The trunk leans with height: its middle is at x 10 for fy 26 and 12.7 for fy 11.
            if (fy > 11.0f && fy < 26.0f && std::fabs(fx - trunkX) < 1.3f)
                c = {128, 86, 44, 255};
            const float dx = fx - 12.0f, dy = fy - 10.0f;
            // The absolute sine repeats every 72 degrees, giving five leaves with a reach between
            // 3 and 8 pixels.
            const float leaf = std::fabs(std::sin(std::atan2(dy, dx) * 2.5f));
            if (std::hypot(dx, dy) < 3.0f + 5.0f * leaf && dy < 3.0f)
                c = {40, 128, 48, 255};
            // Rounded corners stay transparent.
            const float cx = std::fabs(fx - 16.0f) - 12.0f, cy = std::fabs(fy - 16.0f) - 12.0f;
            // Pixel (1, 0) gives 2.5 and 3.5, distance 4.3, and is cleared; (2, 0) gives 3.8 and
            // stays.
            if (cx > 0 && cy > 0 && std::hypot(cx, cy) > 4.0f)
                c = {0, 0, 0, 0};
            put(x, y, c);
        }
    }
    return pixels;
}
} // namespace

const sProgramResources& programResources()
{
    static const std::array<uint8_t, SIZE * SIZE * 4> icon = drawIcon();
    static const sProgramResources resources = [] {
        sProgramResources r;
        r.iconRgba = icon.data();
        r.iconWidth = SIZE;
        r.iconHeight = SIZE;
        r.reportTitle = "Error Report";
        r.reportIntro = "An error has occurred.";
        r.reportSave = "Save Report";
        r.reportShowInfo = "Show Additional Info";
        r.reportHideInfo = "Hide Additional Info";
        r.reportClose = "Close";
        r.reportAdditionalInfo = "Additional Information";
        r.reportPleaseWait = "Please Wait...";
        r.cursors = programCursors(r.cursorCount);
        return r;
    }();
    return resources;
}
