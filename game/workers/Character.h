#pragma once

#include "workers/CharacterHands.h"
#include "workers/Worker.h"
#include "world/Upgrade.h"

#include <array>
#include <optional>
#include <set>
#include <vector>

class cGMWaypoint;

namespace UI
{
class cPicture;
class cText;
}

// The player's farmer (object type 0, "Config/Game/character.ini"): he works
// only on the player's orders, takes the character speed upgrade ("COMMON":
// "speed_upgraded", "work_speed_upgraded"), reports finished work to the
// tutorial and the trophy chains, and lets the player cancel his last order.
// An order he went for and could not carry out is heard and shown: a bubble
// over him names what he would have needed ("REFUSED" "time" seconds of game
// time; pictures "REFUSED", "REFUSED_CRATE", "REFUSED_WATER",
// "REFUSED_BUCKET"), and a line under it says why ("REFUSED_REASON", on the
// plate "REFUSED_PLATE"). An order that goes without being carried out (its
// object left the field before he got there, the lesson dropped it) is
// shown the same way: no order of the player's vanishes unseen.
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

    // Why an order was refused, in words under the sign: what the hands
    // lacked, or what was the matter with the target. The values index
    // REASON_TEXTS.
    enum eReason : int32_t
    {
        REASON_OTHER = 0,  // nothing he can name
        REASON_CRATE,      // a harvest without a crate
        REASON_CRATE_FULL, // a harvest with a full crate
        REASON_WATER,      // a bowl to fill without water
        REASON_BUCKET,     // milking without an empty bucket
        REASON_SEEDS,      // a bed to plant without seeds
        REASON_BED_TAKEN,  // seeds for a bed something grows on
        REASON_NOT_RIPE,   // a plant with nothing to harvest yet
        REASON_NOT_READY,  // an animal with nothing to give yet
        REASON_FULL,       // a bowl, input or stall with no room
        REASON_NOT_TAKEN,  // goods the target does not take
        REASON_EMPTY,      // nothing in the hands to bring
        REASON_NOTHING_LEFT, // a source with nothing left to take
        REASON_HANDS_FULL, // no room in the hands for it
        REASON_TOOLS,      // a broken factory without a repair kit
        REASON_LESSON,     // the lesson keeps the object for later
        REASON_MARKED_PLACE, // the lesson wants the bought thing on its mark
        REASON_MILK_FIRST,   // a goat sent to its meadow waits to be milked
        REASON_NO_ROOM,      // soil where the field has no room for a bed
        REASON_IN_THE_WAY,   // soil where something stands in a bed's way
        REASON_COOP,         // a chicken to carry without a coop for it
        REASON_COUNT,
    };
    // The string-table keys of the reasons.
    static const char16_t* const REASON_TEXTS[REASON_COUNT];
    // Why the job on the target failed, from his hands and the target's state.
    eReason reasonOf(int32_t taskType, iGMTerrainObject* target) const;
    // A click the field turns down at once (the lesson keeps the object, or
    // a ready animal he cannot take now): he says why without walking. What
    // his hands lack comes first, a lesson's lock after it.
    void refuseClick(iGMTerrainObject* target, bool lessonLocked);
    // A click on the field that puts nothing down (a bought thing held off
    // the place the lesson marked for it, soil where no bed fits): the sign
    // and the reason show where the player looks, the terrain point, unless
    // he stands near it; the caller has sounded the refusal.
    void refuseAt(eReason reason, const Vector2& terrainPoint);
    // What the player looks at: a box in terrain space (its top left and
    // bottom right corners as drawn); a point is a box of no size.
    using LookBox = std::array<Vector2, 2>;
    // As above, for what the box shows: the words stand just over it and
    // never on it, so that it stays in sight (a bag in hand held beside
    // its mark).
    void refuseAt(eReason reason, const LookBox& seen);
    // What the object shows on the screen (it and what stands on it, a
    // bed's tree), in terrain space.
    static LookBox lookBoxOf(iGMTerrainObject* object);
    // The middle of that box: where a player who clicked the object looks.
    static Vector2 lookPointOf(iGMTerrainObject* object);
    // With soil in his hands a click on the ground asks for a bed there:
    // where none may be dug he says why over the point and goes nowhere
    // (true); false when a bed fits or he holds no soil.
    bool refuseBedAt(const Vector2& terrainPoint);
    // How far (screen pixels) from his head the player's look may be for
    // the words to stay over him.
    static constexpr float NEAR_LOOK = 160.0f;
    // The refusal for the reason, while it shows, is no longer so (the bag
    // went down on its mark after all): its sign goes at once.
    void withdrawRefusal(eReason reason);
    // The bubble that goes with a reason: the missing container's, or "no".
    static eRefusal signOf(eReason reason);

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
    // Every order of his goes (the lesson's reset); each that was not
    // being reported done is refused with the reason.
    void clearOrders(eReason reason);
    // Orders of his that went without being carried out (their object left
    // the field, the lesson dropped them): the sign with the reason shows,
    // and each counts as a refusal.
    void refuseLostOrders(uint32_t count, eReason reason);
    // Orders whose job he carried out since the level began.
    uint32_t countOrdersDone() const { return m_orders_done; }

    // The shown sign of a refused order, nullptr when none shows.
    UI::cPicture* getRefusalSign() const;
    UI::cPicture* getRefusalSign(eRefusal which) const { return m_refusal_signs[which]; }
    float getRefusalTime() const { return m_refusal_time; }
    // The reason shown with the sign (meaningful while a sign shows), its
    // line and plate, and how many refusals were shown since the level began.
    eReason getRefusalReason() const { return m_reason; }
    UI::cText* getRefusalText() const { return m_reason_text; }
    UI::cPicture* getRefusalPlate() const { return m_reason_plate; }
    uint32_t countRefusals() const { return m_refusals; }
    // A refusal's words stand (on the screen) over part of the box (x1, y1,
    // x2, y2): another plate there gives way while they stand.
    static bool refusalCovers(const std::array<float, 4>& box);
    // The screen boxes (x1, y1, x2, y2) of the shown farmers' figures: the
    // middle of the picture's frame across, from its top's margin down to
    // the feet. What floats over an animal (its bubbles) keeps off them.
    static std::vector<std::array<float, 4>> figureBoxes();
    // The share of the frame's width the figure takes, and of its height
    // the empty margin above the hat.
    static constexpr float FIGURE_WIDTH_SHARE = 1.0f / 3.0f;
    static constexpr float FIGURE_TOP_SHARE = 0.2f;

    float getUpgradedSpeed() const { return m_upgraded_speed; }
    float getUpgradedWorkSpeed() const { return m_upgraded_work_speed; }

private:
    void reactToSuccess(int32_t taskType);
    void reactToSuccessSteps(int32_t taskType);
    // The order he works while it still heads his queue, else null.
    cGMWaypoint* standingOrder() const;
    void refuseOrder(int32_t taskType);
    // lookAt: where the player looks (terrain), none for where he stands.
    void showRefusal(eRefusal which, eReason reason, const std::optional<LookBox>& lookAt = std::nullopt);
    // The shown sign with its plate and words, moved together from their
    // place over his head as his items board moves, or over where the
    // player looks when that lies away from him: whole on the screen, out
    // from under the interface, clear of him and his board.
    void placeRefusal();
    // The sign stands for its time, from its last refusal.
    void holdRefusal();

    float m_upgraded_speed = 0.0f;
    float m_upgraded_work_speed = 1.0f;
    bool m_listening = false;
    UI::cPicture* m_refusal_signs[REFUSAL_COUNT] = {};
    // Where the sign, the plate and the words stand over his head.
    Vector2 m_sign_home{0.0f, 0.0f};
    Vector2 m_plate_home{0.0f, 0.0f};
    Vector2 m_text_home{0.0f, 0.0f};
    // Where the player looked when the refusal came (terrain), if away
    // from where he stands.
    std::optional<LookBox> m_look_at;
    float m_refusal_time = 2.0f;
    float m_refusal_left = 0.0f;
    // The farmer's orders given when the sign came: a new order puts it
    // away before its time.
    uint32_t m_orders_at_refusal = 0;
    static std::set<const cGMCharacter*> ms_live;
    UI::cText* m_reason_text = nullptr;
    UI::cPicture* m_reason_plate = nullptr;
    eReason m_reason = REASON_OTHER;
    uint32_t m_refusals = 0;
    uint32_t m_orders_done = 0;
    bool m_cancelling = false;
    bool m_reporting_done = false;
};
