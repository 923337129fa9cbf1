#pragma once

#include "shell/TypeNames.h"
#include "world/TerrainObject.h"

#include <set>

namespace UI
{
class cPicture;
}

// A picture on the terrain that marks where the tutorial wants something:
// the outline of a place for a bag or a drinking bowl, or a green soil cell.
// A terrain object of the highlight kind (32), so the hover test never asks
// the tutorial about it; it is pinned to the terrain panel, starts hidden
// and active, and is shown and moved by the tutorial manager.
class cGMTerrainObjectHL : public iGMTerrainObject
{
public:
    explicit cGMTerrainObjectHL(cComponent* parent);
    ~cGMTerrainObjectHL() override;

    // The object's keys, then the picture from the same section (depth 0,
    // shown, pinned).
    void loadUIni(iUIni* ini, const WString& section) override;
    void setDeep(float deep) override;
    int32_t getKind() const override { return OBJECT_KIND_HIGHLIGHT; }
    // Nothing: a highlight has no debug drawing of its own.
    void drawDebug() override {}

    UI::cPicture* getPicture() const { return m_picture; }

    // Highlights not yet deleted (their owner may have outlived the terrain
    // that deleted them with its children).
    static bool isAlive(const cGMTerrainObjectHL* highlight) { return ms_live.count(highlight) != 0; }

private:
    UI::cPicture* m_picture = nullptr;
    static std::set<const cGMTerrainObjectHL*> ms_live;
};

// The green soil cells of the planting lessons; a highlight like the others.
class SoilHL : public cGMTerrainObjectHL
{
public:
    explicit SoilHL(cComponent* parent) : cGMTerrainObjectHL(parent) {}
};
