/*
 * Small readers for configuration files: one walks numbered sections, the others overwrite a value
 * only when its key holds text, so callers can layer files over defaults.
 */
#include "hud/ConfigFamilies.h"

#include "core/Convert.h"
#include "core/UIni.h"

namespace HudConfig
{
void forEachNumbered(iUIni* ini, const WString& prefix, const std::function<void(const WString& section)>& each)
{
    // Sections 1, 2 and 4 give two calls, as the gap at 3 ends the walk.
    for (int n = 1;; ++n) {
        const WString section = prefix + Utils::toWString(n);
        if (!ini->hasSection(section))
            return;
        each(section);
    }
}

void readText(WString& value, iUIni* ini, const WString& section, const char16_t* key)
{
    const WString text = ini->get(section, key);
    if (!text.empty())
        value = text;
}

void readVector(Vector2& value, iUIni* ini, const WString& section, const char16_t* key)
{
    const WString text = ini->get(section, key);
    if (!text.empty())
        Utils::fromWString(value, text);
}
} // namespace HudConfig
