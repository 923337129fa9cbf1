// Where the lessons' hint lies on the 1024 x 768 screen, from the shipped
// files: clear of the status bar (day, timer, shop button), the rating bar
// and the open shop, and under the level's windows so that a pause panel
// opened during a lesson keeps its title in sight.

#include "core/Convert.h"
#include "core/Poly.h"
#include "world/ShippedData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>

namespace
{
struct HintBox
{
    float left, top, right, bottom;
    bool overlaps(const HintBox& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

constexpr float WIDTH = 1024.0f, HEIGHT = 768.0f;

// The box of the bounds around the point.
HintBox around(const Vector2& at, const WString& bounds)
{
    Poly poly;
    poly.load(bounds);
    HintBox box{at.x, at.y, at.x, at.y};
    for (unsigned i = 0; i < poly.getPointCount(); ++i) {
        box.left = std::min(box.left, at.x + poly[i].x);
        box.right = std::max(box.right, at.x + poly[i].x);
        box.top = std::min(box.top, at.y + poly[i].y);
        box.bottom = std::max(box.bottom, at.y + poly[i].y);
    }
    return box;
}

class TutorialHintPlaceTest : public World::ShippedDataTest
{
protected:
    // A screen-aligned panel's box, from its "COMMON" section.
    HintBox panel(const char16_t* path)
    {
        iUIni* file = ini(path);
        EXPECT_NE(file, nullptr);
        if (file == nullptr)
            return {};
        Vector2 at(0.0f, 0.0f);
        Utils::fromWString(at, file->get(u"COMMON", u"position"));
        const WString hor = file->get(u"COMMON", u"align_hor"), ver = file->get(u"COMMON", u"align_ver");
        at.x += hor == u"CENTER" ? WIDTH / 2 : hor == u"RIGHT" ? WIDTH : 0.0f;
        at.y += ver == u"CENTER" ? HEIGHT / 2 : ver == u"BOTTOM" ? HEIGHT : 0.0f;
        return around(at, file->get(u"COMMON", u"bounds"));
    }
};
} // namespace

TEST_F(TutorialHintPlaceTest, TheHintKeepsTheBarsAndTheShopInSightAndThePointersLieUnderTheWindows)
{
    iUIni* hints = ini(u"Config/Game/Interface/tutorial_hint.ini");
    ASSERT_NE(hints, nullptr);
    const struct
    {
        const char* name;
        HintBox box;
    } clear[] = {{"status bar", panel(u"Config/Game/Interface/gi_panel_status.ini")},
                 {"rating bar", panel(u"Config/Game/Interface/gi_rating_progress.ini")},
                 {"shop", panel(u"Config/Game/Shop/sh_panel_shop.ini")}};
    std::list<WString> sections;
    hints->getSections(sections);
    int steps = 0;
    for (const WString& section : sections) {
        // A step's section names its text after itself.
        if (hints->get(section, u"text") != u"tutorial_" + section)
            continue;
        ++steps;
        Vector2 at(0.0f, 0.0f);
        Utils::fromWString(at, hints->get(section, u"position"));
        const HintBox hint = around(at, hints->get(u"COMMON", u"bounds"));
        EXPECT_TRUE(hint.left >= 0 && hint.top >= 0 && hint.right <= WIDTH && hint.bottom <= HEIGHT)
            << toUTF8(section).c_str();
        for (const auto& other : clear)
            EXPECT_FALSE(hint.overlaps(other.box)) << toUTF8(section).c_str() << " covers the " << other.name;
    }
    EXPECT_GT(steps, 0) << "no step hints read";

    // The hint and the lesson's arrows and rings lie over the shop and
    // under the level's windows (the pause panel, the confirm question).
    float windowsDeep = 0.0f, shopDeep = 0.0f;
    Utils::fromWString(windowsDeep, ini(u"Config/Game/Interface/window_manager.ini")->get(u"COMMON", u"start_deep"));
    Utils::fromWString(shopDeep, ini(u"Config/Game/Shop/sh_panel_shop.ini")->get(u"COMMON", u"deep"));
    for (const char16_t* file : {u"Config/Game/Interface/tutorial_hint.ini", u"Config/Game/Interface/tutorial_arrow.ini",
                                 u"Config/Game/Interface/tutorial_circle.ini"}) {
        float deep = 0.0f;
        ASSERT_NE(ini(file), nullptr);
        Utils::fromWString(deep, ini(file)->get(u"COMMON", u"deep"));
        EXPECT_LT(deep, windowsDeep) << toUTF8(file).c_str();
        EXPECT_GT(deep, shopDeep) << toUTF8(file).c_str();
    }
    // The arrow to a product off the screen is the field's: over the night
    // and its lights, under the whole interface (the goal strip lies
    // lowest), so that it never covers the shop's products.
    float arrowDeep = 0.0f, overlayDeep = 0.0f, stripDeep = 0.0f;
    Utils::fromWString(arrowDeep, ini(u"Config/Game/Interface/product_arrow.ini")->get(u"COMMON", u"deep"));
    Utils::fromWString(overlayDeep, ini(u"Config/Game/Terrain/overlay.ini")->get(u"COMMON", u"deep"));
    Utils::fromWString(stripDeep, ini(u"Config/Game/Interface/gi_panel_task_request.ini")->get(u"COMMON", u"deep"));
    EXPECT_GT(arrowDeep, overlayDeep + 1.0f);
    // Its plate, icon and pointer lie up to 2 in front of it.
    EXPECT_LT(arrowDeep + 2.0f, std::min(stripDeep, shopDeep));
}
