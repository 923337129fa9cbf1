#include "ui/Scavenger.h"

#include "ui/Component.h"

cComponentSet cScavenger::m_garbage;

void cScavenger::discard(cComponent* component)
{
    if (component != nullptr)
        m_garbage.insert(component);
}

void cScavenger::flush()
{
    while (!m_garbage.empty()) {
        cComponent* component = *m_garbage.begin();
        // The destructor erases it; erase first anyway so a component type
        // that does not derive from the base destructor cannot loop forever.
        m_garbage.erase(m_garbage.begin());
        delete component;
    }
}

void cScavenger::clear(cComponent* component)
{
    m_garbage.erase(component);
}

bool cScavenger::isQueued(const cComponent* component)
{
    return m_garbage.contains(component);
}

bool cScavenger::isEmpty()
{
    return m_garbage.empty();
}
