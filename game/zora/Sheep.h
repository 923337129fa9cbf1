#pragma once

#include "workers/WorkTargets.h"
#include "zora/GrazingAnimal.h"

namespace UI
{
class cPicture;
}

// The sheep: grazes, drinks at any bowl, and once its fleece has grown a
// worker puts it on the lead; it then follows him (cGMTaskFollow) into the
// cut house to be shorn. A shorn sheep looks bare until its fleece has grown
// again. Object type 37, "Config/Game/Animals/sheep.ini"; "PARAMS" adds
// "max_follow_distance" (10) and "follow_speed_up" (2), section
// "ICON_FOLLOW" the lead picture over the sheep.
class cGMSheep : public iGMGrazingAnimal, public iGMWorkAnimal
{
public:
    static constexpr const char16_t* CONFIG_FILE = u"Config/Game/Animals/sheep.ini";

    explicit cGMSheep(cComponent* parent);
    ~cGMSheep() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    int32_t getAnimalType() const override { return ANIMAL_SHEEP; }
    void process() override;
    iGMTask* createTask() override;
    bool isBare() const override { return !isReady(); }
    bool canEnterStall() override;
    // While it follows, it keeps up with its leader: faster than him the
    // farther it lags behind.
    float getMoveSpeed(int32_t phase) override;
    bool keepsAtNight(int32_t taskType) const override;

    // iGMWorkAnimal: the lead; the lead picture shows while it is set. The
    // next task follows the worker.
    void setLeadingWorker(iGMWorker* worker) override;
    iGMWorker* getLeader() const { return m_leader; }
    UI::cPicture* getFollowIcon() const { return m_follow_icon; }
    // The lead picture (shown while on the lead).
    void showFollowIcon(bool shown);

    float getMaxFollowDistance() const { return m_max_follow_distance; }
    float getFollowSpeedUp() const { return m_follow_speed_up; }

private:
    UI::cPicture* m_follow_icon = nullptr;
    float m_max_follow_distance = 10.0f;
    float m_follow_speed_up = 2.0f;
    iGMWorker* m_leader = nullptr;
};
