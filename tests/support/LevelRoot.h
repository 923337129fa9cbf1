#pragma once

#include "core/Timer.h"
#include "ui/Component.h"

namespace Fixtures
{
// The level loop's place in the component tree, shown, enabled and active:
// everything under it runs on its timer, the test's or, when none is given,
// a stopped clock of its own (every delta 0).
class LevelRoot : public cComponent
{
public:
    explicit LevelRoot(iTimer* timer) : cComponent(nullptr)
    {
        setTimer(timer);
        show();
        enable();
        activate();
    }
    LevelRoot() : LevelRoot(nullptr) { setTimer(&m_clock); }

private:
    cTimer m_clock{nullptr};
};
} // namespace Fixtures
