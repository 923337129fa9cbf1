#pragma once

#include "shell/Loop.h"
#include "ui/Component.h"

// STAND-IN, shared by the phase loops whose own work is not built yet (the
// menu, cutscene and level stand-ins): goes when the last of them is
// replaced by the real loop.
//
// A phase loop as the top loop expects one: it fades the screen in after it
// starts and, asked to end with finishWith(), fades it out before it reports
// finished with that exit code. Fades run on menu time.
class cPhaseStandIn : public cComponent, public iLoop
{
public:
    cPhaseStandIn(cComponent* parent, float fadeSeconds);
    ~cPhaseStandIn() override;

    void process() override;
    // Starts the phase: the screen goes dark, shows, enables and activates
    // the loop. The derived constructor calls it last, so its hooks run.
    void begin();
    // Fades out, then reports finished with the code (ignored while ending).
    void finishWith(int exitCode);
    bool isEnding() const { return m_step == FADE_OUT || m_step == ENDED; }

private:
    enum eStep
    {
        FADE_IN,
        RUNNING,
        FADE_OUT,
        ENDED,
    };
    float m_fade_seconds;
    eStep m_step = FADE_IN;
    int m_pending_exit = 0;
};
