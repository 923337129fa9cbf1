#pragma once

#include "core/Singleton.h"

#include <cstdint>
#include <vector>

class iUpgrade;
struct sByteStream;

// The seven shop upgrades of a farm (eUpgradeType: 0 the farmer's speed,
// 1 factories, 2 grass, 3 animals, 4 helpers, 5 wood, 6 the bucket), each
// bought once, and the objects each one changes. Objects register while
// they load and unregister in their destructors; one that registers after
// the purchase is upgraded at once. One manager per level loop, made before
// the object manager and deleted after it. A kind outside 0-6 is ignored
// with a WARNING.
class cGMUpgradeManager : public cSingleton<cGMUpgradeManager>
{
public:
    static constexpr int32_t KIND_COUNT = 7;

    cGMUpgradeManager();
    cGMUpgradeManager(const cGMUpgradeManager&) = delete;
    cGMUpgradeManager& operator=(const cGMUpgradeManager&) = delete;
    // Forgets the listeners (they live on).
    ~cGMUpgradeManager() override;

    // Appends the listener to the kind's list; applies the kind at once when
    // it is bought.
    void addListener(iUpgrade* listener, int32_t kind);
    // Removes the listener's first entry in the kind's list, if any.
    void removeListener(int32_t kind, iUpgrade* listener);
    // Once per kind: bought, the upgrade trophy checked, and every listener
    // of the kind upgraded in registration order.
    void buyUpgrade(int32_t kind);
    bool isBought(int32_t kind) const;
    const std::vector<iUpgrade*>& getListeners(int32_t kind) const;

    // The save block: seven i32, the bought flags of kinds 0 to 6.
    void save(sByteStream& out) const;
    // Per kind 0 to 6 an i32 (0 when the stream has no whole value left): 0
    // clears the flag without telling anybody, anything else buys the kind.
    void load(sByteStream& in);

private:
    static bool checkKind(int32_t kind, const char16_t* operation);

    std::vector<iUpgrade*> m_listeners[KIND_COUNT];
    uint32_t m_bought[KIND_COUNT] = {};
};
