/*
 * Works out where a hint cloud must sit so that its tail tip meets an edge of the hovered area.
 * load reads the tail's offset, and aim scales it, lists four placements, orders them and takes
 * the first that fits the bounds. It passes the choice to turn, which flips the picture and text
 * offsets, but it only returns the centre, so the caller has to move the cloud. The turn flags
 * persist between calls because each flip is relative to the last one.
 */
#include "hud/CloudTail.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "ui/Button.h"
#include "ui/Picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

void cCloudTail::load(iUIni* ini, const WString& section)
{
    m_tail = Vector2(0.0f, 0.0f);
    if (ini != nullptr)
        Utils::fromWString(m_tail, ini->get(section, u"tail"));
}

Vector2 cCloudTail::aim(UI::iButton* cloud, const Rect& area, const std::optional<Rect>& bounds,
                        std::optional<float> middle)
{
    if (cloud == nullptr)
        return Vector2((area.leftTop.x + area.rightBottom.x) * 0.5f, area.leftTop.y);
    const Vector2 scale = cloud->getScale();
    // The absolute scale keeps the tail's own direction, so a negative scale can't flip it; only
    // the ways below do that.
    const Vector2 tail(m_tail.x * std::fabs(scale.x), m_tail.y * std::fabs(scale.y));
    auto* button = dynamic_cast<UI::cButton*>(cloud);
    const Vector2 size = button != nullptr ? button->getPicture()->getSpriteSize() : cloud->getSize();
    const Vector2 half(std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f);
    const float areaMiddle = (area.leftTop.x + area.rightBottom.x) * 0.5f;

    struct sWay
    {
        bool mirrored;
        bool upsideDown;
        Vector2 center;
    };
    // Each centre is the tip minus the turned tail. With an area from x 100 to 200, top 50, bottom
    // 90 and a tail of (-30, 40), the tip is (150, 50) and the centre (180, 10); mirrored gives
    // (120, 10), upside down (180, 130).
    std::vector<sWay> ways;
    for (bool upsideDown : {false, true})
        for (bool mirrored : {false, true}) {
            const Vector2 tip(areaMiddle, upsideDown ? area.rightBottom.y : area.leftTop.y);
            const Vector2 turned(mirrored ? -tail.x : tail.x, upsideDown ? -tail.y : tail.y);
            ways.push_back({mirrored, upsideDown, tip - turned});
        }
    // Above the area before under it, then (with a middle) leaning towards it.
    if (middle)
        std::stable_sort(ways.begin(), ways.end(), [m = *middle](const sWay& a, const sWay& b) {
            if (a.upsideDown != b.upsideDown)
                return !a.upsideDown;
            return std::fabs(a.center.x - m) < std::fabs(b.center.x - m);
        });
    auto fits = [&](const sWay& way) {
        const Rect& inside = *bounds;
        return way.center.x - half.x >= inside.leftTop.x && way.center.x + half.x <= inside.rightBottom.x &&
               way.center.y - half.y >= inside.leftTop.y && way.center.y + half.y <= inside.rightBottom.y;
    };
    // Without bounds the search is skipped, so fits never reads an empty optional. The fallback is
    // the first way, above the area, and with a middle the one whose centre lies nearer to it.
    const auto chosen = bounds ? std::find_if(ways.begin(), ways.end(), fits) : ways.end();
    const sWay& way = chosen != ways.end() ? *chosen : ways.front();
    turn(cloud, way.mirrored, way.upsideDown);
    return way.center;
}

void cCloudTail::turn(UI::iButton* cloud, bool mirrored, bool upsideDown)
{
    auto* button = dynamic_cast<UI::cButton*>(cloud);
    if (button == nullptr)
        return;
    button->getPicture()->setTransformFlag(UI::cControl::TF_MIRROR_Y, mirrored);
    button->getPicture()->setTransformFlag(UI::cControl::TF_MIRROR_X, upsideDown);
    // The button hands back offsets that are already flipped, so a sign changes only when the turn
    // differs from the last one. Aiming twice the same way therefore leaves the text where it is.
    const float flipX = mirrored != m_mirrored ? -1.0f : 1.0f;
    const float flipY = upsideDown != m_upside_down ? -1.0f : 1.0f;
    for (UI::iButton::eBtnState state :
         {UI::iButton::BS_NORMAL, UI::iButton::BS_HOVER, UI::iButton::BS_PRESSED, UI::iButton::BS_DISABLED}) {
        const Vector2 offset = button->getTextOffset(state);
        button->setTextOffset(Vector2(offset.x * flipX, offset.y * flipY), state);
    }
    m_mirrored = mirrored;
    m_upside_down = upsideDown;
}
