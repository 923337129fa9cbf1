#pragma once

#include <cstdint>

// The mix-in of objects that shop upgrades change (the farmer and his hands,
// helpers, animals, grass, factories, the wood feeder, a shop button). An
// object registers its mix-in for the one upgrade kind (eUpgradeType) that
// concerns it with cGMUpgradeManager::addListener while it loads, and
// unregisters with cGMUpgradeManager::removeListener in its destructor; the
// manager calls applyUpgrade at once when the kind is already bought, and on
// every listener of the kind when it is bought.
class iUpgrade
{
public:
    iUpgrade() = default;
    iUpgrade(const iUpgrade&) = default;
    iUpgrade& operator=(const iUpgrade&) = default;
    virtual ~iUpgrade() = default;

    // Overrides act only for their own kind and then set the flag; the base
    // only sets it.
    virtual void applyUpgrade(int32_t kind)
    {
        (void)kind;
        m_upgraded = true;
    }

    bool isUpgraded() const { return m_upgraded; }

protected:
    bool m_upgraded = false;
};
