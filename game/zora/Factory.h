#pragma once

#include "shell/TypeNames.h"
#include "workers/WorkTargets.h"
#include "world/NeedBubble.h"
#include "world/TerrainObject.h"
#include "world/Upgrade.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class cAnimationSet;
class cGMProgress;
class cGMTrayItem;
class cPictureHL;
class iGMFeeder;

namespace UI
{
class cPicture;
class cText;
} // namespace UI

// A building that turns raw products into a product (object types
// FACTORY_ICE ... FACTORY_YARN, kind 4; one class, ten files). Its feeders
// and its output tray are linked child objects built from its own file.
// When it is idle, its tray has room for a cycle's products and every
// feeder holds its recipe portion (a forage feeder's animal must be ready),
// it takes the recipe and counts a cycle down; the products go on the tray.
// Every cycle wears it down: at durability 0 it breaks until a worker
// repairs it with tools. The factory upgrade shortens the cycle and makes it
// last longer.
//
// File: "COMMON" (terrain-object keys, "durability" min,max with max >= 1,
// "durability_upg", "progress_offset", "progress_work_offset",
// "producing_sound", "product_ready_sound", the forage animal's points),
// "PIC_BACK", "ICON_BROKEN", "SMOKE" (with "speed"), "FACTORY"
// ("factory_parts", "main_part", "recipe", "production_time",
// "production_time_upg_coeff", "production_count", "feeders", "tray"), the
// recipe section (item kind name = count), the feeder and tray sections,
// "<part>_work"/"_wait" and "<main>_work/_wait/_begin/_broken/_hover".
//
// Record: position (2 x f32), durability (i32), the tray's fields, each
// feeder's fields, state (i32), production time (f32).
class cGMFactory : public iGMTerrainObject, public iUpgrade, public iGMWorkFactory, public iGMNeedBubble
{
public:
    enum eState : int32_t
    {
        STATE_IDLE = 0,
        STATE_PRODUCING = 1,
        STATE_BROKEN = 2,
    };
    // What holds an idle factory back that holds some of its goods, as its
    // sign over the building says it after WAIT_DELAY seconds.
    enum eWait : int32_t
    {
        WAIT_NONE = 0,       // running, broken, empty, or about to start
        WAIT_INPUT = 1,      // an input lacks its portion: "Needs" and its icon
        WAIT_FRUIT = 2,      // the working animal's trough lacks fruit
        WAIT_ASLEEP = 3,     // the working animal sleeps by its fruit
        WAIT_TRAY_FULL = 4,  // no room on the tray for a cycle's products
        WAIT_COUNT = 5,
    };
    static const char16_t* const WAIT_TEXTS[WAIT_COUNT];
    static constexpr const char16_t* WAIT_FILE = u"Config/Game/Interface/factory_wait.ini";
    static constexpr float WAIT_DELAY = 1.0f;

    // The main part's animation entries (a part has work and wait only).
    enum eAnim : uint32_t
    {
        ANIM_WORK = 0,
        ANIM_WAIT = 1,
        ANIM_BEGIN = 2,
        ANIM_BROKEN = 3,
        ANIM_HOVER = 4,
    };

    // Draws for the durability roll, in [0, 1); tests fix them. The default
    // is the game's random generator.
    using RandomSource = float (*)();
    static void setRandomSource(RandomSource source);

    explicit cGMFactory(UI::cPanel* parent);
    ~cGMFactory() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    int32_t getKind() const override { return OBJECT_KIND_FACTORY; }

    void load(sSerializationRecord& record) override;
    void save(sSerializationRecord& record) override;

    // Only the factory upgrade (1) acts.
    void applyUpgrade(int32_t kind) override;

    bool isBroken() const override { return m_state == STATE_BROKEN; }
    // Rolls a new durability; a broken factory goes back to work.
    void repair() override;
    // The first feeder of the item kind (0: the forage feeder), or null.
    iGMFeeder* getFeeder(int32_t item) override;

    // Idle, room on the tray, and every feeder (woken in order) holds its
    // portion; stops at the first feeder that does not.
    bool canStartProduction();
    // Enters a state (restoring: from a save, the recipe is not taken again).
    void setState(int32_t state, bool restoring = false);
    // The cycle ends: products on the tray, durability down, maybe broken.
    void finishProduction();
    // The tray's count changed.
    void onTrayChanged();

    int32_t getState() const { return m_state; }
    int32_t getDurability() const { return m_durability; }
    int32_t getDurabilityMax() const { return m_durability_max; }
    uint32_t getDurabilityMin() const { return m_durability_min_roll; }
    uint32_t getDurabilityMaxRoll() const { return m_durability_max_roll; }
    float getTimeLeft() const { return m_time_left; }
    float getProductionTime() const { return m_production_time; }
    // The length of a cycle that starts now.
    float getCycleTime() const;
    uint32_t getProductionCount() const { return m_production_count; }
    const std::map<int32_t, uint32_t>& getRecipe() const { return m_recipe; }
    uint32_t getRecipeCount(int32_t item) const;
    const std::vector<iGMFeeder*>& getFeeders() const { return m_feeders; }
    cGMTrayItem* getTray() const { return m_tray; }
    iGMTray* getOutputTray() override;
    // The product (the tray's item kind).
    int32_t getProduct() const;
    float getSmokeAlpha() const;
    UI::cPicture* getBrokenIcon() const { return m_broken_icon; }
    cGMProgress* getDurabilityBar() const { return m_durability_bar; }
    cGMProgress* getWorkBar() const { return m_work_bar; }
    uint32_t getMainAnimation() const;
    // What holds it back now (the item lacking, or the tray's product, in
    // item; ITEM_NONE without one), whether or not the sign shows yet.
    eWait findWhatHoldsItBack(int32_t& item);
    // The reason its sign shows, WAIT_NONE while none does.
    eWait getWaitShown() const { return m_wait_shown; }
    UI::cPicture* getWaitPlate() const { return m_wait_plate; }
    UI::cPicture* getWaitIcon() const { return m_wait_icon; }
    UI::cText* getWaitText() const { return m_wait_text; }
    // Its sign says what it needs, over the building: a click on it is
    // for the factory, as one on an animal's bubble is for the animal.
    UI::cPicture* getNeedBubble() const override;
    // False when the file was refused (a durability range with max below 1,
    // or no tray): such a factory never starts.
    bool isConfigured() const { return m_configured; }

    // Multiplies the countdown's frame time (the tutorial's factory lesson).
    float speedFactor = 1.0f;

private:
    struct sPart
    {
        cPictureHL* picture = nullptr;
        std::unique_ptr<cAnimationSet> animations;
    };

    void rollDurability();
    // The sign follows what holds it back, once that has lasted WAIT_DELAY.
    void updateWaitSign(float dt);
    // While the farmer's refusal stands over the sign, the sign hides.
    void yieldWaitSign();
    // The shown sign, plate, icon and words together, from their place
    // over the building out from under the interface (a building near the
    // top of the screen has it under the bars otherwise).
    void placeWaitSign();
    // The screen boxes of the field's small objects that take clicks and
    // stay where they stand (a bag, a trough), save those under home.
    std::vector<std::array<float, 4>> othersBeside(const std::array<float, 4>& home) const;
    // The screen boxes of the other factories' shown bars.
    std::vector<std::array<float, 4>> neighboursBars() const;
    void showWaitSign(eWait reason, int32_t item);
    void selectAll(uint32_t partEntry, uint32_t mainEntry, bool now);
    void playAt(const WString& sound);
    static void onBeginEnded(void* factory);

    cPictureHL* m_back = nullptr;
    UI::cPicture* m_broken_icon = nullptr;
    cPictureHL* m_smoke = nullptr;
    cGMProgress* m_durability_bar = nullptr;
    cGMProgress* m_work_bar = nullptr;
    std::vector<sPart> m_parts;
    sPart m_main;
    bool m_begin_pending = false;
    std::map<int32_t, uint32_t> m_recipe;
    std::vector<iGMFeeder*> m_feeders;
    cGMTrayItem* m_tray = nullptr;
    uint32_t m_production_count = 0;
    float m_production_time = 0.0f;
    float m_time_left = 0.0f;
    int32_t m_durability = 0;
    int32_t m_durability_max = 0;
    float m_time_coeff = 0.7f;
    float m_durability_coeff = 1.3f;
    uint32_t m_durability_min_roll = 0;
    uint32_t m_durability_max_roll = 0;
    int32_t m_state = STATE_IDLE;
    float m_smoke_speed = 0.7f;
    WString m_producing_sound;
    WString m_ready_sound;
    bool m_configured = false;
    bool m_listening = false;
    UI::cPicture* m_wait_plate = nullptr;
    UI::cPicture* m_wait_icon = nullptr;
    UI::cText* m_wait_text = nullptr;
    // Where the words stand beside the icon and alone.
    Vector2 m_wait_text_at{0.0f, 0.0f};
    Vector2 m_wait_text_alone{0.0f, 0.0f};
    // Where the plate and the icon stand over the building, and the words
    // as the sign now has them.
    Vector2 m_wait_plate_home{0.0f, 0.0f};
    Vector2 m_wait_icon_home{0.0f, 0.0f};
    Vector2 m_wait_text_home{0.0f, 0.0f};
    eWait m_wait_shown = WAIT_NONE;
    int32_t m_wait_item = ITEM_NONE;
    float m_wait_held = 0.0f;
    // The sign gave way to a refusal standing over it.
    bool m_wait_yielded = false;
    // The sign found no room at its factory clear of the others.
    bool m_wait_crowded = false;
};
