#pragma once

// SEAM until the carried items (cGMCharacterHands) join this branch: what
// workers and their tasks ask of the hands, under the hands' own operation
// names, so that the carried items can take this interface over (or replace
// it name for name). The default hands hold nothing and take nothing.

#include "core/Vector2.h"

#include <cstdint>
#include <vector>

class iGMTerrainObject;
struct sByteStream;

class iGMHands
{
public:
    // Container kinds the worker's pose depends on.
    enum eContainer : int32_t
    {
        CONTAINER_NONE = 0,
        CONTAINER_CRATE = 1,
        CONTAINER_BUCKET = 2,
        CONTAINER_COOP = 9,
    };

    virtual ~iGMHands() = default;

    // Whether one more item of the kind may be picked up.
    virtual bool canTake(int32_t item) const { (void)item; return false; }
    virtual void addItem(int32_t item) { (void)item; }
    // The first item of the kind goes (nothing without one).
    virtual void removeItem(int32_t item) { (void)item; }
    virtual uint32_t countItems(int32_t item) const { (void)item; return 0; }
    // A copy of the items in the order they were taken.
    virtual void getItems(std::vector<int32_t>& out) const { out.clear(); }
    // The first item is a seed, soil or grass seed (5 to 14).
    virtual bool holdsSeeds() const { return false; }
    // Empties the hands (bags taken from get their portions back).
    virtual void clear() {}
    // A portion was taken from the bag (it goes back on a clear).
    virtual void addHeldBag(iGMTerrainObject* bag) { (void)bag; }
    // References to an object that leaves the field are dropped.
    virtual void forgetObject(iGMTerrainObject* object) { (void)object; }
    // Exchanges the loads with a storage's hands.
    virtual void swapWith(iGMHands& other) { (void)other; }
    virtual int32_t getContainerKind() const { return CONTAINER_NONE; }

    // ---- the picture
    virtual void setDirection(const Vector2& facing) { (void)facing; }
    virtual void refresh() {}
    // Hidden while the worker repairs or waters.
    virtual void setHidden(bool hidden) { m_hidden = hidden; }
    bool isHidden() const { return m_hidden; }
    // Where the carried picture goes inside the worker, and its depth
    // relative to the worker (in front of the body or behind it).
    virtual void place(const Vector2& position, float depth) { (void)position; (void)depth; }

    // ---- saving: the hands' block; false when the stream held no valid one.
    virtual void save(sByteStream& out) const { (void)out; }
    virtual bool load(sByteStream& in) { (void)in; return true; }

    // Any item at all.
    bool hasItems() const
    {
        std::vector<int32_t> items;
        getItems(items);
        return !items.empty();
    }

private:
    bool m_hidden = false;
};
