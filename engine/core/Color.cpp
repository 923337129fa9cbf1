#include "core/Color.h"

#include "platform/RenderDevice.h"

#include <cstddef>

// The colour is handed to the render device in place, so both records must
// be four consecutive floats in the order r, g, b, a.
static_assert(sizeof(Color) == sizeof(sRDColor));
static_assert(offsetof(sRDColor, r) == 0 && offsetof(sRDColor, g) == 4 && offsetof(sRDColor, b) == 8 &&
              offsetof(sRDColor, a) == 12);

Color::Color(const sRDColor& c) : r(c.r), g(c.g), b(c.b), a(c.a) {}

Color::operator sRDColor&() { return *reinterpret_cast<sRDColor*>(this); }
Color::operator const sRDColor&() const { return *reinterpret_cast<const sRDColor*>(this); }
