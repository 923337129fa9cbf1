/*
 * Records which upgrade kinds are bought and passes each purchase to the listeners registered for
 * that kind. A purchase sets the kind's flag first and then upgrades the listeners, while a
 * listener that registers later is upgraded on the spot, so the order of buying and registering
 * does not matter. Loading replays saved purchases through the same path.
 */
#include "world/UpgradeManager.h"

#include "core/Convert.h"
#include "shell/ByteStream.h"
#include "shell/GameLog.h"
#include "world/ProgressHost.h"
#include "world/Upgrade.h"

#include <algorithm>

cGMUpgradeManager::cGMUpgradeManager() = default;

cGMUpgradeManager::~cGMUpgradeManager()
{
    for (std::vector<iUpgrade*>& list : m_listeners)
        list.clear();
}

bool cGMUpgradeManager::checkKind(int32_t kind, const char16_t* operation)
{
    if (kind >= 0 && kind < KIND_COUNT)
        return true;
    GameLog::write(LOG_WARNING, WString(u"cGMUpgradeManager::") + operation + u": unknown upgrade kind " +
                                    Utils::toWString(kind) + u" ignored");
    return false;
}

void cGMUpgradeManager::addListener(iUpgrade* listener, int32_t kind)
{
    if (listener == nullptr || !checkKind(kind, u"addListener"))
        return;
    // Duplicates are not filtered: a listener added twice is upgraded twice and needs two
    // removals.
    m_listeners[kind].push_back(listener);
    if (m_bought[kind] != 0)
        listener->applyUpgrade(kind);
}

void cGMUpgradeManager::removeListener(int32_t kind, iUpgrade* listener)
{
    if (!checkKind(kind, u"removeListener"))
        return;
    std::vector<iUpgrade*>& list = m_listeners[kind];
    const auto it = std::find(list.begin(), list.end(), listener);
    if (it != list.end())
        list.erase(it);
}

void cGMUpgradeManager::buyUpgrade(int32_t kind)
{
    if (!checkKind(kind, u"buyUpgrade") || m_bought[kind] != 0)
        return;
    // Set before the walk: a listener that registers during it is upgraded by addListener and is
    // absent from the copy, so it is not upgraded twice. A nested purchase of the same kind
    // returns at once.
    m_bought[kind] = 1;
    iGMProgressTrophies::current().checkUpgradeMaster();
    // A listener may unregister itself or others while it is upgraded: walk
    // a copy and skip whoever left meanwhile.
    const std::vector<iUpgrade*> listeners = m_listeners[kind];
    for (iUpgrade* listener : listeners) {
        const std::vector<iUpgrade*>& now = m_listeners[kind];
        if (std::find(now.begin(), now.end(), listener) != now.end())
            listener->applyUpgrade(kind);
    }
}

bool cGMUpgradeManager::isBought(int32_t kind) const
{
    // Unlike checkKind, an unknown kind is answered without a log line.
    return kind >= 0 && kind < KIND_COUNT && m_bought[kind] != 0;
}

const std::vector<iUpgrade*>& cGMUpgradeManager::getListeners(int32_t kind) const
{
    static const std::vector<iUpgrade*> none;
    return kind >= 0 && kind < KIND_COUNT ? m_listeners[kind] : none;
}

void cGMUpgradeManager::save(sByteStream& out) const
{
    // No count or kind is written, so the position alone identifies the kind and load must read in
    // the same order.
    for (uint32_t bought : m_bought)
        out.writeValue(static_cast<int32_t>(bought));
}

void cGMUpgradeManager::load(sByteStream& in)
{
    for (int32_t kind = 0; kind < KIND_COUNT; ++kind) {
        int32_t value = 0;
        // A value that cannot be read counts as not bought.
        if (!in.readWhole(value))
            value = 0;
        if (value == 0)
            m_bought[kind] = 0;
        else
            buyUpgrade(kind);
    }
}
