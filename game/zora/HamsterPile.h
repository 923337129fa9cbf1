#pragma once

#include "core/Vector2.h"
#include "hud/HamsterPile.h"

#include <list>
#include <set>
#include <vector>

class iUIni;

// The heap of unneeded products beside the storehouse. Its places come from
// section "PILE" of "Config/Game/Effects/fx_hamster.ini": "position" and the
// offsets "offset_1", "offset_2", ... (until a missing or empty value),
// shuffled once. A product in flight takes a place; a full pile puts it on
// the pile's own position. The storehouse owns the pile; the pile owns the
// products still lying on it when it goes.
class cGMHamsterPile : public iGMHamsterPile
{
public:
    // Without a file the pile has no places: everything lands on (0, 0).
    explicit cGMHamsterPile(iUIni* ini);
    cGMHamsterPile(const cGMHamsterPile&) = delete;
    cGMHamsterPile& operator=(const cGMHamsterPile&) = delete;
    ~cGMHamsterPile() override;

    Vector2 takeSlot() override;
    void releaseSlot(const Vector2& point) override;
    void addProduct(cFxHamsterProduct* product) override;
    void removeProduct(cFxHamsterProduct* product) override;
    bool hasProducts() const override { return !m_products.empty(); }
    // Also counts the hamster trophy.
    void popProduct() override;

    const Vector2& getPosition() const { return m_position; }
    const std::vector<Vector2>& getFreeOffsets() const { return m_free; }
    size_t getUsedCount() const { return m_used.size(); }
    const std::list<cFxHamsterProduct*>& getProducts() const { return m_products; }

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
    std::list<cFxHamsterProduct*> m_products;
};
