/*
 * Runs a fire box that stores wood, shows its level and flame, and gains capacity when the wood
 * upgrade arrives. Wood comes in batches through load, which also tries to start the owning
 * factory, and goes out through takeItems, while startWork and stopWork mark the time it burns.
 * Each of these calls refresh, which derives the valves, flame, icon and fill from the current
 * state. While at most one piece of wood is left, process replays an effect on the fill bars at a
 * set period.
 */
#include "zora/FeederWood.h"

#include "world/LessonHost.h"
#include "core/Convert.h"
#include "world/TutorialStep.h"
#include "core/UIni.h"
#include "shell/ByteStream.h"
#include "shell/CurveController.h"
#include "shell/GameLog.h"
#include "shell/PictureHL.h"
#include "shell/ProgressDiscrete.h"
#include "ui/TmpPanel.h"
#include "world/UpgradeManager.h"
#include "zora/Factory.h"
#include "zora/FarmIni.h"
#include "zora/FarmRecord.h"
#include "shell/Switch.h"

cGMFeederWood::cGMFeederWood(cComponent* parent) : iGMFeeder(parent)
{
    m_item_type = ITEM_WOOD;
    m_panel = new UI::cTmpPanel(this);
    pinChild(m_panel, true);
    // The container is never loaded from a file: shown here.
    Shell::switchOn(m_panel);
    // Looping over the members' addresses creates and pins all five pictures in the same way, as
    // children of the panel in the listed order.
    for (cPictureHL** picture : {&m_back, &m_valve_open, &m_valve_closed, &m_fire, &m_wood_icon}) {
        *picture = new cPictureHL(m_panel);
        m_panel->pinChild(*picture, true);
    }
    // One bar for each capacity. Both get the same progress all along, so the upgrade only has to
    // swap which one is visible.
    m_fill = new cProgressDiscrete(m_panel);
    m_fill_upg = new cProgressDiscrete(m_panel);
    m_panel->pinChild(m_fill, true);
    m_panel->pinChild(m_fill_upg, true);
    setMainPicture(m_back);
    m_fire_curve = new cCurveControllerSimple(m_fire, true, u"", false);
    m_click_open = new cCurveControllerSimple(m_valve_open, true, u"", false);
    m_click_closed = new cCurveControllerSimple(m_valve_closed, true, u"", false);
    m_wood_appear = new cCurveControllerSimple(m_valve_closed, true, u"", false);
    m_effect_fill = new cCurveController(m_fill, nullptr, true, false, u"", false);
    m_effect_fill_upg = new cCurveController(m_fill_upg, nullptr, true, false, u"", false);
    Shell::switchOn(this);
}

cGMFeederWood::~cGMFeederWood()
{
    // Only a box that registered itself has to leave, and the manager is looked up again because
    // it may be gone by now.
    if (m_listening)
        if (cGMUpgradeManager* upgrades = cGMUpgradeManager::getInstance())
            upgrades->removeListener(UPGRADE_WOOD, this);
    Shell::switchOff(this);
    setMainPicture(nullptr);
}

void cGMFeederWood::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    iGMTerrainObject::loadUIni(ini, section);
    dropObjectPictures();
    // A missing key leaves the picture as it was.
    auto picture = [&](cPictureHL* target, const char16_t* key) {
        const WString name = FarmIni::getText(ini, section, key);
        if (!name.empty())
            target->loadUIni(ini, name);
    };
    picture(m_back, u"pic_back");
    picture(m_valve_open, u"pic_valve_open");
    picture(m_valve_closed, u"pic_valve_closed");
    picture(m_fire, u"pic_fire");
    m_wood_icon->loadUIni(ini, u"ICON_WOOD");
    const WString fill = FarmIni::getText(ini, section, u"pic_fill");
    if (!fill.empty())
        m_fill->loadUIni(ini, fill);
    const WString fillUpg = FarmIni::getText(ini, section, u"pic_fill_upg");
    if (!fillUpg.empty())
        m_fill_upg->loadUIni(ini, fillUpg);
    m_fill->show();
    m_fill_upg->hide();

    m_curves = FarmIni::getText(ini, section, u"curves_container");
    m_click_set = FarmIni::getText(ini, section, u"on_click_curve_set");
    m_fire_set = FarmIni::getText(ini, section, u"fire_curve_set");
    m_wood_set = FarmIni::getText(ini, section, u"wood_appear_curve_set");
    m_effect_curve = FarmIni::getText(ini, section, u"effect_curve");
    m_effect_folder = FarmIni::getText(ini, section, u"effect_folder");
    m_effect_period = FarmIni::getFloat(ini, section, u"effect_period", m_effect_period);
    m_effect_timer = m_effect_period;

    m_capacity = static_cast<uint32_t>(std::max<int32_t>(0, FarmIni::getInt(ini, section, u"capacity", 0)));
    // Falls back to the normal capacity, so without this key the upgrade swaps the bars but adds
    // no room.
    m_capacity_upg = static_cast<uint32_t>(
        std::max<int32_t>(0, FarmIni::getInt(ini, section, u"capacity_upg", static_cast<int32_t>(m_capacity))));
    m_load_count = static_cast<uint32_t>(std::max<int32_t>(0, FarmIni::getInt(ini, section, u"load_count", 4)));
    const WString itemName = FarmIni::getText(ini, section, u"item_type");
    // Another item type is reported and then overruled.
    if (!itemName.empty() && cGMTypeNames::getItemType(itemName) != ITEM_WOOD)
        GameLog::write(LOG_WARNING, u"cGMFeederWood - " + ini->getName() + u" [" + section +
                                        u"] item_type: a fire box burns wood only");
    m_item_type = ITEM_WOOD;
    setPosition(FarmIni::getPair(ini, section, u"position", getPosition()));

    // The flag keeps a second load from registering twice. Without a manager it stays false, so a
    // later load tries again.
    if (!m_listening)
        if (cGMUpgradeManager* upgrades = cGMUpgradeManager::getInstance()) {
            m_listening = true;
            // Comes after the capacities are read, because applyUpgrade relies on m_capacity_upg.
            upgrades->addListener(this, UPGRADE_WOOD);
        }
    refresh();
}

void cGMFeederWood::refresh()
{
    // Burning counts as well as wood: when takeItems removes the last piece during a cycle, the
    // flame stays until stopWork.
    if (m_count == 0 && !m_burning) {
        m_fire->hide();
        m_valve_closed->hide();
        m_valve_open->show();
    } else {
        m_fire->show();
        m_valve_closed->show();
        m_valve_open->hide();
    }
    if (m_count == 0)
        m_wood_icon->show();
    else
        m_wood_icon->hide();
    // Guards against a capacity of 0. The result can exceed 1 when a batch tops the box up: 10
    // pieces in a box for 8 give 1.25.
    const float fraction = m_capacity > 0 ? static_cast<float>(m_count) / static_cast<float>(m_capacity) : 0.0f;
    m_fill->setProgress(fraction);
    m_fill_upg->setProgress(fraction);
}

void cGMFeederWood::load()
{
    // Adds the whole batch without a cap: 7 pieces plus 4 make 11 even in a box for 8. loadFields
    // allows for this surplus.
    m_count += m_load_count;
    iGMLessonHost::current().completeStep(STEP_L4_PUT_WOOD);
    // Asked after the wood is added, so that the factory's check can count it.
    if (auto* factory = dynamic_cast<cGMFactory*>(getOwner()))
        if (factory->canStartProduction())
            factory->setState(cGMFactory::STATE_PRODUCING);
    // Comes after the possible start, which may have changed both the count and the burning flag.
    refresh();
    // These curves act on the closed valve, which refresh has just made visible if there is wood.
    m_wood_appear->loadCurves(m_curves, m_wood_set);
}

void cGMFeederWood::takeItems(uint32_t n)
{
    m_count = n > m_count ? 0 : m_count - n;
    // A zero timer makes the low-wood effect play on the next process call instead of waiting out
    // the old period.
    if (m_count <= 1)
        m_effect_timer = 0.0f;
    refresh();
}

void cGMFeederWood::startWork()
{
    m_burning = true;
    m_fire_curve->loadCurves(m_curves, m_fire_set);
    refresh();
}

void cGMFeederWood::stopWork()
{
    m_burning = false;
    m_fire_curve->finish();
    // Puts the flame back to neutral values, as curves cut short may leave it faded, turned or
    // scaled.
    m_fire->setAlpha(1.0f);
    m_fire->setAngle(0.0f);
    m_fire->setScale(1.0f);
    refresh();
}

void cGMFeederWood::applyUpgrade(int32_t kind)
{
    if (kind != UPGRADE_WOOD)
        return;
    m_fill_upg->show();
    m_fill->hide();
    // A full box stays full: with capacities 8 and 16, a count of 8 becomes 16, while 5 stays 5.
    // The old capacity is needed for this test, so it is replaced only afterwards.
    if (m_count == m_capacity)
        m_count = m_capacity_upg;
    m_capacity = m_capacity_upg;
    refresh();
    m_upgraded = true;
}

void cGMFeederWood::process()
{
    iGMTerrainObject::process();
    const bool highlight = isHighlighted();
    m_back->setHighLight(highlight);
    const float dt = getTickTimeGame();
    // The flame is animated only while burning; with wood waiting it is shown but stands still.
    if (m_burning)
        m_fire->rollAnimation(dt, 0);
    if (m_count <= 1) {
        // Runs down only while wood is low. With a period of 5 and ticks of 0.5 the effect comes
        // every tenth call.
        m_effect_timer -= dt;
        if (m_effect_timer <= 0.0f) {
            m_effect_timer = m_effect_period;
            if (!m_effect_curve.empty()) {
                // Both bars get the effect, so there is no need to ask which one is showing.
                m_effect_fill->loadCurves(m_effect_curve, m_effect_folder);
                m_effect_fill_upg->loadCurves(m_effect_curve, m_effect_folder);
                ++m_effects_played;
            }
        }
    }
}

int32_t cGMFeederWood::playClickAnim()
{
    // Either valve may be the visible one, so both are ended and restarted together.
    m_click_open->finish();
    m_click_closed->finish();
    m_click_open->loadCurves(m_curves, m_click_set);
    m_click_closed->loadCurves(m_curves, m_click_set);
    return iGMTerrainObject::playClickAnim();
}

void cGMFeederWood::saveFields(sByteStream& out) const
{
    // Only the count is kept; burning and the upgrade are not part of this record.
    out.writeValue(m_count);
}

bool cGMFeederWood::loadFields(sByteStream& in)
{
    // A load may top a box up past its capacity by less than one load.
    const uint64_t limit = static_cast<uint64_t>(std::max(m_capacity, m_capacity_upg)) + m_load_count;
    // With capacities 8 and 16 and a batch of 4, counts up to 20 pass. The larger capacity applies
    // even before applyUpgrade has run, so a record from an upgraded box is accepted either way.
    if (!FarmRecord::readCount(in, limit, u"cGMFeederWood", u"fire box", m_count))
        return false;
    refresh();
    return true;
}
