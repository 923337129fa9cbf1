#pragma once

#include "base/Export.h"
#include "core/StaticInitializer.h"
#include "core/WString.h"
#include "core/WTagTable.h"
#include "render/Graphics.h"

class iUIni;

namespace G3D
{
// Fills a scene light from a configuration section.
class TK_API cLightLoader
{
public:
    // "enabled", "type" ("point", "spot" or "directional"), "diffuse",
    // "specular", "ambient", "position", "direction", "range", "falloff",
    // "attenuation0", "attenuation1", "attenuation2", "theta", "phi" (radians).
    // Missing keys keep their values; a type name that is not one of the
    // three also keeps the type, with a warning naming the section.
    static void load(iGraphics::sLight& light, iUIni* ini, const WString& section);

    static const Utils::WTagTable<eLightType>& getTypeNames() { return ms_type_names; }

private:
    static void initStatics();

    static Utils::WTagTable<eLightType> ms_type_names;
    static Utils::StaticInitializer ms_initializer;
};
} // namespace G3D
