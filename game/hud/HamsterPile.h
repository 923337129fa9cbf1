#pragma once

#include "core/Vector2.h"

class cFxHamsterProduct;

// What the hamster effects need of the heap of products beside the
// storehouse: free places for products in flight, the products lying on
// it, and the hamster eating them one by one. The storehouse's pile
// implements it and outlives the effects, which the storehouse owns.
class iGMHamsterPile
{
public:
    virtual ~iGMHamsterPile() = default;

    // A free place (in the storehouse's coordinates), now taken; the pile's
    // own position when every place is taken.
    virtual Vector2 takeSlot() = 0;
    // The place is free again.
    virtual void releaseSlot(const Vector2& point) = 0;
    // A product landed on the pile.
    virtual void addProduct(cFxHamsterProduct* product) = 0;
    // The pile forgets a product that goes (eaten or not).
    virtual void removeProduct(cFxHamsterProduct* product) = 0;
    virtual bool hasProducts() const = 0;
    // The hamster eats the first product: it leaves the pile, marked as taken.
    virtual void popProduct() = 0;
};
