#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/RandomElementSelector.h"
#include "workers/WorkTargets.h"
#include "world/FieldQueries.h"
#include "world/ItemSource.h"
#include "world/NeedBubble.h"
#include "world/Upgrade.h"

#include <array>
#include <cstdint>
#include <vector>

class cCurveControllerSimple;
class cGMProgress;
class cGMSoil;
class cPanelHL;
class cPictureHL;
struct sByteStream;

namespace UI
{
class cPicture;
}

// The crop on a soil bed: eight fruit crops and grass. Its stems grow, then
// flowers burst and fruits grow, each piece animated by its own curve
// controller over randomised times; every few fruiting cycles it stops and
// asks for water; ripe fruits are harvested one at a time (grass is eaten
// portion by portion); when its life cycles are used up it withers, dies,
// drops leaves and uses up one life cycle of its bed.
//
// Files: "Config/Game/Objects/Plants/common.ini" ("COMMON": the terrain
// object keys and "progress_offset"; "ICON_WATER"), the crop file
// "Config/Game/Objects/Plants/<name>.ini", section <NAME> (stems, curves,
// pictures, times, fractions, portions, particles; see the keys in
// loadUIni), and the prices "PLANT_<NAME>" of the shop's product file.
//
// The plant is saved inside its bed's record (saveState / loadState).
class cGMPlant : public iGMItemSource, public iUpgrade, public iGMWorkPlant, public iGMNeedBubble
{
public:
    enum eState : int32_t
    {
        GROW_STEMS = 0,
        GROW_FRUITS = 1,
        RIPE = STATE_RIPE,
        HIDE_FRUITS = 3,
        NEED_WATER = STATE_NEED_WATER,
        REMOVED = STATE_REMOVED,
        WITHER = STATE_WITHER,
        DEAD = STATE_DEAD,
        NONE = 8,
    };

    static constexpr const char16_t* COMMON_FILE = u"Config/Game/Objects/Plants/common.ini";
    static constexpr const char16_t* CROP_FOLDER = u"Config/Game/Objects/Plants/";
    // Bytes of the record saveState writes.
    static constexpr uint32_t RECORD_SIZE = 32;
    // Shares of the fruiting time used when a crop file gives none: the
    // flowers burst after 30 %, the fruits grow over the second half.
    static constexpr float DEFAULT_FLOWER_FRACTION = 0.3f;
    static constexpr float DEFAULT_FRUIT_FRACTION = 0.5f;
    // A crop file without "crown_top": a tree's height.
    static constexpr float DEFAULT_CROWN_TOP = -120.0f;
    // Crops whose crown stands higher than this are trees; how far a plant
    // fades over the farmer behind it, and how fast (per second).
    static constexpr float TREE_CROWN_TOP = -90.0f;
    static constexpr float SEE_THROUGH_ALPHA = 0.45f;
    static constexpr float SEE_THROUGH_SPEED = 3.0f;

    // Built by its bed (its parent) from a seed kind; the crop file must
    // have passed checkCrop.
    cGMPlant(cGMSoil* bed, int32_t seedKind);
    ~cGMPlant() override;

    // Seed kinds 5-12 give crops 17-24, 14 gives 25 (grass); any other value
    // is returned unchanged. getSeedType maps back.
    static int32_t getCropType(int32_t seedKind);
    static int32_t getSeedType(int32_t cropKind);
    // The crop's name ("tangerine") and its file; empty for a seed kind that
    // makes no crop.
    static WString getCropName(int32_t cropKind);
    static WString getCropFile(int32_t cropKind);
    // Whether the seed kind's crop file is loaded and keeps the limits a
    // plant relies on (at least one stem, one fruit position with an angle,
    // a flip and a scale each, the curve and particle lists it uses, a
    // positive portion quantity, an animal point in common.ini). When it
    // does not, problem names the file, the section and the key.
    static bool checkCrop(int32_t seedKind, WString& problem);

    // Ignores its arguments: reads common.ini and the crop file.
    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    int32_t getKind() const override { return OBJECT_KIND_PLANT; }
    // A plant is never an obstacle.
    bool getCollisionPoly(Poly& out) override
    {
        (void)out;
        return false;
    }
    bool hasItem() override { return m_state == RIPE && m_item_type != ITEM_GRASS; }
    // A harvest: ends the fruiting cycle.
    void takeItem() override { endHarvestCycle(false); }

    // Saved inside the bed's record.
    void load(sSerializationRecord& record) override { (void)record; }
    void save(sSerializationRecord& record) override { (void)record; }
    // Eight 4-byte fields: state (HIDE_FRUITS written as GROW_FRUITS), stem
    // grow time left, stem die time left, fruit growth remaining, life
    // cycles left, water cycles left, water seconds left, fruits left.
    void saveState(sByteStream& out) const;
    // Restores a record without rolling new times; a record that is short,
    // or whose state or numbers are impossible, keeps the growth the plant
    // started with (or leaves the plant dead when it was saved dead).
    void loadState(sByteStream& in);

    // Grass upgrade: a full plant and every later ripening get the upgraded
    // portion quantity.
    void applyUpgrade(int32_t kind) override;

    // Enters a state (also from outside: removal, killing, thefts).
    void setState(int32_t state) override;
    int32_t getState() const override { return m_state; }
    // The watering task: a plant asking for water grows on; any plant
    // restarts its count of cycles before it asks again.
    void water() override;
    // An animal eats a portion of grass; false when not enough is left.
    bool eat(int32_t portion);
    // The tutorial speeds growth up or freezes it.
    void setGrowthSpeed(float speed);
    float getGrowthSpeed() const { return m_growth_speed; }
    // The harvesting task: the fruits play their harvest curve.
    void playHarvestAnimation() override;
    // In RIPE: the ripe fruits jump to their end and their scale.
    void completeFruitGrowth() override;
    // A harvest, or the last grass portion eaten.
    void endHarvestCycle(bool fromEating);

    cGMSoil* getBed() const { return m_bed; }
    iGMTerrainObject* getBedObject() const override;
    int32_t getCropKind() const override { return m_item_type; }
    bool isGrass() const override { return m_item_type == ITEM_GRASS; }
    const WString& getCropNameUpper() const { return m_name_upper; }
    float getStemGrowTimeLeft() const { return m_stem_left; }
    float getStemDieTimeLeft() const { return m_die_left; }
    float getFruitGrowthTotal() const { return m_fruit_total; }
    float getFruitGrowthRemaining() const { return m_fruit_remaining; }
    float getLifeCyclesLeft() const { return m_life_left; }
    float getWaterCyclesLeft() const { return m_water_cycles_left; }
    float getWaterSecondsLeft() const { return m_water_seconds_left; }
    int32_t getFruitsLeft() const { return m_fruits_left; }
    int32_t getPortionQuantity() const { return m_portion_quantity; }
    float getFlowerFraction() const { return m_flower_fraction; }
    float getFruitFraction() const { return m_fruit_fraction; }
    bool haveFlowersBurst() const { return m_flowers_burst; }
    bool areFruitsShown() const { return m_fruits_shown; }
    size_t getFruitPositionCount() const { return m_positions.size(); }
    UI::cPicture* getWaterIcon() const { return m_water_icon; }
    // The water bubble while it shows (the plant is thirsty), null otherwise.
    UI::cPicture* getNeedBubble() const override;
    // The top of the grown plant as drawn ("crown_top" of the crop file),
    // from the plant's position: a low vine stands far below a tree.
    float getCrownTop() const { return m_crown_top; }
    // A crown that stands higher than TREE_CROWN_TOP: a tree.
    bool isTree() const { return m_crown_top < TREE_CROWN_TOP; }
    // The stems as drawn cover much of the screen box: the tree hides
    // what stands there, or what is put there stands on the tree.
    bool coversMuchOf(const std::array<float, 4>& box);
    cGMProgress* getProgress() const { return m_progress; }
    const std::vector<cPanelHL*>& getStems() const { return m_stems; }
    const std::vector<cPanelHL*>& getDeadStems() const { return m_dead_stems; }
    const std::vector<cPictureHL*>& getFlowers() const { return m_flowers; }
    const std::vector<cPictureHL*>& getGreenFruits() const { return m_green; }
    const std::vector<cPictureHL*>& getRipeFruits() const { return m_ripe; }
    cCurveControllerSimple* getGreenController(size_t i) const { return m_green_ctrl[i]; }
    cCurveControllerSimple* getRipeController(size_t i) const { return m_ripe_ctrl[i]; }
    cCurveControllerSimple* getStemController(size_t i) const { return m_stem_ctrl[i]; }

private:
    struct sParticles
    {
        Vector2 windForce{0.0f, 0.0f};
        Vector2 lifetime{0.0f, 0.0f};
        Vector2 count{0.0f, 0.0f};
        WString texture;
        cRandomElementSelector<WString> curves;
        // Flower directions or leaf start offsets.
        cRandomElementSelector<Vector2> points;
    };

    void loadCrop(iUIni* crop, const WString& section);
    void loadParticles(iUIni* crop, const WString& section, const WString& pointsKey, sParticles& out);
    cCurveControllerSimple* makeController(UI::cControl* control);
    void startController(cCurveControllerSimple* controller, cRandomElementSelector<WString>& names,
                         float duration);
    void startController(cCurveControllerSimple* controller, const WString& name, float duration);
    void rollWaterCycles();
    void showEatenShare();
    void throwParticles(sParticles& particles, const Vector2& origin, bool flowers);
    Vector2 particleOrigin() const;
    void requestReplant();
    void processGrowFruits(float dt);
    void processHideFruits(float dt);
    void crossFadeStems();
    // A grown plant standing in front of the farmer (a tree, a melon) lets
    // him show through while it hides much of him; it comes back whole once
    // he has walked on.
    void fadeOverFarmer();
    // Stops the curves of flowers and fruits (a plant asking for water).
    void freezeFruits();
    static WString problemIn(const WString& file, const WString& section, const WString& key,
                             const WString& what);

    cGMSoil* m_bed;
    int32_t m_state = NONE;
    UI::cPicture* m_water_icon = nullptr;
    cGMProgress* m_progress = nullptr;
    cPictureHL* m_picture = nullptr;

    std::vector<cPanelHL*> m_stems;
    std::vector<cPanelHL*> m_dead_stems;
    std::vector<cPictureHL*> m_flowers;
    std::vector<cPictureHL*> m_green;
    std::vector<cPictureHL*> m_ripe;
    std::vector<cCurveControllerSimple*> m_stem_ctrl;
    std::vector<cCurveControllerSimple*> m_dead_ctrl;
    std::vector<cCurveControllerSimple*> m_flower_ctrl;
    std::vector<cCurveControllerSimple*> m_green_ctrl;
    std::vector<cCurveControllerSimple*> m_ripe_ctrl;
    std::vector<Vector2> m_positions;
    std::vector<float> m_fruit_scale;

    WString m_curve_set;
    cRandomElementSelector<WString> m_curves_stem_grow;
    cRandomElementSelector<WString> m_curves_flowers_grow;
    cRandomElementSelector<WString> m_curves_fruits_grow;
    cRandomElementSelector<WString> m_curves_stem_die;
    WString m_curve_fruits_ready;
    WString m_curve_fruits_harvest;
    WString m_curve_fruits_hiding;

    Vector2 m_stem_grow_range{0.0f, 0.0f};
    Vector2 m_fruit_grow_range{0.0f, 0.0f};
    Vector2 m_life_range{0.0f, 0.0f};
    Vector2 m_water_cycles_range{0.0f, 0.0f};
    Vector2 m_water_seconds_range{0.0f, 0.0f};
    Vector2 m_die_range{0.0f, 0.0f};

    float m_stem_left = 0.0f;
    float m_fruit_total = 0.0f;
    float m_fruit_remaining = 0.0f;
    float m_die_left = 0.0f;
    float m_life_left = 0.0f;
    float m_water_cycles_left = 0.0f;
    float m_water_seconds_left = 0.0f;
    float m_hiding_timer = 0.0f;
    float m_crown_top = DEFAULT_CROWN_TOP;
    // How opaque the tree stands over the farmer (1: whole).
    float m_see_through = 1.0f;
    // The water bubble's place from the crown's top ("ICON_WATER" of
    // common.ini).
    Vector2 m_water_icon_offset{0.0f, 0.0f};
    float m_hiding_interval = 0.0f;
    uint32_t m_hiding_index = 0;

    float m_flower_fraction = DEFAULT_FLOWER_FRACTION;
    float m_fruit_fraction = DEFAULT_FRUIT_FRACTION;
    int32_t m_portion_quantity = 1;
    int32_t m_portion_quantity_upg = 1;
    int32_t m_fruits_left = 0;
    float m_growth_speed = 1.0f;
    Vector2 m_stem_scale_on_eat{0.0f, 1.0f};
    bool m_flowers_burst = false;
    bool m_fruits_shown = false;
    bool m_restoring = false;
    bool m_listening = false;

    sParticles m_flower_particles;
    sParticles m_leaf_particles;
    WString m_name_upper;
};
