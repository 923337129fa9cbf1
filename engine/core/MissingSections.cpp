/*
 * Holds one process-wide callback and forwards each report to it; while none is set, reports are
 * dropped.
 */
#include "core/MissingSections.h"

namespace
{
MissingSections::Observer observer = nullptr;
} // namespace

void MissingSections::setObserver(Observer newObserver)
{
    observer = newObserver;
}

void MissingSections::tell(const WString& file, const WString& section)
{
    if (observer != nullptr)
        observer(file, section);
}
