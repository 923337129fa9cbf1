/*
 * Finds an item's icon by its upper-cased type name, falling back to the NONE section when the
 * name or its picture is empty.
 */
#include "shell/ItemIcons.h"

#include "core/UIni.h"
#include "shell/TypeNames.h"

WString ItemIcons::picture(iUIni* products, int32_t item)
{
    if (products == nullptr)
        return WString();
    WString name = cGMTypeNames::ms_item_types.getName(static_cast<eItemType>(item));
    name.toUpper();
    const WString own = name.empty() ? WString() : products->get(name, u"picture");
    return own.empty() ? products->get(u"NONE", u"picture") : own;
}
