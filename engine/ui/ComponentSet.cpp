#include "ui/ComponentSet.h"

#include "ui/Component.h"

void cComponentSet::insert(cComponent* component)
{
    m_items.emplace(component->getCreationOrder(), component);
}

void cComponentSet::erase(const cComponent* component)
{
    m_items.erase(component->getCreationOrder());
}

bool cComponentSet::contains(const cComponent* component) const
{
    return m_items.count(component->getCreationOrder()) != 0;
}
