#pragma once

#include "core/WString.h"

#include <cstdint>

class iUIni;

// The icon that stands for an item kind wherever the interface names one
// (the goal strip, the start panel's goal list, the product arrows): the
// "picture" of the item's section in "Config/Game/products.ini", the
// section named by the item's name in upper case. A kind without a picture
// there shows the NONE section's picture.
namespace ItemIcons
{
inline constexpr const char16_t* FILE = u"Config/Game/products.ini";

// The icon's texture for the item kind, read from the products file; empty
// when neither the item nor NONE names a picture.
WString picture(iUIni* products, int32_t item);
} // namespace ItemIcons
