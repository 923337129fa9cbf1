#pragma once

#include <cstdint>
#include <vector>

// Where carried items are listed: the items tablet of a worker or a storage.
// The hands tell it which background fits their container and which items to
// show (padded with placeholder kinds for room not yet filled).
class iGMItemsDisplay
{
public:
    enum eBackground : int32_t
    {
        // The tablet's "back_common", "back_crates", "back_basket" and
        // "back_bag" textures.
        BACK_COMMON = 0,
        BACK_CRATES = 1,
        BACK_BASKET = 2,
        BACK_BAG = 3,
    };

    virtual ~iGMItemsDisplay() = default;

    virtual void setBackground(eBackground background) = 0;
    // Item kinds (eItemType) in the order to show them.
    virtual void showItems(const std::vector<int32_t>& items) = 0;
};
