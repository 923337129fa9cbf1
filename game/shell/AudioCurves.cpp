/*
 * Looks up named curves in set files, loading a set on first use and keeping one reference to it
 * until the object is destroyed. get relies on hold for the loading; a missing set or curve ends
 * in a single warning and a null curve, which curveValue turns into the caller's constant.
 */
#include "shell/AudioCurves.h"

#include "core/FileManager.h"
#include "core/Utils.h"
#include "resources/BezierFunction.h"
#include "resources/ResourceManager.h"
#include "shell/GameLog.h"

#include <algorithm>
#include <set>

namespace
{
// What has been reported missing, so that a set loaded again (a reload of
// the music) does not repeat the line.
std::set<WString>& reported()
{
    static std::set<WString> lines;
    return lines;
}

void warnOnce(const WString& text)
{
    // insert reports true only for a text not yet in the set, so a repeat stays silent.
    if (reported().insert(text).second)
        GameLog::write(LOG_WARNING, text);
}
} // namespace

cAudioCurves::~cAudioCurves()
{
    if (iResourceManager* resources = iResourceManager::getInstance())
        for (const WString& set : m_held)
            resources->release(set);
}

bool cAudioCurves::hold(const WString& set, const WString& who)
{
    WString key = set;
    Utils::formatPath(key);
    // Paths are compared in formatted form, so a set already held takes no second reference and
    // the destructor's single release stays balanced.
    if (std::find(m_held.begin(), m_held.end(), key) != m_held.end())
        return true;
    iResourceManager* resources = iResourceManager::getInstance();
    iFileManager* files = iFileManager::getInstance();
    // A failure leaves no entry in m_held, so a later call looks for the file again.
    if (resources == nullptr || files == nullptr || !files->fileExists(set)) {
        warnOnce(who + u": curve set \"" + set + u"\" is missing; its curves are read as constants");
        return false;
    }
    resources->load(set, 0);
    m_held.push_back(key);
    return true;
}

iBezierFunction* cAudioCurves::get(const WString& set, const WString& name, const WString& who)
{
    if (set.empty()) {
        warnOnce(who + u": no curve set for \"" + name + u"\"; it is read as a constant");
        return nullptr;
    }
    if (!hold(set, who))
        return nullptr;
    iBezierFunction* curve = iResourceManager::getInstance()->getCurve(set, name);
    if (curve == nullptr)
        warnOnce(who + u": curve \"" + name + u"\" is missing in \"" + set + u"\"; it is read as a constant");
    return curve;
}

float curveValue(const iBezierFunction* curve, float x, float constant)
{
    return curve != nullptr ? curve->getValue(x) : constant;
}
