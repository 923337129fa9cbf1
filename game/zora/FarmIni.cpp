/*
 * Turns configuration text into numbers, flags, pairs and lists, and builds the hidden pictures
 * for item slots. Reads all pass through one text getter, so a null ini acts like an empty value
 * and gives the fallback or an empty list. Scalars start from their fallback, while list pieces
 * fall back to zero.
 */
#include "zora/FarmIni.h"

#include "core/Convert.h"
#include "core/Math.h"
#include "core/UIni.h"
#include "shell/PictureHL.h"
#include "shell/SplitString.h"
#include "ui/Panel.h"

#include <cmath>

namespace FarmIni
{
WString getText(iUIni* ini, const WString& section, const WString& key)
{
    return ini != nullptr ? ini->get(section, key) : WString();
}

float getFloat(iUIni* ini, const WString& section, const WString& key, float fallback)
{
    const WString text = getText(ini, section, key);
    float value = fallback;
    if (!text.empty())
        Utils::fromWString(value, text);
    // A NaN or infinity would spread through later arithmetic, so the fallback replaces it.
    return std::isfinite(value) ? value : fallback;
}

int32_t getInt(iUIni* ini, const WString& section, const WString& key, int32_t fallback)
{
    const WString text = getText(ini, section, key);
    int value = fallback;
    if (!text.empty())
        Utils::fromWString(value, text);
    return value;
}

bool getFlag(iUIni* ini, const WString& section, const WString& key, bool fallback)
{
    // Any nonzero number counts as true, negative ones included.
    return getInt(ini, section, key, fallback ? 1 : 0) != 0;
}

Vector2 getPair(iUIni* ini, const WString& section, const WString& key, const Vector2& fallback)
{
    const WString text = getText(ini, section, key);
    float values[2] = {fallback.x, fallback.y};
    // Both numbers must be read: "2.5" alone gives the whole fallback, not 2.5 beside the
    // fallback's y.
    if (text.empty() || Utils::readFloats(text, values, 2) < 2)
        return fallback;
    if (!std::isfinite(values[0]) || !std::isfinite(values[1]))
        return fallback;
    return Vector2(values[0], values[1]);
}

std::vector<WString> getList(iUIni* ini, const WString& section, const WString& key)
{
    std::vector<WString> out;
    const WString text = getText(ini, section, key);
    if (!text.empty())
        Utils::splitString(out, text, u";");
    return out;
}

std::vector<float> getFloatList(iUIni* ini, const WString& section, const WString& key)
{
    std::vector<float> out;
    for (const WString& piece : getList(ini, section, key)) {
        float value = 0.0f;
        Utils::fromWString(value, piece);
        // A bad piece still takes its place, so indexes keep matching the list's pieces.
        out.push_back(std::isfinite(value) ? value : 0.0f);
    }
    return out;
}

std::vector<Vector2> getPointList(iUIni* ini, const WString& section, const WString& key)
{
    std::vector<Vector2> out;
    for (const WString& piece : getList(ini, section, key)) {
        float values[2] = {0.0f, 0.0f};
        // One bad coordinate zeroes both: "12" gives (0, 0), not (12, 0).
        if (Utils::readFloats(piece, values, 2) < 2 || !std::isfinite(values[0]) || !std::isfinite(values[1]))
            values[0] = values[1] = 0.0f;
        out.emplace_back(values[0], values[1]);
    }
    return out;
}

float randomIn(const Vector2& range)
{
    return range.x + Math::random() * (range.y - range.x);
}

int32_t randomCount(const Vector2& range)
{
    // The random part is cut to a whole number, so for (2, 5) a draw of 0.9 gives 2 + 2 = 4, and 5
    // needs a draw of exactly 1.
    return static_cast<int32_t>(range.x) + static_cast<int32_t>(Math::random() * (range.y - range.x));
}

cPictureHL* makeSlotPicture(UI::cPanel* panel, iUIni* ini, const WString& itemSection, const Vector2& slot,
                            size_t index)
{
    auto* picture = new cPictureHL(panel);
    panel->pinChild(picture, true);
    if (!itemSection.empty())
        picture->loadUIni(ini, itemSection);
    // Set after loading, so the slot overrides a position from the section.
    picture->setPosition(slot);
    // Added to the loaded depth: index 3 shifts it by 0.03.
    picture->setDeep(picture->getDeep() + 0.01f * static_cast<float>(index));
    picture->hide();
    return picture;
}
} // namespace FarmIni
