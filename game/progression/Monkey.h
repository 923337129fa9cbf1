#pragma once

#include "progression/Thief.h"

// A monkey: a thief that comes and goes through a spawn task (its spawn
// point's curve forward when it comes, backwards when it leaves). The
// manager makes monkeys once the three human thieves are out, and reuses
// them.
class cGMMonkey : public iThief
{
public:
    explicit cGMMonkey(UI::cPanel* parent);

    iGMTask* createTask() override;
    void onTaskFinished(int32_t taskType, int32_t result) override;
    bool isMonkey() const override { return true; }
};
