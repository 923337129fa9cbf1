#pragma once

// STAND-IN for the object classes not built yet (the farmer and helper, the
// farm's buildings, piles, beds, plants, bags, animals, factories, palms,
// shells and stars): the factory makes one of these for every type whose
// class does not exist. Each real class replaces its types' placeholders
// and this file goes once none is left.

#include "shell/TypeNames.h"
#include "world/TerrainObject.h"

#include <cstdint>

namespace UI
{
class cPicture;
}

// A terrain object of the right kind that reads its type's common keys
// (section "COMMON"), shows one picture (the type's section, or "COMMON"
// when the type has none) and saves its position.
class cGMPlaceholderObject : public iGMTerrainObject
{
public:
    // Pinned to the terrain panel (or to the parent panel without a
    // terrain), shown, enabled and running.
    cGMPlaceholderObject(UI::cPanel* parent, eObjectKind kind);
    ~cGMPlaceholderObject() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    int32_t getKind() const override { return m_kind; }

    // Record: the position (two f32).
    void load(sSerializationRecord& record) override;
    void save(sSerializationRecord& record) override;

    UI::cPicture* getPicture() const { return m_picture; }

private:
    eObjectKind m_kind;
    UI::cPicture* m_picture = nullptr;
};
