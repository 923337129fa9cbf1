/*
 * Runs one crop plant on a soil bed, from sprouting to death, as a state machine. The constructor
 * reads a shared config and the crop's own one, then enters GROW_STEMS; setState does the entry
 * work of a state and process counts its timers down. Stems lead to GROW_FRUITS and RIPE, a
 * finished harvest leads through HIDE_FRUITS back to GROW_FRUITS, or through WITHER to DEAD once
 * the life cycles are used up. NEED_WATER interrupts fruiting until water() resumes it, and grass
 * goes from stems straight to RIPE and dies without withering. Entry code may still read the
 * previous state, because setState stores the new one at its end.
 */
#include "zora/Plant.h"

#include "workers/AI.h"
#include "world/LessonHost.h"
#include "core/Convert.h"
#include "core/LogManager.h"
#include "core/Math.h"
#include "core/UIni.h"
#include "shell/ByteStream.h"
#include "shell/ConfigCheck.h"
#include "shell/CurveController.h"
#include "shell/ItemKinds.h"
#include "shell/PanelHL.h"
#include "shell/ObjectTypes.h"
#include "shell/PictureHL.h"
#include "shell/ScreenBox.h"
#include "world/FieldHost.h"
#include "world/Progress.h"
#include "world/SoilNet.h"
#include "world/Terrain.h"
#include "world/TutorialEvent.h"
#include "world/UpgradeManager.h"
#include "zora/FarmIni.h"
#include "zora/Soil.h"
#include "world/Effects.h"

#include <algorithm>
#include <cmath>

namespace
{
const WString COMMON = u"COMMON";

// Changes ASCII letters alone, so u"melon" becomes u"MELON" while digits, underscores and letters
// outside a to z pass through. Crop sections and cost sections are looked up under this form of
// the crop name.
WString upper(const WString& text)
{
    WString out = text;
    for (char16_t& c : out)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return out;
}

// Without a log manager or a "plants" log the message is dropped, so callers need no check of
// their own.
void logPlants(int level, const WString& text)
{
    if (iLogManager* logs = iLogManager::getInstance())
        if (iLog* log = logs->getLog(u"plants"))
            log->write(level, text);
}

// The selector is replaced first, so names from an earlier load do not pile up. A missing list
// leaves it empty, which callers must test before asking for the next entry.
void loadSelector(iUIni* ini, const WString& section, const WString& key, cRandomElementSelector<WString>& out)
{
    out = cRandomElementSelector<WString>();
    for (const WString& name : FarmIni::getList(ini, section, key))
        out.add(name);
    out.shuffle();
}

// Keeps NaN and infinity from a record out of the timers: an infinite time would never count down,
// and NaN fails the comparisons that end a stage.
float finiteOr(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}
} // namespace

// ------------------------------------------------------------ crop table

int32_t cGMPlant::getCropType(int32_t seedKind)
{
    return ItemKinds::cropOfSeed(seedKind);
}

int32_t cGMPlant::getSeedType(int32_t cropKind)
{
    return seedOf(cropKind);
}

iGMTerrainObject* cGMPlant::getBedObject() const
{
    return m_bed;
}

// The kind is tested before the cast, so a number that is no crop gives an empty name instead of a
// lookup with an invalid enum value.
WString cGMPlant::getCropName(int32_t cropKind)
{
    if (!ItemKinds::isCrop(cropKind))
        return WString();
    return cGMTypeNames::ms_item_types.getName(static_cast<eItemType>(cropKind));
}

// An empty result means the kind is no crop; checkCrop and loadUIni both test for that before
// looking for a config.
WString cGMPlant::getCropFile(int32_t cropKind)
{
    const WString name = getCropName(cropKind);
    return name.empty() ? WString() : WString(CROP_FOLDER) + name + u".ini";
}

WString cGMPlant::problemIn(const WString& file, const WString& section, const WString& key, const WString& what)
{
    return file + u" [" + section + u"] " + key + u": " + what;
}

// Stops at the first problem and describes it in the out parameter, which stays untouched when the
// crop passes. It is stricter than loadCrop, which fills gaps with defaults and would show an
// incomplete crop without complaint.
bool cGMPlant::checkCrop(int32_t seedKind, WString& problem)
{
    const int32_t crop = getCropType(seedKind);
    const WString file = getCropFile(crop);
    if (file.empty()) {
        problem = u"seed kind " + Utils::toWString(seedKind) + u" grows no crop";
        return false;
    }
    iUIni* common = Shell::findConfig(COMMON_FILE);
    if (common == nullptr) {
        problem = WString(COMMON_FILE) + u" is not loaded";
        return false;
    }
    if (FarmIni::getPointList(common, COMMON, u"animal_points").empty()) {
        problem = problemIn(COMMON_FILE, COMMON, u"animal_points", u"at least one point is needed");
        return false;
    }
    iUIni* ini = Shell::findConfig(file);
    if (ini == nullptr) {
        problem = file + u" is not loaded";
        return false;
    }
    const WString section = upper(getCropName(crop));
    const bool grass = crop == ITEM_GRASS;
    const int32_t stems = FarmIni::getInt(ini, section, u"stem_count", 0);
    if (stems < 1) {
        problem = problemIn(file, section, u"stem_count", u"at least one stem is needed");
        return false;
    }
    // The number of positions is the number of fruits, and the three lists checked below are read
    // by the same index.
    const size_t positions = FarmIni::getList(ini, section, u"pos_flowers").size();
    if (positions < 1) {
        problem = problemIn(file, section, u"pos_flowers", u"at least one fruit position is needed");
        return false;
    }
    for (const char16_t* key : {u"fruits_angle", u"fruits_hflip", u"fruits_scale"})
        if (FarmIni::getList(ini, section, key).size() < positions) {
            problem = problemIn(file, section, key, u"one entry per position of \"pos_flowers\" is needed");
            return false;
        }
    // Grass goes from its last harvest directly to DEAD, so it needs no curves for withering.
    std::vector<const char16_t*> lists = {u"curves_stem_grow", u"curves_flowers_grow", u"curves_fruits_grow"};
    if (!grass)
        lists.push_back(u"curves_stem_die");
    for (const char16_t* key : lists)
        if (FarmIni::getList(ini, section, key).empty()) {
            problem = problemIn(file, section, key, u"at least one curve name is needed");
            return false;
        }
    if (FarmIni::getInt(ini, section, u"portion_quantity", 1) < 1 ||
        FarmIni::getInt(ini, section, u"portion_quantity_upg", 1) < 1) {
        problem = problemIn(file, section, u"portion_quantity", u"a crop gives at least one portion");
        return false;
    }
    // Pairs each particle tag with the list its points come from, the same pairs loadCrop hands to
    // loadParticles: directions for flower petals, start offsets for leaves.
    const struct
    {
        const char16_t* tag;
        const char16_t* points;
    } particles[] = {{u"fp_tag", u"particle_direction"}, {u"lp_tag", u"start_offset"}};
    for (const auto& p : particles) {
        const WString tag = FarmIni::getText(ini, section, p.tag);
        const Vector2 count = FarmIni::getPair(ini, tag, u"particle_count", Vector2(0.0f, 0.0f));
        // A crop may do without particles: no tag, or a count range whose larger end is below 1,
        // skips the list checks.
        if (tag.empty() || std::max(count.x, count.y) < 1.0f)
            continue;
        // throwParticles returns at once when curves or points are missing, so an empty list would
        // show up as nothing but absent particles.
        for (const char16_t* key : {u"particle_curves", p.points})
            if (FarmIni::getList(ini, tag, key).empty()) {
                problem = problemIn(file, tag, key, u"particles need at least one entry");
                return false;
            }
    }
    return true;
}

// ------------------------------------------------------------ life

cGMPlant::cGMPlant(cGMSoil* bed, int32_t seedKind) : iGMItemSource(bed), m_bed(bed)
{
    // Set before loadUIni, which finds the crop's file and section from this kind.
    m_item_type = getCropType(seedKind);
    m_picture = new cPictureHL(this);
    setMainPicture(m_picture);
    m_water_icon = new UI::cPicture(this);
    m_progress = new cGMProgress(this);
    // The pictures above must exist by now, since loading positions the water icon and sets up the
    // progress badge. The rolls below need the ranges it reads.
    loadUIni(nullptr, WString());
    pinChild(m_picture, true);
    pinChild(m_water_icon, true);
    pinChild(m_progress, true);
    m_progress->setState(m_item_type);
    m_life_left = FarmIni::randomIn(m_life_range);
    m_stem_left = FarmIni::randomIn(m_stem_grow_range);
    rollWaterCycles();
    setState(GROW_STEMS);
    show();
    enable();
    activate();
}

cGMPlant::~cGMPlant()
{
    hide();
    disable();
    deactivate();
    // Mirrors the registration in loadCrop, which takes place for grass alone and only when an
    // upgrade manager exists.
    if (m_listening)
        if (cGMUpgradeManager* upgrades = cGMUpgradeManager::getInstance())
            upgrades->removeListener(UPGRADE_GRASS, this);
    // Controllers are children of the pictures they drive, flowers and
    // fruits children of the first stem: deleting a picture takes its
    // controllers, so the lists are only forgotten.
    for (auto* list : {&m_flowers, &m_green, &m_ripe})
        for (cPictureHL* picture : *list)
            delete picture;
    // Stems go after the fruits: deleting the first stem earlier would take its children along and
    // leave the loop above with dangling pointers.
    for (auto* list : {&m_stems, &m_dead_stems})
        for (cPanelHL* stem : *list) {
            unpinChild(stem, true);
            delete stem;
        }
}

// Null tells the caller that no bubble is on screen, either because the plant is not waiting for
// water or because its icon is hidden.
UI::cPicture* cGMPlant::getNeedBubble() const
{
    return m_state == NEED_WATER && m_water_icon->isVisible() ? m_water_icon : nullptr;
}

cCurveControllerSimple* cGMPlant::makeController(UI::cControl* control)
{
    auto* controller = new cCurveControllerSimple(control, true, u"plant", false);
    controller->setTimeFactor(m_growth_speed);
    return controller;
}

// Both arguments are ignored: the shared config and the crop's file are found from the item kind.
// Shared values are read first, so that the crop's own height and areas can replace them.
void cGMPlant::loadUIni(iUIni* ini, const WString& section)
{
    (void)ini;
    (void)section;
    iUIni* common = Shell::findConfig(COMMON_FILE);
    if (common != nullptr) {
        iGMTerrainObject::loadUIni(common, COMMON);
        m_water_icon->loadUIni(common, u"ICON_WATER");
        // Kept before the position is overwritten at the end, where the height of this crop's
        // crown is added. With an offset of (10, -20) and a crown top of -80 the icon ends at (10,
        // -100).
        m_water_icon_offset = m_water_icon->getPosition();
        m_progress->setEndOffset(FarmIni::getPair(common, COMMON, u"progress_offset", Vector2(0.0f, 0.0f)));
    }
    m_water_icon->hide();
    const WString file = getCropFile(m_item_type);
    iUIni* crop = file.empty() ? nullptr : Shell::findConfig(file);
    m_name_upper = upper(getCropName(m_item_type));
    if (crop != nullptr)
        loadCrop(crop, m_name_upper);
    else
        logPlants(LOG_ERROR, u"cGMPlant - no crop file for item kind " + Utils::toWString(m_item_type));
    m_water_icon->setPosition(Vector2(m_water_icon_offset.x, m_crown_top + m_water_icon_offset.y));
}

void cGMPlant::loadCrop(iUIni* crop, const WString& section)
{
    setHeight(FarmIni::getFloat(crop, section, u"height", getHeight()));
    updateDeep();
    // The bubble stands by the crown as drawn: one place for every crop put
    // a melon's bubble over the bed behind it.
    m_crown_top = FarmIni::getFloat(crop, section, u"crown_top", DEFAULT_CROWN_TOP);

    const int32_t stems = std::max(0, FarmIni::getInt(crop, section, u"stem_count", 0));
    // Config keys count from 1. Each step adds one living and one dead stem with their
    // controllers, so the four lists stay equally long and WITHER can use one index for all of
    // them.
    for (int32_t i = 1; i <= stems; ++i) {
        const WString n = Utils::toWString(i);
        for (int dead = 0; dead < 2; ++dead) {
            cPanelHL* stem = new cPanelHL(this);
            stem->loadUIni(crop, FarmIni::getText(crop, section, dead ? u"stem_dead_" + n : u"stem_" + n));
            stem->hide();
            pinChild(stem, true);
            (dead ? m_dead_stems : m_stems).push_back(stem);
            (dead ? m_dead_ctrl : m_stem_ctrl).push_back(makeController(stem));
        }
    }

    m_curve_set = FarmIni::getText(crop, section, u"curve_container");
    loadSelector(crop, section, u"curves_stem_grow", m_curves_stem_grow);
    loadSelector(crop, section, u"curves_flowers_grow", m_curves_flowers_grow);
    loadSelector(crop, section, u"curves_fruits_grow", m_curves_fruits_grow);
    loadSelector(crop, section, u"curves_stem_die", m_curves_stem_die);
    m_curve_fruits_ready = FarmIni::getText(crop, section, u"curves_fruits_ready");
    m_curve_fruits_harvest = FarmIni::getText(crop, section, u"curves_fruits_harvest");
    m_curve_fruits_hiding = FarmIni::getText(crop, section, u"curves_fruits_hiding");

    // Flowers and fruits hang on the first stem; without one there is
    // nothing to hang them on.
    m_positions = m_stems.empty() ? std::vector<Vector2>() : FarmIni::getPointList(crop, section, u"pos_flowers");
    const std::vector<float> angles = FarmIni::getFloatList(crop, section, u"fruits_angle");
    const std::vector<float> flips = FarmIni::getFloatList(crop, section, u"fruits_hflip");
    const std::vector<float> scales = FarmIni::getFloatList(crop, section, u"fruits_scale");
    const WString texFlower = FarmIni::getText(crop, section, u"tex_flower");
    const WString texGreen = FarmIni::getText(crop, section, u"tex_fruit_green");
    const WString texRipe = FarmIni::getText(crop, section, u"tex_fruit_mature");
    // Flowers, green fruits, ripe fruits, their controllers and the scales grow together here, one
    // entry per position. Later code relies on an index meaning the same fruit in each list.
    // Missing angle, flip or scale entries count as 0, unflipped and 1.
    for (size_t i = 0; i < m_positions.size(); ++i) {
        const float angle = i < angles.size() ? angles[i] : 0.0f;
        const bool flip = i < flips.size() && flips[i] == 1.0f;
        m_fruit_scale.push_back(i < scales.size() ? scales[i] : 1.0f);
        const float index = static_cast<float>(i);
        auto make = [&](const WString& texture, float depth) {
            cPictureHL* picture = new cPictureHL(m_stems.front());
            if (!texture.empty())
                picture->setTextureName(texture, 0);
            picture->setPosition(m_positions[i]);
            // The index spreads fruits of one kind over slightly different depths. With ten
            // positions green fruits take 0.31 to 0.40, ripe ones 0.41 to 0.50, and flowers start
            // at 0.51, so the kinds do not interleave.
            picture->setDeep(depth + 0.01f * index);
            picture->setAngle(angle);
            picture->setTransformFlag(UI::cControl::TF_MIRROR_Y, flip);
            picture->setAutoFiltering(true);
            picture->enable();
            picture->activate();
            // Active and enabled but invisible: setState and processGrowFruits decide when a
            // picture shows.
            picture->hide();
            m_stems.front()->pinChild(picture, true);
            return picture;
        };
        m_flowers.push_back(make(texFlower, 0.51f));
        m_flower_ctrl.push_back(makeController(m_flowers.back()));
        m_green.push_back(make(texGreen, 0.31f));
        m_green.back()->setRenderFlag(iGraphics::RF_USE_FILTERING, true);
        m_green_ctrl.push_back(makeController(m_green.back()));
        m_ripe.push_back(make(texRipe, 0.41f));
        m_ripe.back()->setRenderFlag(iGraphics::RF_USE_FILTERING, true);
        m_ripe_ctrl.push_back(makeController(m_ripe.back()));
    }

    m_fruit_grow_range = FarmIni::getPair(crop, section, u"harvest_grow_time", Vector2(0.0f, 0.0f));
    m_stem_grow_range = FarmIni::getPair(crop, section, u"stem_grow_time", Vector2(0.0f, 0.0f));
    m_die_range = FarmIni::getPair(crop, section, u"stem_die_time", Vector2(0.0f, 0.0f));
    m_life_range = FarmIni::getPair(crop, section, u"life_cycles", Vector2(0.0f, 0.0f));
    m_water_cycles_range = FarmIni::getPair(crop, section, u"water_cycles", Vector2(0.0f, 0.0f));
    m_water_seconds_range = FarmIni::getPair(crop, section, u"water_seconds", Vector2(0.0f, 0.0f));
    m_flower_fraction = FarmIni::getFloat(crop, section, u"time_fraction_grow_flowers", DEFAULT_FLOWER_FRACTION);
    m_fruit_fraction = FarmIni::getFloat(crop, section, u"time_fraction_grow_fruits", DEFAULT_FRUIT_FRACTION);
    // At least 1, because showEatenShare divides by the quantity and the clamp in RIPE needs an
    // upper bound not below its lower one.
    m_portion_quantity = std::max(1, FarmIni::getInt(crop, section, u"portion_quantity", 1));
    m_portion_quantity_upg = std::max(1, FarmIni::getInt(crop, section, u"portion_quantity_upg", 1));
    Poly area;
    // An outline without points is not applied, so the crop keeps the area it had before.
    loadPoly(crop, section, u"collision_area", area);
    if (area.getPointCount() > 0)
        setCollisionArea(area);
    loadPoly(crop, section, u"click_area", area);
    if (area.getPointCount() > 0)
        setClickArea(area);
    m_stem_scale_on_eat = FarmIni::getPair(crop, section, u"stem_scale_interval_on_eat", Vector2(0.0f, 1.0f));
    // The hiding time is shared out over the fruits: 2 seconds with 4 positions start one fruit
    // every 0.5 seconds. Without positions the division is skipped.
    m_hiding_interval =
        m_positions.empty() ? 0.0f
                            : FarmIni::getFloat(crop, section, u"hiding_time", 0.0f) / static_cast<float>(m_positions.size());

    loadParticles(crop, FarmIni::getText(crop, section, u"fp_tag"), u"particle_direction", m_flower_particles);
    loadParticles(crop, FarmIni::getText(crop, section, u"lp_tag"), u"start_offset", m_leaf_particles);

    setPosition(FarmIni::getPair(crop, section, u"position", Vector2(0.0f, 0.0f)));
    // The animals' points round the plant start at a random one.
    const size_t points = getAnimalPoints().size();
    // The remainder is 0 to points - 1, so the first point can be the start too. The test for
    // points keeps the modulo from dividing by zero.
    if (points > 0)
        for (int k = Math::rand() % static_cast<int>(points); k > 0; --k) {
            // The values are thrown away; the calls are made just to move the plant's place in the
            // round forward.
            Vector2 point, sight;
            getNextAnimalPoint(point, sight);
        }

    loadCostSection(u"PLANT_" + m_name_upper);

    // Only grass changes with this upgrade. The flag remembers the registration, so the destructor
    // undoes it exactly when it was made.
    if (isGrass() && cGMUpgradeManager::getInstance() != nullptr) {
        m_listening = true;
        cGMUpgradeManager::getInstance()->addListener(this, UPGRADE_GRASS);
    }
}

// An empty section leaves the target as it is, and its empty lists make throwParticles do nothing
// for that kind.
void cGMPlant::loadParticles(iUIni* crop, const WString& section, const WString& pointsKey, sParticles& out)
{
    if (section.empty())
        return;
    out.windForce = FarmIni::getPair(crop, section, u"wind_force", Vector2(0.0f, 0.0f));
    out.lifetime = FarmIni::getPair(crop, section, u"lifetime", Vector2(0.0f, 0.0f));
    out.count = FarmIni::getPair(crop, section, u"particle_count", Vector2(0.0f, 0.0f));
    out.texture = FarmIni::getText(crop, section, u"tex_name");
    loadSelector(crop, section, u"particle_curves", out.curves);
    for (const Vector2& point : FarmIni::getPointList(crop, section, pointsKey))
        out.points.add(point);
    out.points.shuffle();
}

// ------------------------------------------------------------ helpers

void cGMPlant::startController(cCurveControllerSimple* controller, const WString& name, float duration)
{
    controller->start(m_curve_set, name, duration);
    // A controller may still carry another speed, for example the 1.0 that playHarvestAnimation
    // gives the ripe fruits, so a newly started curve gets the plant's current one.
    controller->setTimeFactor(m_growth_speed);
}

void cGMPlant::startController(cCurveControllerSimple* controller, cRandomElementSelector<WString>& names,
                               float duration)
{
    // An empty list passes an empty curve name on, since there is no next entry to take. The
    // controller is started with the duration all the same.
    startController(controller, names.empty() ? WString() : names.next(), duration);
}

// The 1 taken off stands for the cycle already running. A roll of 3 at planting leaves 2; two
// harvests bring it to 0, and the third fruiting counts the seconds and asks for water. A roll of
// 1 or less asks in the current cycle.
void cGMPlant::rollWaterCycles()
{
    m_water_cycles_left = std::max(0.0f, FarmIni::randomIn(m_water_cycles_range) - 1.0f);
    m_water_seconds_left = FarmIni::randomIn(m_water_seconds_range);
}

// Deactivating a picture also holds the curves that drive it, so growth stands still while the
// plant waits. water() wakes the pictures again.
void cGMPlant::freezeFruits()
{
    for (auto* list : {&m_flowers, &m_green, &m_ripe})
        for (cPictureHL* picture : *list)
            picture->deactivate();
}

// The plant's position is relative to its bed, so the bed's is added, followed by the offset of
// the first stem, on which flowers and fruits hang.
Vector2 cGMPlant::particleOrigin() const
{
    Vector2 origin = getPosition();
    if (m_bed != nullptr)
        origin = origin + m_bed->getPosition();
    if (!m_stems.empty())
        origin = origin + m_stems.front()->getTransformOffset();
    return origin;
}

void cGMPlant::throwParticles(sParticles& particles, const Vector2& origin, bool flowers)
{
    if (particles.curves.empty() || particles.points.empty())
        return;
    iGMEffects& effects = iGMEffects::current();
    for (int32_t made = 0; made < FarmIni::randomCount(particles.count); ++made) {
        sPlantParticle particle;
        particle.lifetime = FarmIni::randomIn(particles.lifetime);
        particle.texture = particles.texture;
        particle.curve = particles.curves.next();
        // Petals start at the given origin and fly in a drawn direction with a wind speed. Leaves
        // take no direction or speed and start at an offset from the origin.
        if (flowers) {
            particle.start = origin;
            particle.speed = FarmIni::randomIn(particles.windForce);
            particle.direction = particles.points.next();
            const float length = particle.direction.length();
            // Reduced to length 1 so that the speed alone sets the pace: (3, 4) has length 5 and
            // becomes (0.6, 0.8). A zero direction stays zero instead of being divided by its
            // length.
            particle.direction = length > 0.0f ? particle.direction * (1.0f / length) : Vector2(0.0f, 0.0f);
        } else {
            particle.start = origin + particles.points.next();
        }
        effects.throwParticle(particle);
    }
}

// Hands the cell and the crop kind, not the seed kind, to the workers' AI. Without a bed the cell
// stays (-1, -1). It runs when a plant dies in play, not when a dead one is restored.
void cGMPlant::requestReplant()
{
    int32_t column = -1, row = -1;
    if (m_bed != nullptr)
        cGMSoil::soilCellAt(m_bed->getControlPos(), column, row);
    cGMAI::rememberPlantCell(sCellIndex{column, row}, m_item_type);
}

// A dead stem gets what is missing from its living twin: a living stem at alpha 200 leaves the
// dead one at 55. Both run the same withering curve, but this overwrites the alpha it gives the
// dead stem.
void cGMPlant::crossFadeStems()
{
    for (size_t i = 0; i < m_stems.size() && i < m_dead_stems.size(); ++i)
        m_dead_stems[i]->setAlphaByte(static_cast<unsigned char>(255 - m_stems[i]->getAlphaByte()));
}

// ------------------------------------------------------------ states

void cGMPlant::setState(int32_t state)
{
    // Cleared on each change of state, so states with a value to show, such as RIPE and
    // NEED_WATER, must set it again below.
    m_progress->setValue(0.0f);
    switch (state) {
    case GROW_STEMS:
        m_water_icon->hide();
        // While a record is being restored the loaded time stands; otherwise a new one is rolled.
        // The fruiting and withering times follow the same rule.
        if (!m_restoring)
            m_stem_left = FarmIni::randomIn(m_stem_grow_range);
        for (size_t i = 0; i < m_stems.size(); ++i) {
            m_stems[i]->show();
            startController(m_stem_ctrl[i], m_curves_stem_grow, m_stem_left);
        }
        // Grass blades grow with the stems.
        if (isGrass())
            for (size_t i = 0; i < m_ripe.size(); ++i) {
                m_ripe[i]->show();
                startController(m_ripe_ctrl[i], m_curves_fruits_grow, m_stem_left);
            }
        break;
    case GROW_FRUITS: {
        // Brings the stems to the end of their growth curves, in case the stem time ran out before
        // the curves did.
        for (cCurveControllerSimple* controller : m_stem_ctrl)
            controller->finish();
        m_water_icon->hide();
        m_flowers_burst = false;
        m_fruits_shown = false;
        if (!m_restoring)
            m_fruit_total = m_fruit_remaining = FarmIni::randomIn(m_fruit_grow_range);
        m_progress->setMaxValue(m_fruit_total);
        for (size_t i = 0; i < m_flowers.size(); ++i) {
            m_flowers[i]->show();
            startController(m_flower_ctrl[i], m_curves_flowers_grow, m_flower_fraction * m_fruit_total);
        }
        for (size_t i = 0; i < m_green.size(); ++i) {
            // The green and the ripe picture of one fruit share a curve and a duration, so they
            // grow in step.
            const WString name = m_curves_fruits_grow.empty() ? WString() : m_curves_fruits_grow.next();
            startController(m_green_ctrl[i], name, m_fruit_fraction * m_fruit_total);
            startController(m_ripe_ctrl[i], name, m_fruit_fraction * m_fruit_total);
            for (cPictureHL* fruit : {m_green[i], m_ripe[i]}) {
                // The curves are started but held: an inactive fruit does not advance until
                // processGrowFruits wakes it at its share of the time.
                fruit->deactivate();
                fruit->disable();
                fruit->hide();
            }
        }
        break;
    }
    case RIPE:
        for (cCurveControllerSimple* controller : m_stem_ctrl)
            controller->finish();
        if (isGrass())
            for (cCurveControllerSimple* controller : m_ripe_ctrl)
                controller->finish();
        for (size_t i = 0; i < m_ripe.size(); ++i) {
            m_ripe[i]->activate();
            m_ripe[i]->enable();
            m_ripe[i]->show();
            // Sets the finished look outright. A restored crop comes here without having run its
            // fruit curves, and a faded ripe fruit would otherwise stay faded.
            m_ripe[i]->setScale(m_fruit_scale[i]);
            m_ripe[i]->setAlphaByte(255);
        }
        if (m_restoring) {
            // The saved share of eaten grass shows again; nothing is eaten.
            m_fruits_left = std::clamp(m_fruits_left, 1, m_portion_quantity);
            showEatenShare();
        } else {
            m_fruits_left = m_portion_quantity;
        }
        for (cPictureHL* fruit : m_green)
            fruit->hide();
        m_water_icon->hide();
        m_progress->setMaxValue(1.0f);
        m_progress->setValue(1.0f);
        if (!m_curve_fruits_ready.empty())
            for (cPictureHL* fruit : m_ripe) {
                auto* ready = new cCurveControllerSimple(fruit, true, u"plant_ready", true);
                ready->loadCurves(m_curve_set, m_curve_fruits_ready);
            }
        break;
    case HIDE_FRUITS:
        // Takes effect because m_state still reads RIPE here; storing the new state earlier would
        // turn the call into a no-op.
        completeFruitGrowth();
        // A timer at zero lets the first fruit begin to hide on the next frame.
        m_hiding_timer = 0.0f;
        m_hiding_index = 0;
        break;
    case NEED_WATER:
        iGMLessonHost::current().onEvent(EVENT_C_PLANT_WATER, m_bed);
        m_water_icon->show();
        rollWaterCycles();
        // Puts back the progress cleared at the top, so the badge keeps its place while the plant
        // waits. Of 60 seconds with 20 left it shows 40.
        m_progress->setValue(m_fruit_total - m_fruit_remaining);
        freezeFruits();
        break;
    case REMOVED:
        hide();
        disable();
        deactivate();
        break;
    case WITHER:
        m_water_icon->hide();
        if (!m_restoring)
            m_die_left = FarmIni::randomIn(m_die_range);
        for (auto* list : {&m_green, &m_ripe})
            for (cPictureHL* fruit : *list)
                fruit->hide();
        // The dead stems start together with the living ones and on the same curve, so the two
        // shapes stay matched while crossFadeStems blends them.
        for (size_t i = 0; i < m_stems.size(); ++i) {
            const WString name = m_curves_stem_die.empty() ? WString() : m_curves_stem_die.next();
            m_stems[i]->show();
            startController(m_stem_ctrl[i], name, m_die_left);
            m_dead_stems[i]->show();
            startController(m_dead_ctrl[i], name, m_die_left);
        }
        break;
    case DEAD:
        requestReplant();
        for (auto* list : {&m_stem_ctrl, &m_dead_ctrl})
            for (cCurveControllerSimple* controller : *list)
                controller->finish();
        // Comes after the controllers are finished, so the dead stems take their alpha from the
        // living ones' final value.
        crossFadeStems();
        throwParticles(m_leaf_particles, particleOrigin(), false);
        if (m_bed != nullptr) {
            // Stored before the bed is told, so the plant already reads as DEAD if the bed looks
            // at it during the call.
            m_state = DEAD;
            m_bed->setLifeCycles(m_bed->getLifeCycles() - 1);
        }
        hide();
        disable();
        deactivate();
        break;
    default:
        break;
    }
    m_state = state;
}

// ------------------------------------------------------------ frame

void cGMPlant::process()
{
    iGMTerrainObject::process();
    const float dt = getTickTimeGame();
    switch (m_state) {
    case GROW_STEMS:
        m_stem_left -= dt * m_growth_speed;
        // Grass skips fruiting only this first time, as its blades grew with the stems. After a
        // harvest that leaves it alive it regrows through GROW_FRUITS.
        if (m_stem_left <= 0.0f)
            setState(isGrass() ? RIPE : GROW_FRUITS);
        break;
    case GROW_FRUITS:
        processGrowFruits(dt);
        break;
    case HIDE_FRUITS:
        processHideFruits(dt);
        break;
    case WITHER:
        // Withering runs on plain game time; the growth speed does not shorten it.
        m_die_left -= dt;
        crossFadeStems();
        if (m_die_left <= 0.0f)
            setState(DEAD);
        break;
    default:
        break;
    }
    const bool highlight = isHighlighted();
    for (cPanelHL* stem : m_stems)
        stem->getPicture()->setHighLight(highlight);
    for (auto* list : {&m_flowers, &m_green, &m_ripe})
        for (cPictureHL* picture : *list)
            picture->setHighLight(highlight);
    m_progress->update(highlight);
    fadeOverFarmer();
}

void cGMPlant::fadeOverFarmer()
{
    // A plant carried in the move mode shows its own see-through look.
    if (isFlying()) {
        // Resets the fade without touching the alpha, so that fading starts from opaque once the
        // plant is set down.
        m_see_through = 1.0f;
        return;
    }
    // Not trees alone: a low crop as wide as a melon, just in front of him,
    // hides most of him too. What it covers of him decides.
    float wanted = 1.0f;
    if (m_state != NONE && m_state != REMOVED && m_state != DEAD) {
        iGMTerrainObject* farmer = iGMFieldHost::current().getObject(OBJECT_TYPE_CHARACTER, 1);
        auto* body = farmer != nullptr ? dynamic_cast<UI::cPicture*>(farmer->getMainPicture()) : nullptr;
        if (body != nullptr && farmer->isVisible() && farmer->getAbsoluteDeep() < getAbsoluteDeep() &&
            coversMuchOf(Shell::screenBox(body)))
            wanted = SEE_THROUGH_ALPHA;
    }
    // Paced by menu time, unlike growth, which uses game time.
    const float step = getTickTimeMenu() * SEE_THROUGH_SPEED;
    // Moves towards the wanted alpha by one step at most and stops exactly on it. At 0.55 with a
    // goal of 0.5 and a step of 0.1, the larger of 0.5 and 0.45 is taken.
    const float alpha =
        wanted < m_see_through ? std::max(wanted, m_see_through - step) : std::min(wanted, m_see_through + step);
    // The plant's real alpha is compared too, so a value set elsewhere, for instance while it was
    // carried, is put right even when the fade itself stands still.
    if (alpha == m_see_through && getAlpha() == alpha)
        return;
    m_see_through = alpha;
    setAlpha(alpha);
    // The badge and the water bubble over the crown stay whole: they are
    // read, not looked through.
    Color whole = getCombinedColor();
    // The parent's alpha replaces the combined one, which leaves the plant's own fade out of the
    // colour given to the badge and the bubble.
    whole.a = getParentColor().a;
    m_progress->setParentColor(whole);
    m_water_icon->setParentColor(whole);
}

// The box holds left, top, right and bottom. The largest overlap of a single visible stem counts,
// not the sum, so stems drawn over each other are not counted twice. For a box of 40 by 100 the
// limit is 1400: an overlap of 30 by 50 covers enough, one of 25 by 50 does not.
bool cGMPlant::coversMuchOf(const std::array<float, 4>& box)
{
    const float area = (box[2] - box[0]) * (box[3] - box[1]);
    if (area <= 0.0f)
        return false;
    float covered = 0.0f;
    for (cPanelHL* stem : m_stems) {
        if (!stem->isVisible())
            continue;
        const std::array<float, 4> own = Shell::screenBox(stem->getPicture());
        const float w = std::min(box[2], own[2]) - std::max(box[0], own[0]);
        const float h = std::min(box[3], own[3]) - std::max(box[1], own[1]);
        if (w > 0.0f && h > 0.0f)
            covered = std::max(covered, w * h);
    }
    return covered > area * 0.35f;
}

void cGMPlant::processGrowFruits(float dt)
{
    // Progress is derived from what is left, so both follow the growth speed: at speed 2 one
    // second of game time takes 2 off.
    m_fruit_remaining -= dt * m_growth_speed;
    const float elapsed = m_fruit_total - m_fruit_remaining;
    m_progress->setValue(elapsed);
    // Repeated each frame to keep green fruits opaque whatever alpha their curve gives them.
    for (cPictureHL* fruit : m_green)
        fruit->setAlphaByte(255);

    // The flag makes the petals burst once per fruiting; later frames also meet the time
    // condition.
    if (elapsed > m_flower_fraction * m_fruit_total && !m_flowers_burst) {
        m_flowers_burst = true;
        const Vector2 origin = particleOrigin();
        for (cPictureHL* flower : m_flowers) {
            flower->hide();
            throwParticles(m_flower_particles, origin + flower->getPosition(), true);
        }
    }

    // Fruits appear once their fraction of the time has passed, and their curve then runs for that
    // same fraction. Of 100 seconds at fraction 0.5 they show at 50 and are grown at 100; at 0.4
    // they show at 40 and the curve ends at 80, where the branch below ripens the crop early.
    // Except on grass, the flowers must have burst first.
    if (m_fruit_remaining <= (1.0f - m_fruit_fraction) * m_fruit_total && !m_fruits_shown &&
        (isGrass() || m_flowers_burst)) {
        m_fruits_shown = true;
        for (auto* list : {&m_green, &m_ripe})
            for (cPictureHL* fruit : *list) {
                fruit->activate();
                fruit->enable();
                fruit->show();
            }
    }

    if (m_fruits_shown && m_fruit_remaining > 0.0f)
        for (size_t i = 0; i < m_green.size(); ++i) {
            if (m_green_ctrl[i]->hasFinished()) {
                // The curve ran out before the fruiting time: the fruit is
                // grown, and so is the crop.
                m_green[i]->setScale(m_fruit_scale[i]);
                logPlants(LOG_WARNING, u"reset timings");
                m_fruit_remaining = 0.0f;
            } else {
                // Fits the curve's scale to this fruit's own size. It relies on the curve having
                // written a fresh scale this frame, since repeated multiplying would compound.
                m_green[i]->setScale(m_green[i]->getScale() * m_fruit_scale[i]);
            }
            if (m_ripe_ctrl[i]->hasFinished())
                m_ripe[i]->setScale(m_fruit_scale[i]);
            else
                m_ripe[i]->setScale(m_ripe[i]->getScale() * m_fruit_scale[i]);
        }

    // Seconds start to count once no dry cycles remain, and they run in game time without the
    // growth speed.
    if (m_water_cycles_left <= 0.0f) {
        m_water_cycles_left = 0.0f;
        m_water_seconds_left -= dt;
        if (m_water_seconds_left <= 0.0f) {
            // Only the frame that asks for water skips ripening: a crop that
            // asks in every cycle still ripens between its waterings.
            m_water_seconds_left = 0.0f;
            setState(NEED_WATER);
            return;
        }
    }

    // Reached in the same frame when a finished curve set the rest to zero above. Curves are
    // completed before RIPE is entered, so the fruits stand at full size.
    if (m_fruit_remaining <= 0.0f) {
        for (auto* list : {&m_green_ctrl, &m_ripe_ctrl})
            for (cCurveControllerSimple* controller : *list)
                controller->finish();
        for (size_t i = 0; i < m_green.size(); ++i) {
            m_green[i]->hide();
            m_ripe[i]->setScale(m_fruit_scale[i]);
        }
        setState(RIPE);
    }
}

void cGMPlant::processHideFruits(float dt)
{
    m_hiding_timer -= dt;
    // Each pass starts the hiding curve of one more fruit and waits out the interval. At 0.5
    // seconds fruits start at about 0, 0.5 and 1 second; with an interval of 0 the loop starts
    // them all in one frame.
    while (m_hiding_timer <= 0.0f && m_hiding_index < m_ripe.size()) {
        m_hiding_timer = m_hiding_interval;
        m_ripe_ctrl[m_hiding_index]->loadCurves(m_curve_set, m_curve_fruits_hiding);
        ++m_hiding_index;
    }
    for (uint32_t i = 0; i < m_hiding_index && i < m_ripe.size(); ++i)
        if (m_ripe[i]->isVisible() && (m_ripe_ctrl[i]->hasFinished() || m_ripe_ctrl[i]->isFinished()))
            m_ripe[i]->hide();
    // The last fruit starts hiding last, so its disappearance ends the stage. Grass that was eaten
    // up has its blades hidden already and passes on at once, as does a plant without fruits.
    if (m_ripe.empty() || !m_ripe.back()->isVisible())
        setState(GROW_FRUITS);
}

// ------------------------------------------------------------ actions

void cGMPlant::endHarvestCycle(bool fromEating)
{
    iGMLessonHost& lesson = iGMLessonHost::current();
    // An active lesson costs no cycles, so its harvests bring the plant closer neither to thirst
    // nor to death.
    if (!lesson.isActive()) {
        m_water_cycles_left -= 1.0f;
        m_life_left -= 1.0f;
    }
    m_fruits_left = 0;
    if (m_life_left > 0.0f) {
        setState(HIDE_FRUITS);
        return;
    }
    setState(isGrass() ? DEAD : WITHER);
    if (!fromEating && m_state == WITHER && lesson.onEvent(EVENT_C_PLANT_DIE, m_bed)) {
        // While the hint about dying crops shows, the withering jumps ahead.
        const float dt = getTickTimeGame();
        const float threshold = 0.35f * m_die_left;
        // Ticks of the current frame's length are repeated until 35 percent of the withering time
        // is left, for example 7 of 20 seconds. The controllers take the same number of steps, so
        // the look keeps up with the timer. A frame time of zero would loop forever, hence the
        // second condition.
        while (m_die_left > threshold && dt != 0.0f) {
            m_die_left -= dt;
            for (auto* list : {&m_stem_ctrl, &m_dead_ctrl})
                for (cCurveControllerSimple* controller : *list)
                    controller->process();
        }
    }
}

// With 3 of 4 portions left and 8 blades the share is 0.75, so blades 6 and 7 are hidden. A stem
// scale interval of 0.5 to 1 then gives 0.875. Blades are hidden here but not shown again;
// entering RIPE does that.
void cGMPlant::showEatenShare()
{
    const float share = static_cast<float>(m_fruits_left) / static_cast<float>(m_portion_quantity);
    const size_t from = static_cast<size_t>(std::max(0.0f, std::floor(share * static_cast<float>(m_ripe.size()))));
    for (size_t i = from; i < m_ripe.size(); ++i)
        m_ripe[i]->hide();
    const float scale = m_stem_scale_on_eat.x + share * (m_stem_scale_on_eat.y - m_stem_scale_on_eat.x);
    for (cPanelHL* stem : m_stems)
        stem->setScale(scale);
}

// Refuses a negative portion or one larger than what is left, and then changes nothing. Grass
// outside a lesson is really used up; otherwise the call succeeds without lowering the count.
// Taking the last portion ends the harvest cycle.
bool cGMPlant::eat(int32_t portion)
{
    if (portion < 0 || m_fruits_left - portion < 0)
        return false;
    if (isGrass() && !iGMLessonHost::current().isActive() && !m_restoring)
        m_fruits_left -= portion;
    showEatenShare();
    if (m_fruits_left <= 0)
        endHarvestCycle(true);
    return true;
}

void cGMPlant::water()
{
    if (m_state == NEED_WATER) {
        // Assigned directly, because setState(GROW_FRUITS) would roll a new fruiting time, bring
        // the flowers back and lose the growth made so far.
        m_state = GROW_FRUITS;
        // What the request froze runs on. Fruits not shown yet stay frozen
        // until they show: their curves must not run ahead of the fruiting
        // time, or the crop would ripen early.
        for (cPictureHL* flower : m_flowers)
            flower->activate();
        if (m_fruits_shown)
            for (auto* list : {&m_green, &m_ripe})
                for (cPictureHL* fruit : *list)
                    fruit->activate();
    }
    m_water_icon->hide();
    // The next thirst is rolled even when the plant was not waiting, so watering early postpones
    // it as well.
    rollWaterCycles();
}

void cGMPlant::setGrowthSpeed(float speed)
{
    // A speed that is not finite would spoil the timers it is multiplied into, so the old one
    // stays.
    if (speed == m_growth_speed || !std::isfinite(speed))
        return;
    m_growth_speed = speed;
    const bool lesson = iGMLessonHost::current().isHarvestLesson();
    for (auto* list : {&m_green_ctrl, &m_flower_ctrl, &m_stem_ctrl})
        for (cCurveControllerSimple* controller : *list)
            controller->setTimeFactor(speed);
    // During the harvest lesson the ripe fruits keep their own pace, as completeFruitGrowth also
    // leaves it alone then.
    if (!lesson)
        for (cCurveControllerSimple* controller : m_ripe_ctrl)
            controller->setTimeFactor(speed);
}

void cGMPlant::playHarvestAnimation()
{
    if (m_curve_fruits_harvest.empty())
        return;
    for (cCurveControllerSimple* controller : m_ripe_ctrl) {
        controller->loadCurves(m_curve_set, m_curve_fruits_harvest);
        // Picking plays at normal speed however fast the crop grows. completeFruitGrowth gives the
        // growth speed back when the fruits go into hiding.
        controller->setTimeFactor(1.0f);
    }
}

void cGMPlant::completeFruitGrowth()
{
    // Outside RIPE the fruit curves may still be needed, so the call does nothing.
    if (m_state != RIPE)
        return;
    const bool lesson = iGMLessonHost::current().isHarvestLesson();
    for (size_t i = 0; i < m_ripe.size(); ++i) {
        m_ripe_ctrl[i]->finish();
        m_ripe[i]->setScale(m_fruit_scale[i]);
        if (!lesson)
            m_ripe_ctrl[i]->setTimeFactor(m_growth_speed);
    }
}

void cGMPlant::applyUpgrade(int32_t kind)
{
    if (kind != UPGRADE_GRASS)
        return;
    // Compared before the quantity changes. Going from 2 to 3, an untouched plant with 2 of 2 gets
    // 3 of 3, while one with 1 left keeps 1 of 3. A plant not yet ripe gets the new amount on
    // entering RIPE.
    if (m_fruits_left == m_portion_quantity)
        m_fruits_left = m_portion_quantity_upg;
    m_portion_quantity = m_portion_quantity_upg;
    m_upgraded = true;
}

// ------------------------------------------------------------ record

void cGMPlant::saveState(sByteStream& out) const
{
    const int32_t state = m_state == HIDE_FRUITS ? static_cast<int32_t>(GROW_FRUITS) : m_state;
    out.writeValue(state);
    out.writeValue(m_stem_left);
    out.writeValue(m_die_left);
    out.writeValue(m_fruit_remaining);
    out.writeValue(m_life_left);
    out.writeValue(m_water_cycles_left);
    out.writeValue(m_water_seconds_left);
    out.writeValue(m_fruits_left);
}

// Everything is read into locals and checked first, so a short record or an unknown state leaves
// the plant growing as constructed. It expects a newly built plant, whose constructor has already
// shown the stems and started their curves.
void cGMPlant::loadState(sByteStream& in)
{
    int32_t state = NONE;
    float values[6] = {};
    int32_t fruits = 0;
    bool whole = in.readWhole(state);
    for (float& value : values)
        whole = whole && in.readWhole(value);
    whole = whole && in.readWhole(fruits);
    if (!whole || state < GROW_STEMS || state > DEAD) {
        logPlants(LOG_WARNING, u"cGMPlant::loadState - a damaged plant record keeps the plant's new growth");
        return;
    }
    // Tells setState to keep the loaded times instead of rolling new ones.
    m_restoring = true;
    m_stem_left = std::max(0.0f, finiteOr(values[0], 0.0f));
    m_die_left = std::max(0.0f, finiteOr(values[1], 0.0f));
    // The rest becomes the new total: a crop saved with 20 of 60 seconds left runs a 20 second
    // fruiting with its progress starting at 0.
    m_fruit_total = m_fruit_remaining = std::max(0.0f, finiteOr(values[2], 0.0f));
    m_life_left = finiteOr(values[3], 0.0f);
    m_water_cycles_left = finiteOr(values[4], 0.0f);
    m_water_seconds_left = std::max(0.0f, finiteOr(values[5], 0.0f));
    // Limited to the quantity in force now, so the eaten share cannot exceed 1.
    m_fruits_left = std::clamp(fruits, 0, m_portion_quantity);
    // Going through setState would also throw leaves and ask the workers to replant a second time.
    if (state == DEAD) {
        // The bed saved after the death already counted it: the plant only
        // leaves with the bed's next frame.
        m_state = DEAD;
        hide();
        disable();
        deactivate();
    } else {
        if (state == HIDE_FRUITS)
            state = GROW_FRUITS;
        // A plant saved while its fruits hid is written as fruiting with the
        // finished cycle's time, nothing left: its next cycle starts from a
        // new fruiting time instead of ripening on the first frame.
        if (state == GROW_FRUITS && m_fruit_remaining <= 0.0f)
            m_fruit_total = m_fruit_remaining = FarmIni::randomIn(m_fruit_grow_range);
        // Fruiting is entered first so that the flowers show and the curves are started;
        // NEED_WATER then freezes them, and water() finds something to resume.
        if (state == NEED_WATER)
            setState(GROW_FRUITS);
        setState(state);
    }
    // Left on, the next fruiting would keep its used-up time instead of rolling one and would
    // ripen at once.
    m_restoring = false;
}
