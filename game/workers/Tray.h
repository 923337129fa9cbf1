#pragma once

#include "workers/Event.h"
#include "world/ItemSource.h"

#include <cstdint>

// The output shelf of a production building (factory, hen house, cut house,
// coconut place): the building puts finished products on it, workers take
// them off one at a time (iGMItemSource: hasItem is count > 0, takeItem one
// less). Object kind 7 for the item tray.
class iGMTray : public iGMItemSource
{
public:
    explicit iGMTray(cComponent* parent) : iGMItemSource(parent) {}

    // Items on the tray (a coconut place's coconuts).
    virtual uint32_t getCount() const = 0;
    // A production cycle of the owner started.
    virtual void onTrayEvent() = 0;
    // count + n does not exceed the capacity.
    virtual bool canPut(uint32_t n) const = 0;
    // Puts n products on the tray.
    virtual void put(uint32_t n) = 0;

    // Fired when the count changed (a product taken or put); the owner
    // listens to start its next cycle.
    cEvent0<void>& getChangeEvent() { return m_changed; }

protected:
    cEvent0<void> m_changed;
};
