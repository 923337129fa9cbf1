#pragma once

#include "core/Vector2.h"
#include "hud/LiveSet.h"
#include "shell/TypeNames.h"
#include "ui/TmpPanel.h"
#include "zora/HamsterPile.h"

#include <list>
#include <memory>

class cAnimationSet;
class iBezierFunction;

namespace UI
{
class cPicture;
}

// Products the goal does not need fly onto a pile beside the storehouse,
// and the storehouse's hamster comes out, eats them one by one (growing with
// each), waits, walks back and hides. All three effects are children of the
// storehouse, pinned to it, and run on game time: they stand still while
// the game is paused. "Config/Game/Effects/fx_hamster.ini".

// The hamster. Section "HAMSTER": the panel's keys; "scale_per_product"
// (0.05), "scale_limits" (1, 1.5), "speed" (200 at scale 1),
// "speed_per_scale" (-200 per unit of scale above 1), "scale_per_time"
// (-0.005 a second), "wait_time" (5 s), "eat_time" (1 s a product),
// "start_pos" and "end_pos" (its hole and the pile, in the storehouse's
// coordinates), "showing_time" and "hiding_time" (1 s each); its shadow
// "HAMSTER_SHADOW"; its animations "HAMSTER_STAND", "HAMSTER_GOTO",
// "HAMSTER_RETURN", "HAMSTER_EAT", "HAMSTER_HIDING".
class cFxHamster : public UI::cTmpPanel
{
public:
    static constexpr const char16_t* CONFIG = cGMHamsterPile::CONFIG;

    enum eState
    {
        HIDDEN = 0,
        GOING = 1,
        EATING = 2,
        WAITING = 3,
        RETURNING = 4,
        HIDING = 5,
    };
    enum eAnimation
    {
        ANIM_STAND = 0,
        ANIM_GOTO = 1,
        ANIM_RETURN = 2,
        ANIM_EAT = 3,
        ANIM_HIDING = 4,
    };

    cFxHamster(UI::cPanel* storehouse, iGMHamsterPile* pile);
    ~cFxHamster() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    eState getState() const { return m_state; }
    // The walking speed at the present scale.
    float getWalkSpeed() const;
    float getFade() const { return m_alpha; }
    cAnimationSet* getAnimationSet() const { return m_animations.get(); }

private:
    void setFade(float alpha);

    eState m_state = HIDDEN;
    std::unique_ptr<cAnimationSet> m_animations;
    UI::cPanel* m_storehouse;
    iGMHamsterPile* m_pile;
    UI::cPicture* m_shadow = nullptr;
    float m_scale_per_product = 0.05f;
    Vector2 m_scale_limits{1.0f, 1.5f};
    float m_speed = 200.0f;
    float m_speed_per_scale = -200.0f;
    float m_scale_per_time = -0.005f;
    float m_wait_time = 5.0f;
    float m_eat_time = 1.0f;
    float m_timer = 0.0f;
    Vector2 m_start_pos{0.0f, 0.0f};
    Vector2 m_end_pos{0.0f, 0.0f};
    float m_showing_rate = 1.0f;
    float m_hiding_rate = 1.0f;
    float m_alpha = 0.0f;
};

// The unneeded products of one delivery leaving the storehouse one a
// period. Section "EMITTER": the panel's keys, "period" (0.4 s; the first
// product leaves one period after the emitter starts running), "offset".
// The storehouse keeps it inactive while the goal's products are still
// leaving, and the product emitter activates it after the last one.
class cFxHamsterEmitter : public UI::cPanel, public tLiveSet<cFxHamsterEmitter>
{
public:
    cFxHamsterEmitter(UI::cPanel* storehouse, iGMHamsterPile* pile, const std::list<eItemType>& products);
    ~cFxHamsterEmitter() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    const std::list<eItemType>& getProducts() const { return m_products; }

private:
    UI::cPanel* m_storehouse;
    iGMHamsterPile* m_pile;
    std::list<eItemType> m_products;
    float m_timer = 0.4f;
    float m_period = 0.4f;
};

// One unneeded product flying onto its place on the pile along the curves
// of section "FLY" ("curve", "folder": "pos_x" and "pos_y" in percent of the
// way, "scale" in percent, "angle", "alpha"), then lying there until the
// hamster eats it, then fading out ("hiding_time", 1 s). Its texture is the
// "PRODUCT_PICTURE" key of its item kind; decorations "FLY_PICTURE_<n>".
class cFxHamsterProduct : public UI::cTmpPanel, public tLiveSet<cFxHamsterProduct>, public iGMPileProduct
{
public:
    cFxHamsterProduct(const Vector2& start, UI::cPanel* storehouse, iGMHamsterPile* pile, eItemType item);
    ~cFxHamsterProduct() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    // The hamster has eaten it: it fades out and goes.
    void setTaken() override { m_taken = true; }
    bool isTaken() const { return m_taken; }
    bool hasLanded() const { return m_landed; }
    const Vector2& getTarget() const { return m_target; }
    eItemType getItem() const { return m_item; }

private:
    void apply(float t);

    UI::cPanel* m_storehouse;
    iGMHamsterPile* m_pile;
    eItemType m_item;
    Vector2 m_start;
    Vector2 m_target{0.0f, 0.0f};
    float m_time = 0.0f;
    float m_end_time = -1e21f;
    bool m_taken = false;
    bool m_landed = false;
    float m_hiding_rate = 1.0f;
    const iBezierFunction* m_pos_x = nullptr;
    const iBezierFunction* m_pos_y = nullptr;
    const iBezierFunction* m_scale = nullptr;
    const iBezierFunction* m_angle = nullptr;
    const iBezierFunction* m_alpha = nullptr;
};
