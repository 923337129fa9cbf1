#include "shell/UserData.h"

#include "shell/ByteStream.h"
#include "shell/GameLog.h"
#include "shell/Prefs.h"

#include <algorithm>

cUserData::cUserData() = default;

cUserData::~cUserData() = default;

void cUserData::load()
{
    cPrefs* prefs = cPrefs::getInstance();
    if (prefs == nullptr || !prefs->hasKey(CHUNK_KEY)) {
        for (int m = 0; m < 2; ++m)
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
    for (int m = 0; m < 2; ++m)
        cutscene[m] = level[m] = bestLevel[m] = 1;
    for (int m = 0; m < 2; ++m) {
        in.readValue(cutscene[m]);
        in.readValue(level[m]);
        in.readValue(bestLevel[m]);
    }
    int32_t end = 0;
    if (!in.readWhole(end) || end != 0)
        GameLog::write(LOG_ERROR, u"GUD data : end data error");
}

void cUserData::save()
{
    cPrefs* prefs = cPrefs::getInstance();
    if (prefs == nullptr)
        return;
    sByteStream out;
    out.writeValue(MAGIC);
    for (int m = 0; m < 2; ++m) {
        out.writeValue(int32_t(cutscene[m]));
        out.writeValue(int32_t(level[m]));
        out.writeValue(int32_t(bestLevel[m]));
    }
    out.writeValue(int32_t(0));
    prefs->set(CHUNK_KEY, out.data(), out.size());
}

void cUserData::setLevel(int value)
{
    const int m = mode == 1 ? 1 : 0;
    level[m] = value;
    bestLevel[m] = std::max(bestLevel[m], value);
}
