#include "progression/TutorialManager.h"

#include "shell/ByteStream.h"

#include <algorithm>

cGMTutorialManager::cGMTutorialManager(cComponent* parent) : cComponent(parent)
{
}

cGMTutorialManager::~cGMTutorialManager() = default;

void cGMTutorialManager::save(sByteStream& out) const
{
    out.writeValue(static_cast<int32_t>(shownHints.size()));
    for (int32_t code : shownHints)
        out.writeValue(code);
}

void cGMTutorialManager::load(sByteStream& in)
{
    int32_t count = 0;
    in.readValue(count);
    shownHints.clear();
    const int32_t fits = int32_t(in.left() / 4);
    for (int32_t i = 0; i < std::clamp(count, 0, fits); ++i) {
        int32_t code = 0;
        in.readWhole(code);
        shownHints.insert(code);
    }
}
