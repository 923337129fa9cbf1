#pragma once

#include <cstdint>

// The end-and-exit-code mix-in of phase loops, screens and windows: the owner
// polls isFinished (and isReady, which a window answers false while it is
// still animating) and then reads how it ended from the exit code.
class iLoop
{
public:
    virtual ~iLoop() = default;

    // True unless a class overrides it (a panel: no animation runs).
    virtual bool isReady() const { return true; }
    virtual bool isFinished() const { return m_finished; }
    virtual int getExitCode() const { return m_exit_code; }
    virtual void setExitCode(int code) { m_exit_code = code; }
    virtual void setFinished(bool finished) { m_finished = finished; }

private:
    int32_t m_exit_code = 0;
    bool m_finished = false;
};
