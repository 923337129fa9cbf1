#include "world/ColorCurves.h"

#include "resources/BezierFunction.h"
#include "resources/ResourceManager.h"
#include "shell/ConfigCheck.h"
#include "shell/GameLog.h"

#include <cmath>

namespace
{
const char16_t* const CHANNEL_NAMES[cGMColorCurves::CHANNEL_COUNT] = {u"r", u"g", u"b", u"a"};
} // namespace

void cGMColorCurves::load(const WString& curveSet, const WString& prefix, const WString& owner,
                          std::set<WString>& reported)
{
    const bool loaded = Shell::isLoaded(curveSet);
    iResourceManager* resources = iResourceManager::getInstance();
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel) {
        const WString name = prefix.empty() ? WString(CHANNEL_NAMES[channel]) : prefix + u"." + CHANNEL_NAMES[channel];
        m_curves[channel] = loaded && resources != nullptr ? resources->getCurve(curveSet, name) : nullptr;
        if (m_curves[channel] == nullptr && reported.insert(curveSet + u"|" + name).second)
            GameLog::write(LOG_WARNING, owner + u": no curve \"" + name + u"\" in \"" + curveSet +
                                            u"\"; the channel stays constant");
    }
}

Color cGMColorCurves::evaluate(float t, bool* over) const
{
    float values[CHANNEL_COUNT];
    bool allPast = true;
    bool any = false;
    // Alpha first: it is the curve that measures the phase.
    for (int channel : {ALPHA, RED, GREEN, BLUE}) {
        const iBezierFunction* curve = m_curves[channel];
        if (curve == nullptr) {
            values[channel] = channel == ALPHA ? MISSING_ALPHA : MISSING_COLOR;
            continue;
        }
        any = true;
        if (t > curve->getEnd()) {
            values[channel] = curve->getValue(curve->getEnd());
        } else {
            values[channel] = curve->getValue(t);
            allPast = false;
        }
    }
    if (over != nullptr)
        *over = any && allPast;
    // The curves speak in whole steps of 0..255: a curve standing at 255
    // evaluates a hair below it, which would pack to 254 on some frames and
    // 255 on others and change the tint of the whole field between them.
    for (float& value : values)
        value = std::round(value);
    return Color(values[RED] / 255.0f, values[GREEN] / 255.0f, values[BLUE] / 255.0f, values[ALPHA] / 255.0f);
}

float cGMColorCurves::getLength() const
{
    return m_curves[ALPHA] != nullptr ? m_curves[ALPHA]->getEnd() : 0.0f;
}
