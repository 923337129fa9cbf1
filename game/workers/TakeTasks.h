#pragma once

#include "workers/WorkerTask.h"

class iGMItemSource;

// Taking from a source: a seed or soil bag, or an item source (a tray, the
// endless piles of crates, buckets, coops and tools, the well, the wood
// pile, a coconut place, a shell). A worker already standing on the source's
// approach point starts the work in the same frame. During the work both
// show the bag-taking phase.
class iGMTaskTake : public iGMWorkerTask
{
public:
    static constexpr int32_t TYPE = TASK_TYPE_TAKE;
    iGMTaskTake(iGMWorker* worker, iGMItemSource* source, cGMCharacterHands* hands, float duration);
    int32_t getType() const override { return TYPE; }
    int32_t getPhase() const override;

    bool wasAlreadyThere() const { return m_already_there; }

protected:
    void nextStep() override;
    // Step 1 (the test and the work) and step 2 (the take).
    virtual void startWork() = 0;
    virtual void take() = 0;

    iGMItemSource* m_source;
    float m_duration;
    bool m_already_there = false;
};

// One portion of a bag: the bag's kind joins the hands, which remember the
// bag (its portion goes back when the hands are emptied).
class cGMTaskTakeBag : public iGMTaskTake
{
public:
    cGMTaskTakeBag(iGMWorker* worker, iGMItemSource* bag, cGMCharacterHands* hands, float duration);

protected:
    void startWork() override;
    void take() override;
};

// As many items as the hands take (one from a tray, a coconut place or the
// wood pile). The player's farmer with an empty crate or bucket gives it
// back to its pile instead.
class cGMTaskTakeItem : public iGMTaskTake
{
public:
    cGMTaskTakeItem(iGMWorker* worker, iGMItemSource* source, cGMCharacterHands* hands, float duration);

    // The farmer holds an empty crate or bucket of the pile's kind.
    bool isPutBack() const;

protected:
    void startWork() override;
    void take() override;
};
