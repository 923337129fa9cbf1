#pragma once

#include "core/WString.h"
#include "ui/Component.h"

#include <cstdint>
#include <list>

class cLoadVisualizer;

// A loading screen as the loader sees it.
class iLoadVisualizer
{
public:
    virtual ~iLoadVisualizer() = default;
    // loaded of total files are done (total 0: nothing to count).
    virtual void setProgress(unsigned loaded, unsigned total) = 0;
    virtual void beginLoading() = 0;
    virtual void endLoading() = 0;
    // The screen is up: the loader may start.
    virtual bool isLoadingShown() const = 0;
    // The screen is done: the loader may go idle.
    virtual bool isLoadingClosed() const = 0;
};

// Loads a queue of files into the resource manager a few per frame, behind a
// loading screen, so frames stay short while a phase's files load.
//
// A run: the owner queues paths (queue(), or appendFiles() plus setTotal()
// and requestStart()) and activates and shows the loader. The loader goes
// IDLE -> START (the screen begins) -> WAIT, where it stays until its owner
// calls setState(LOADING) (the top loop does that in its own frame step);
// then it loads one budget's worth per frame until the queue is empty, goes
// FINISH (the screen ends) and back to IDLE. The budget is counted in
// milliseconds (the default: 30 per frame), bytes or files, or NONE for the
// whole queue at once; at least one file loads in every loading step.
// Everything it loads goes into the resource group LOAD_GROUP.
class cResourceLoader : public cComponent
{
public:
    enum eState : int32_t
    {
        IDLE = 0,
        START = 1,
        WAIT = 2,
        LOADING = 3,
        FINISH = 4,
    };
    enum eBudget : int32_t
    {
        NONE = 0,
        MILLISECONDS = 1,
        BYTES = 2,
        FILES = 3,
    };
    static constexpr int LOAD_GROUP = 32167;
    // Frames from the end of a run to giving free memory back.
    static constexpr int TRIM_DELAY_FRAMES = 30;

    explicit cResourceLoader(cComponent* parent);
    ~cResourceLoader() override;

    void process() override;
    // Once a frame, active or not (the owner calls it): some frames after a
    // run ended, gives the heap's free memory back to the system.
    void countDownToTrim();

    void appendFiles(const std::list<WString>& paths);
    // Only while idle: appends the paths, sets the total, takes the screen
    // (the given one, or the loader's own when it is null) when withScreen is
    // set and none is set yet, and requests the start.
    void queue(const std::list<WString>& paths, bool withScreen, iLoadVisualizer* screen);
    // Drops one reference of each path.
    static void releaseAll(const std::list<WString>& paths);

    eState getState() const { return m_state; }
    void setState(eState state) { m_state = state; }
    size_t getQueueLength() const { return m_queue.size(); }
    const std::list<WString>& getQueue() const { return m_queue; }
    unsigned getTotal() const { return m_total; }
    void setTotal(unsigned total) { m_total = total; }
    bool isStartRequested() const { return m_start_requested; }
    void requestStart() { m_start_requested = true; }
    void clearStartRequest() { m_start_requested = false; }
    eBudget getBudgetMode() const { return m_budget_mode; }
    int64_t getBudgetPerFrame() const { return m_budget_per_frame; }
    // Meant to be set while idle.
    void setBudget(eBudget mode, int64_t perFrame);
    iLoadVisualizer* getVisualizer() const { return m_visualizer; }
    void setVisualizer(iLoadVisualizer* visualizer) { m_visualizer = visualizer; }
    cLoadVisualizer* getOwnVisualizer() const { return m_own_visualizer; }

private:
    bool mayAdvance() const;
    void advance();
    void loadStep();

    iLoadVisualizer* m_visualizer = nullptr;
    cLoadVisualizer* m_own_visualizer = nullptr;
    eState m_state = IDLE;
    std::list<WString> m_queue;
    unsigned m_total = 0;
    bool m_start_requested = false;
    eBudget m_budget_mode = MILLISECONDS;
    int64_t m_budget_left = 30;
    int64_t m_budget_per_frame = 30;
    int m_trim_in_frames = 0;
};
