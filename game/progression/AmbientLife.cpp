/*
 * Shared helpers for ambient creatures: reading their settings, drawing random values, and
 * deriving shadow and depth from a creature's height. Missing files, pictures, overlays or logs
 * are tolerated, so callers need no checks of their own. The terrain watch remembers the terrain
 * it was built under and later tells whether that one is still current.
 */
#include "progression/AmbientLife.h"

#include "core/Convert.h"
#include "core/LogManager.h"
#include "core/Math.h"
#include "core/UIni.h"
#include "ui/Animation.h"
#include "ui/Picture.h"
#include "world/Overlay.h"
#include "world/Terrain.h"

namespace Ambient
{
// Numbers start at 1 and reading stops at the first gap: with entries 1, 2 and 4, only two values
// come back.
void readNumberedValues(const iUIni* file, const WString& section, const WString& prefix, std::vector<WString>& out)
{
    out.clear();
    if (file == nullptr)
        return;
    for (uint32_t n = 1;; ++n) {
        WString value = file->get(section, prefix + Utils::toWString(n));
        if (value.empty())
            return;
        out.push_back(std::move(value));
    }
}

Vector3 parseVector3(const WString& text)
{
    Vector3 v(0.0f, 0.0f, 0.0f);
    Utils::fromWString(v, text);
    return v;
}

// Parsed wide, then clamped to what a signed 32-bit integer holds: -5 gives 0, 3000000000 gives
// 2147483647.
uint32_t parseCount(const WString& text)
{
    long long value = 0;
    Utils::fromWString(value, text);
    if (value < 0)
        return 0;
    return value > INT32_MAX ? uint32_t(INT32_MAX) : uint32_t(value);
}

float uniform(const Vector2& range)
{
    return range.x + Math::random() * (range.y - range.x);
}

// Not clamped: a height above top gives more than 1, and applyShadow then runs past the ends of
// its ranges.
float heightFactor(float height, float top)
{
    return top > 0.0f ? height / top : 0.0f;
}

void applyShadow(UI::cPicture* shadow, float height, float top, const Vector2& scaleRange, const Vector2& alphaRange)
{
    if (shadow == nullptr)
        return;
    const float f = heightFactor(height, top);
    shadow->setScale(scaleRange.x + (scaleRange.y - scaleRange.x) * f);
    shadow->setAlpha(alphaRange.x + (alphaRange.y - alphaRange.x) * f);
}

// Position y dominates and x only breaks ties: (200, 300) at height 50 gives 1350.2.
float creatureDepth(const Vector2& position, float height)
{
    return position.y + 1000.0f + position.x * 0.001f + height;
}

void applyCreatureDepth(UI::cControl& creature, float height, UI::cPicture* body)
{
    creature.setDeep(creatureDepth(creature.getPosition(), height));
    if (body != nullptr)
        body->setDeep(height + 0.1f);
}

bool isThiefTime()
{
    const cGMOverlay* overlay = cGMOverlay::getInstance();
    return overlay != nullptr && overlay->isThiefTime();
}

// A random start keeps creatures that share an animation out of step.
void startAtRandom(UI::cPicture* picture, const UI::sAnimation& animation)
{
    if (picture == nullptr)
        return;
    const float start = animation.length > 0.0f ? Math::random(animation.length) : 0.0f;
    picture->setAnimation(animation, UI::AO_POSITION, start, 0);
}

cTerrainWatch::cTerrainWatch() : m_terrain(cGMTerrain::getInstance())
{
}

// The stored pointer is only compared, never dereferenced, so asking after the terrain is gone is
// fine.
bool cTerrainWatch::childrenAlive() const
{
    return m_terrain == nullptr || cGMTerrain::getInstance() == m_terrain;
}

void warn(const WString& text)
{
    iLogManager* logs = iLogManager::getInstance();
    if (logs == nullptr)
        return;
    if (iLog* log = logs->getLog(u"game"))
        log->write(LOG_WARNING, text);
}
} // namespace Ambient
