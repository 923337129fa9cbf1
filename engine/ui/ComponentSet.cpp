#include "ui/ComponentSet.h"

#include "ui/Component.h"

void cComponentSet::insert(cComponent* component)
{
    const uint64_t order = component->getCreationOrder();
    if (m_orders.emplace(component, order).second)
        m_items.emplace(order, component);
}

void cComponentSet::erase(const cComponent* component)
{
    const auto it = m_orders.find(component);
    if (it == m_orders.end())
        return;
    m_items.erase(it->second);
    m_orders.erase(it);
}
