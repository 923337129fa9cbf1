#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "ui/Panel.h"

#include <functional>

class iUIni;

// Reading helpers the interface's panels share.
namespace HudConfig
{
// Calls each for prefix + "1", prefix + "2", ... while the file has a
// section of that name; the first missing number ends the family.
void forEachNumbered(iUIni* ini, const WString& prefix, const std::function<void(const WString& section)>& each);

// A control of class T made on the owner, loaded from the section, pinned to
// the owner and shown, enabled and active.
template <class T>
T* addPinned(UI::cPanel* owner, iUIni* ini, const WString& section)
{
    auto* control = new T(owner);
    control->loadUIni(ini, section);
    owner->pinChild(control, true);
    control->show();
    control->enable();
    control->activate();
    return control;
}

// The key's text replaces the value only when it is not empty.
void readText(WString& value, iUIni* ini, const WString& section, const char16_t* key);
// The key's vector replaces the value only when its text is not empty.
void readVector(Vector2& value, iUIni* ini, const WString& section, const char16_t* key);
} // namespace HudConfig
