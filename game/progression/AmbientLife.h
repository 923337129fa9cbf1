#pragma once

// Small pieces shared by the ambient creatures of a level (birds,
// butterflies, dragonflies, fireflies): numbered keys, perch lines, random
// ranges, shadows that shrink and fade with height, and the question whether
// the early night (when thieves come and the small creatures change their
// ways) is running.

#include "core/Vector2.h"
#include "core/Vector3.h"
#include "core/WString.h"

#include <cstdint>
#include <vector>

class iUIni;

namespace UI
{
class cControl;
class cPicture;
struct sAnimation;
} // namespace UI

namespace Ambient
{
// Empties out, then appends the values of prefix + "1", prefix + "2", ...
// of the section up to the first empty one.
void readNumberedValues(const iUIni* file, const WString& section, const WString& prefix, std::vector<WString>& out);
// Three numbers with one separator character between them; parts that do
// not parse stay 0.
Vector3 parseVector3(const WString& text);
// A count of creatures: a whole number of at least 0. Text that does not
// parse, or a negative number, gives 0 (a minus must not wrap into billions).
uint32_t parseCount(const WString& text);

// a + r x (b - a) of the range (x, y).
float uniform(const Vector2& range);

// Scale and alpha of a shadow at f of the height range (f = 0 on the ground,
// 1 at the top): first + (second - first) x f of each range. A height range
// that is not above 0 counts as f = 0.
void applyShadow(UI::cPicture* shadow, float height, float top, const Vector2& scaleRange, const Vector2& alphaRange);
// The shadow factor alone (height / top, 0 when top is not above 0).
float heightFactor(float height, float top);

// The drawing order of a small creature: in front of what stands lower on
// the terrain, a hair to the right in front of the left, raised ones in
// front: y + 1000 + x x 0.001 + height.
float creatureDepth(const Vector2& position, float height);
// Sets that depth on the creature and its body picture's just above the
// shadow (height + 0.1 within the creature); the body may not exist yet.
void applyCreatureDepth(UI::cControl& creature, float height, UI::cPicture* body);

// The night overlay exists and its early night (thief time) is running.
bool isThiefTime();

// One animation on a picture, started at a random point of its length.
void startAtRandom(UI::cPicture* picture, const UI::sAnimation& animation);

// Whether the pictures made on the terrain (creatures, decor: children of
// the terrain panel) still live. A level that deletes its terrain before its
// scenery has deleted them with the terrain; their owners then only forget
// them. Without a terrain at the start they have no parent and their owner
// always deletes them.
class cTerrainWatch
{
public:
    cTerrainWatch();
    bool childrenAlive() const;

private:
    const void* m_terrain;
};

// Writes a warning line to the game log.
void warn(const WString& text);
} // namespace Ambient
