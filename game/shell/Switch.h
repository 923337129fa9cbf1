#pragma once

#include "ui/Component.h"

#include <vector>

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

// The first count controls of the list switched on, the others hidden: the
// pictures of a tray or feeder showing how many items it holds.
template <class T>
void showFirst(const std::vector<T*>& controls, size_t count)
{
    for (size_t i = 0; i < controls.size(); ++i) {
        if (i < count)
            switchOn(controls[i]);
        else
            controls[i]->hide();
    }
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
