#pragma once

#include "ui/Component.h"

namespace Shell
{
// Shown, enabled and running: a control the player sees and uses.
inline void switchOn(cComponent* component)
{
    component->show();
    component->enable();
    component->activate();
}

// Hidden, disabled and stopped.
inline void switchOff(cComponent* component)
{
    component->hide();
    component->disable();
    component->deactivate();
}

// switchOn or switchOff; nothing for a missing control.
inline void setShownAndUsable(cComponent* component, bool on)
{
    if (component == nullptr)
        return;
    if (on)
        switchOn(component);
    else
        switchOff(component);
}
} // namespace Shell
