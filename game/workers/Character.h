#pragma once

#include "workers/CharacterHands.h"
#include "workers/Worker.h"
#include "world/Upgrade.h"

namespace UI
{
class cPicture;
}

// The player's farmer (object type 0, "Config/Game/character.ini"): he works
// only on the player's orders, takes the character speed upgrade ("COMMON":
// "speed_upgraded", "work_speed_upgraded"), reports finished work to the
// tutorial and the trophy chains, and lets the player cancel his last order.
// An order he went for and could not carry out is heard and shown: a bubble
// over him names what he would have needed ("REFUSED" "time" seconds of game
// time; pictures "REFUSED", "REFUSED_CRATE", "REFUSED_WATER",
// "REFUSED_BUCKET").
class cGMCharacter : public iGMWorker, public iUpgrade, public iGMCarrier
{
public:
    // iGMCarrier: the waypoint manager reads the farmer's load (room for
    // milk and chickens after his orders) through it.
    using iGMWorker::getHands;
    cGMCharacterHands* getHands() const override { return &const_cast<cGMCharacter*>(this)->iGMWorker::getHands(); }

    // The sound of an order he went for and could not carry out.
    static constexpr const char16_t* REFUSED_SOUND = u"OBJECT_PLACE_ERROR";

    // The signs of a refused order: what the job would have needed.
    enum eRefusal : int32_t
    {
        REFUSAL_OTHER = 0, // nothing he can name: hands full, nothing to deliver
        REFUSAL_CRATE,     // a harvest: a crate with room for the fruit
        REFUSAL_WATER,     // a bowl to fill: water
        REFUSAL_BUCKET,    // milking: an empty bucket
        REFUSAL_COUNT,
    };
    // The sign for a job that failed, from what his hands hold now: what
    // they lacked, or a plain "no" when they held it and the target was the
    // matter (a tree not ripe, a goat not ready, a bowl already full).
    eRefusal refusalOf(int32_t taskType) const;

    explicit cGMCharacter(UI::cPanel* parent);
    ~cGMCharacter() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    int32_t getKind() const override { return OBJECT_KIND_CHARACTER; }
    void onTaskFinished(int32_t taskType, int32_t result) override;
    // The refusal sign's time, then the worker's frame.
    void process() override;
    bool isComboEnabled() override { return true; }
    bool isCharacter() const override { return true; }
    bool isUserControlled() const override { return true; }

    // Upgrade 0: the upgraded speed and work speed.
    void applyUpgrade(int32_t kind) override;

    // The player's cancel: with at most one order queued the current task
    // stops at once (listeners hear the cancel event) and its order goes;
    // with more, only the last queued order goes. Nothing while an AI drives
    // the worker.
    void cancelLastOrder();
    // Empties the hands (the tutorial's reset).
    void clearHands();

    // The shown sign of a refused order, nullptr when none shows.
    UI::cPicture* getRefusalSign() const;
    UI::cPicture* getRefusalSign(eRefusal which) const { return m_refusal_signs[which]; }
    float getRefusalTime() const { return m_refusal_time; }

    float getUpgradedSpeed() const { return m_upgraded_speed; }
    float getUpgradedWorkSpeed() const { return m_upgraded_work_speed; }

private:
    void reactToSuccess(int32_t taskType);
    void refuseOrder(int32_t taskType);
    void showRefusal(eRefusal which);

    float m_upgraded_speed = 0.0f;
    float m_upgraded_work_speed = 1.0f;
    bool m_listening = false;
    UI::cPicture* m_refusal_signs[REFUSAL_COUNT] = {};
    float m_refusal_time = 2.0f;
    float m_refusal_left = 0.0f;
};
