#pragma once

#include "base/Export.h"
#include "ui/ComponentSet.h"

class cComponent;

// Deferred deletion of components: a component that may still be in use this
// frame is queued here and deleted at the start of the next frame's component
// update. It keeps working until then.
class TK_API cScavenger
{
public:
    cScavenger() = delete;

    // Queues the component; a component queued twice is deleted once; null is ignored.
    static void discard(cComponent* component);
    // Deletes every queued component. Each destructor leaves the queue itself,
    // and so do the children it deletes, so nothing is deleted twice.
    static void flush();
    // Withdraws the component without deleting it.
    static void clear(cComponent* component);

    static bool isQueued(const cComponent* component);
    static bool isEmpty();

private:
    // Deleted in the order they were made.
    static cComponentSet m_garbage;
};
