#pragma once

#include "core/Vector2.h"

#include <list>
#include <set>
#include <vector>

class iUIni;

// A product lying on the storehouse's heap, as the heap sees it: the
// hamster effect's products are ones. The heap deletes those still lying on
// it when it goes.
class iGMPileProduct
{
public:
    virtual ~iGMPileProduct() = default;

    // The hamster has eaten it: it fades out and goes.
    virtual void setTaken() = 0;
};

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
    virtual void addProduct(iGMPileProduct* product) = 0;
    // The pile forgets a product that goes (eaten or not).
    virtual void removeProduct(iGMPileProduct* product) = 0;
    virtual bool hasProducts() const = 0;
    // The hamster eats the first product: it leaves the pile, marked as taken.
    virtual void popProduct() = 0;
};

// The heap of unneeded products beside the storehouse. Its places come from
// section "PILE" of "Config/Game/Effects/fx_hamster.ini": "position" and the
// offsets "offset_1", "offset_2", ... (until a missing or empty value),
// shuffled once. A product in flight takes a place; a full pile puts it on
// the pile's own position. The storehouse owns the pile; the pile owns the
// products still lying on it when it goes.
class cGMHamsterPile : public iGMHamsterPile
{
public:
    // The hamster effect's file, whose "PILE" section places the heap.
    static constexpr const char16_t* CONFIG = u"Config/Game/Effects/fx_hamster.ini";

    // Without a file the pile has no places: everything lands on (0, 0).
    explicit cGMHamsterPile(iUIni* ini);
    cGMHamsterPile(const cGMHamsterPile&) = delete;
    cGMHamsterPile& operator=(const cGMHamsterPile&) = delete;
    ~cGMHamsterPile() override;

    Vector2 takeSlot() override;
    void releaseSlot(const Vector2& point) override;
    void addProduct(iGMPileProduct* product) override;
    void removeProduct(iGMPileProduct* product) override;
    bool hasProducts() const override { return !m_products.empty(); }
    // Also counts the hamster trophy.
    void popProduct() override;

    const Vector2& getPosition() const { return m_position; }
    const std::vector<Vector2>& getFreeOffsets() const { return m_free; }
    size_t getUsedCount() const { return m_used.size(); }
    const std::list<iGMPileProduct*>& getProducts() const { return m_products; }

private:
    struct sByXThenY
    {
        bool operator()(const Vector2& a, const Vector2& b) const
        {
            return a.x < b.x || (a.x == b.x && a.y < b.y);
        }
    };

    Vector2 m_position{0.0f, 0.0f};
    std::vector<Vector2> m_free;
    std::set<Vector2, sByXThenY> m_used;
    std::list<iGMPileProduct*> m_products;
};
