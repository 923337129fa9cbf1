/*
 * Turns a sound's place on the terrain into a volume factor and a pan. The constructor reads the
 * two width factors and takes the three curves, setView stores the view of the frame, and place
 * combines both without changing anything. A placement is therefore only as fresh as the last
 * setView.
 */
#include "shell/StereoScheme.h"

#include "core/Convert.h"
#include "core/FileManager.h"
#include "core/Math.h"
#include "core/UIni.h"
#include "render/Graphics.h"
#include "resources/ResourceManager.h"
#include "shell/GameLog.h"

#include <algorithm>
#include <cmath>

namespace
{
// |a / b| as a curve input: a zero divisor puts any distance beyond every
// curve's end, and no input is ever infinite or not a number.
float distanceRatio(float a, float b)
{
    constexpr float FAR = 1.0e6f;
    if (a == 0.0f)
        return 0.0f;
    // The second test also catches a quotient that overflows, so the curves get a finite input
    // from 0 to FAR.
    if (b == 0.0f || !std::isfinite(a / b))
        return FAR;
    return std::min(std::fabs(a / b), FAR);
}
} // namespace

sStereoScheme::sStereoScheme(const WString& who)
{
    iResourceManager* resources = iResourceManager::getInstance();
    iFileManager* files = iFileManager::getInstance();
    if (resources != nullptr && files != nullptr && files->fileExists(CONFIG)) {
        resources->load(CONFIG, 0);
        m_config_held = true;
        const iUIni* ini = resources->getUIni(CONFIG);
        Utils::fromWString(radius, ini->get(u"STEREO_SCHEME", u"radius"));
        Utils::fromWString(panWidth, ini->get(u"STEREO_SCHEME", u"pan_width"));
    } else {
        GameLog::write(LOG_WARNING, who + u": \"" + CONFIG + u"\" is missing; the stereo scheme keeps its defaults");
    }
    volumeX = m_curves.get(CURVES, u"volume_x", who);
    volumeY = m_curves.get(CURVES, u"volume_y", who);
    panX = m_curves.get(CURVES, u"pan_x", who);
}

sStereoScheme::~sStereoScheme()
{
    // A scheme that did not load the file holds no reference, so it must not release one.
    if (m_config_held)
        if (iResourceManager* resources = iResourceManager::getInstance())
            resources->release(CONFIG);
}

void sStereoScheme::setView(float playerVolume, const Vector2& centre, float scale)
{
    volume = playerVolume;
    viewCentre = centre;
    viewScale = scale;
    if (const iGraphics* graphics = iGraphics::getInstance())
        halfWidth = static_cast<float>(graphics->getWidth()) * 0.5f;
}

sStereoScheme::sPlacement sStereoScheme::place(const Vector2& position, float soundRadius) const
{
    sPlacement out;
    // The position (-1, -1) stands for no position: the sound keeps the default factor 1 and pan
    // 0.
    if (position.x == -1.0f && position.y == -1.0f)
        return out;
    // The radius is in screen pixels, the distances in terrain units.
    float r = soundRadius > 0.0f ? soundRadius : halfWidth * radius;
    // A half width of 512, a radius factor of 1 and a scale of 2 give r = 256 terrain units.
    r = viewScale != 0.0f ? r / viewScale : 0.0f;
    const float dx = position.x - viewCentre.x;
    const float dy = position.y - viewCentre.y;
    // The axes are rated apart and multiplied: 50 % on both gives 0.25.
    const float vx = curveValue(volumeX, distanceRatio(dx, r), 100.0f) / 100.0f;
    const float vy = curveValue(volumeY, distanceRatio(dy, r), 100.0f) / 100.0f;
    out.volume = vx * vy;
    // Pan is measured in screen pixels: dx = 128 at scale 2 over 512 x 1 gives 0.25 / 0.5 = 0.5.
    // The ratio has no sign, so the side comes from dx.
    const float across = distanceRatio(viewScale * dx, halfWidth * panWidth);
    out.pan = std::clamp(Math::sign(dx) * curveValue(panX, across, 0.0f) / 100.0f, -1.0f, 1.0f);
    return out;
}
