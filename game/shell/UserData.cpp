#include "shell/UserData.h"

#include "core/Convert.h"
#include "shell/ByteStream.h"
#include "shell/GameLog.h"
#include "shell/Prefs.h"

#include <algorithm>
#include <limits>

cUserData::cUserData() = default;

cUserData::~cUserData() = default;

void cUserData::load()
{
    cPrefs* prefs = cPrefs::getInstance();
    if (prefs == nullptr || !prefs->hasKey(CHUNK_KEY)) {
        for (int m = 0; m < MODE_COUNT; ++m)
            cutscene[m] = level[m] = bestLevel[m] = 1;
        return;
    }
    sByteStream in;
    in.bytes.resize(prefs->getSize(CHUNK_KEY));
    in.bytes.resize(prefs->get(CHUNK_KEY, in.bytes.data(), in.size()));

    uint32_t magic = 0;
    in.readValue(magic);
    if (magic != MAGIC) {
        GameLog::write(LOG_ERROR, u"GUD data : header error");
        return;
    }
    for (int m = 0; m < MODE_COUNT; ++m)
        cutscene[m] = level[m] = bestLevel[m] = 1;
    for (int m = 0; m < MODE_COUNT; ++m) {
        in.readValue(cutscene[m]);
        in.readValue(level[m]);
        in.readValue(bestLevel[m]);
    }
    int32_t end = 0;
    if (!in.readWhole(end) || end != 0)
        GameLog::write(LOG_ERROR, u"GUD data : end data error");
    repair();
}

void cUserData::setLevelCounts(int campaign, int freeplay)
{
    m_levelCount[MODE_CAMPAIGN] = campaign;
    m_levelCount[MODE_FREE_PLAY] = freeplay;
    if (m_unchecked)
        repair();
}

void cUserData::repair()
{
    m_unchecked = false;
    for (int m = 0; m < MODE_COUNT; ++m) {
        if (m_levelCount[m] <= 0)
            m_unchecked = true;
        const int last = m_levelCount[m] > 0 ? m_levelCount[m] : std::numeric_limits<int>::max();
        const int best = std::clamp(bestLevel[m], 1, last);
        const int current = std::clamp(level[m], 1, best);
        if (best == bestLevel[m] && current == level[m])
            continue;
        GameLog::write(LOG_WARNING, u"GUD data : mode " + Utils::toWString(m) + u" level " +
                                        Utils::toWString(level[m]) + u" and best level " +
                                        Utils::toWString(bestLevel[m]) + u" repaired to " + Utils::toWString(current) +
                                        u" and " + Utils::toWString(best));
        level[m] = current;
        bestLevel[m] = best;
    }
}

void cUserData::save()
{
    cPrefs* prefs = cPrefs::getInstance();
    if (prefs == nullptr)
        return;
    sByteStream out;
    out.writeValue(MAGIC);
    for (int m = 0; m < MODE_COUNT; ++m) {
        out.writeValue(int32_t(cutscene[m]));
        out.writeValue(int32_t(level[m]));
        out.writeValue(int32_t(bestLevel[m]));
    }
    out.writeValue(int32_t(0));
    prefs->set(CHUNK_KEY, out.data(), out.size());
}

void cUserData::setLevel(int value)
{
    const int m = modeColumn();
    level[m] = value;
    bestLevel[m] = std::max(bestLevel[m], value);
}
