#pragma once

// Questions about where a component stands in the component tree.

#include "ui/Component.h"

namespace Fixtures
{
// The component is the ancestor or lies anywhere below it.
inline bool isUnder(const cComponent* component, const cComponent* ancestor)
{
    for (const cComponent* c = component; c != nullptr; c = c->getParent())
        if (c == ancestor)
            return true;
    return false;
}
} // namespace Fixtures
