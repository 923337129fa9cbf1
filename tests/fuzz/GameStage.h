#pragma once

// The headless program of the level tests, for the fuzz targets of the
// game's own files: started once per process, outside any test, with the
// player "Ann" on the menu or in the first day, and ended at exit (its
// private home and data copy go with it). These targets leave out
// Fuzz::prepare: the program brings its own file and log managers.

#include "FuzzSupport.h"

#include "level/LevelStage.h"
#include "support/HeadlessProgram.h"

#include <cstdlib>

namespace Fuzz
{
class GameStage : public Fixtures::LevelStage
{
public:
    void TestBody() override {}

    // Made once; T is the target's stage.
    template <class T>
    static T& once(bool inLevel)
    {
        static T* const stage = [inLevel] {
            auto* made = new T();
            made->begin(inLevel);
            std::atexit([] { stage->TearDown(); });
            return made;
        }();
        return *stage;
    }

protected:
    void begin(bool inLevel)
    {
        Fixtures::prepareHeadlessProgram();
        SetUp();
        startWithPlayer();
        check(m_loop != nullptr && m_loop->getMenuLoop() != nullptr, "the program waits on the menu");
        if (!inLevel)
            return;
        enterLevel(1);
        check(inState(cGMGameLoop::STATE_PLAY, 3000), "the first day plays");
    }
};
} // namespace Fuzz
