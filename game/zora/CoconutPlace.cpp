/*
 * Drops loose coconuts along curves onto an item tray and keeps the landing spots in step with the
 * tray's count. onCoconutFall gives a fall to the first free spot, whose process advances it until
 * land puts one coconut into the tray. Tray changes lead to freeSpotsBeyondCount, which frees
 * landed spots that no longer have a coconut. loadUIni builds the spots from the tray's item
 * positions, so it has to run before load, which restores one state per spot.
 */
#include "zora/CoconutPlace.h"

#include "core/Convert.h"
#include "core/Delegate.h"
#include "core/Math.h"
#include "resources/BezierFunction.h"
#include "resources/ResourceManager.h"
#include "core/UIni.h"
#include "shell/GameLog.h"
#include "shell/PictureHL.h"
#include "ui/TmpPanel.h"
#include "world/ObjectHost.h"
#include "zora/FarmHost.h"
#include "zora/FarmIni.h"
#include "shell/Switch.h"

#include <algorithm>
#include <cmath>

namespace
{
const WString COMMON = u"COMMON";
const WString COCONUT = u"COCONUT";
} // namespace

// ------------------------------------------------------------------ landing spot

cFxCoconut::cFxCoconut(cComponent* parent, cGMCoconutPlace* place) : cPanelHL(parent), m_place(place)
{
    m_shadow = new UI::cPicture(this);
    pinChild(m_shadow, true);
    iResourceManager* resources = iResourceManager::getInstance();
    loadUIni(resources != nullptr ? resources->getUIni(cGMCoconutPlace::FILE) : nullptr, COCONUT);
}

cFxCoconut::~cFxCoconut()
{
    Shell::switchOff(this);
}

void cFxCoconut::loadUIni(iUIni* ini, const WString& section)
{
    if (ini != nullptr) {
        cPanelHL::loadUIni(ini, section);
        m_shadow->loadUIni(ini, section);
        m_height_speed = FarmIni::getFloat(ini, section, u"height_speed_coeff", m_height_speed);
        m_shadow_alpha = FarmIni::getPair(ini, section, u"shadow_alpha_range", m_shadow_alpha);
        m_shadow_scale = FarmIni::getPair(ini, section, u"shadow_scale_range", m_shadow_scale);
        const WString shadow = FarmIni::getText(ini, section, u"picture_shadow");
        if (!shadow.empty())
            m_shadow->setTextureName(shadow, 0);
        const WString set = FarmIni::getText(ini, section, u"curve");
        const WString folder = FarmIni::getText(ini, section, u"folder");
        // With folder "fall" the curve name becomes "fall.pos_x"; without a folder it is just
        // "pos_x".
        const WString prefix = folder.empty() ? WString() : WString(folder + u".");
        iResourceManager* resources = iResourceManager::getInstance();
        if (resources != nullptr && !set.empty()) {
            m_x = resources->getCurve(set, prefix + u"pos_x");
            m_y = resources->getCurve(set, prefix + u"pos_y");
            m_angle = resources->getCurve(set, prefix + u"angle");
        }
        // The fall lasts until the later end of the two position curves, so ends of 0.8 and 1.0
        // give 1.0; the angle curve does not count. With neither curve the value stays far below
        // zero, and process lands the coconut at once.
        m_duration = -1e21f;
        if (m_x != nullptr)
            m_duration = std::max(m_duration, m_x->getEnd());
        if (m_y != nullptr)
            m_duration = std::max(m_duration, m_y->getEnd());
    }
    m_shadow->setDeep(-0.001f);
    m_shadow->setPosition(Vector2(0.0f, 0.0f));
    m_shadow->setScale(Vector2(1.0f, 1.0f));
    m_shadow->setAngle(0.0f);
    m_shadow->setAlpha(1.0f);
    m_shadow->setTransformOffset(Vector2(0.0f, 0.0f));
    m_shadow->setAutoFiltering(true);
    m_shadow->show();
    setState(STATE_FREE);
}

void cFxCoconut::setHighlight(bool on)
{
    if (m_state == STATE_LANDED)
        getPicture()->setHighLight(on);
}

void cFxCoconut::updateShadow()
{
    // Runs from 0 at the start of the fall to 1 at its end; a zero duration counts as finished. A
    // scale range of 0.4 to 1.0 gives 0.7 halfway.
    const float f = m_duration != 0.0f ? std::fabs(m_time / m_duration) : 1.0f;
    const float scale = m_shadow_scale.x + f * (m_shadow_scale.y - m_shadow_scale.x);
    m_shadow->setScale(Vector2(scale, scale));
    m_shadow->setAlpha(m_shadow_alpha.x + f * (m_shadow_alpha.y - m_shadow_alpha.x));
    // The shadow is placed relative to the spot, so this difference keeps it on the target while
    // the coconut moves. The spot's position must be set before this runs.
    m_shadow->setPosition(m_target - getPosition());
}

void cFxCoconut::applyFall()
{
    // Curve values are percentages of the way from start to target: from x 100 to 180, a value of
    // 25 gives 120. An axis without a curve stays at its start.
    Vector2 at = m_start;
    if (m_x != nullptr)
        at.x = m_start.x + m_x->getValue(m_time) / 100.0f * (m_target.x - m_start.x);
    if (m_y != nullptr)
        at.y = m_start.y + m_y->getValue(m_time) / 100.0f * (m_target.y - m_start.y);
    setPosition(at);
    if (m_angle != nullptr)
        setAngle(m_angle->getValue(m_time));
    updateShadow();
    // Depth follows y, with x as a small tie-breaker: (30, 200) gives 200.03.
    setDeep(at.y + 0.001f * at.x);
}

// A fall needs m_start to be set beforehand. An unknown value returns before m_state is written
// and changes nothing.
void cFxCoconut::setState(int32_t state)
{
    switch (state) {
    case STATE_FREE:
        setPosition(m_target);
        hide();
        break;
    case STATE_FALLING:
        m_time = 0.0f;
        show();
        setPosition(m_start);
        updateShadow();
        break;
    case STATE_LANDED:
        m_time = m_duration;
        hide();
        setPosition(m_target);
        updateShadow();
        break;
    default:
        return;
    }
    m_state = state;
}

void cFxCoconut::startFall(const Vector2& from)
{
    // Standing on the target first makes the absolute position below that of the target. Its gap
    // to the start point, in terrain coordinates, is then added to the local target: target (10,
    // 20) seen at (310, 220) and a fall from (300, 100) give the start (0, -100).
    setPosition(m_target);
    const Vector2 own = UI::cControl::getAbsolutePosition();
    const Vector2 ownTerrain = iGMTerrainObject::toTerrain(own);
    m_start = m_target + (from - ownTerrain);
    setState(STATE_FALLING);
}

void cFxCoconut::land()
{
    // Cuts off an overshot time, so the curves are read at the end of the fall; setState then puts
    // the spot right on the target, whatever the curves gave.
    m_time = m_duration;
    applyFall();
    setState(STATE_LANDED);
    if (m_place != nullptr && m_place->canPut(1)) {
        m_place->put(1);
        iGMFarmHost::current().playSound(u"COCONUT_FALL", m_place->getPosition());
    }
}

void cFxCoconut::process()
{
    if (m_state == STATE_FALLING) {
        const float height = std::fabs(m_target.y - m_start.y);
        // A spot without a fall speed, or a fall without height, lands at
        // once rather than hanging in the air.
        if (!(m_height_speed > 0.0f) || !(height > 0.0f) || !(m_duration > 0.0f)) {
            land();
        } else {
            // Time advances in inverse proportion to the height, so higher falls take longer:
            // speed 200 over height 100 adds 2 per unit of game time, over height 400 only 0.5.
            m_time += getTickTimeGame() * m_height_speed / height;
            applyFall();
            if (m_time >= m_duration)
                land();
        }
    }
    cPanelHL::process();
}

// ------------------------------------------------------------------ place

cGMCoconutPlace::cGMCoconutPlace(UI::cPanel* parent) : cGMTrayItem(parent)
{
    m_item_type = ITEM_COCONUT;
    pinToTerrain(parent);
    // The tray's panel holds the mat and the coconuts lying on it.
    m_panel->show();
    m_changed.add(new MethodDelegate0<cGMCoconutPlace, void>(this, &cGMCoconutPlace::onItemTaken));
    Shell::switchOn(this);
}

cGMCoconutPlace::~cGMCoconutPlace()
{
    Shell::switchOff(this);
    // Listeners go first, so no tray change can reach onItemTaken while the spots are being
    // deleted.
    m_changed.clear();
    for (cFxCoconut* spot : m_spots) {
        unpinChild(spot, true);
        delete spot;
    }
    m_spots.clear();
    unpinFromTerrain();
}

void cGMCoconutPlace::loadUIni(iUIni* ini, const WString& section)
{
    (void)section;
    if (ini == nullptr)
        return;
    cGMTrayItem::loadUIni(ini, COMMON);
    // A repeated load refreshes the tray's settings but keeps the existing spots and their states.
    if (!m_spots.empty())
        return;
    // One landing spot on each place a coconut lies on the tray.
    for (uint32_t i = 0; i < m_capacity && i < m_items.size(); ++i) {
        auto* spot = new cFxCoconut(this, this);
        pinChild(spot, true);
        // The target has to be set before the state, since STATE_FREE moves the spot onto it.
        spot->setTarget(m_items[i]->getPosition());
        spot->setState(cFxCoconut::STATE_FREE);
        m_spots.push_back(spot);
    }
}

bool cGMCoconutPlace::hasFreeSlot() const
{
    for (const cFxCoconut* spot : m_spots)
        if (spot->getState() == cFxCoconut::STATE_FREE)
            return true;
    return false;
}

void cGMCoconutPlace::onCoconutFall(UI::cControl* ripePicture)
{
    for (cFxCoconut* spot : m_spots)
        if (spot->getState() == cFxCoconut::STATE_FREE) {
            const Vector2 from = ripePicture != nullptr ? toTerrain(ripePicture->getAbsolutePosition()) : getPosition();
            spot->startFall(from);
            return;
        }
}

void cGMCoconutPlace::onItemTaken()
{
    freeSpotsBeyondCount();
}

void cGMCoconutPlace::freeSpotsBeyondCount()
{
    // A landed spot stands for a coconut on the tray: with more landed spots
    // than coconuts, the last ones are free again.
    uint32_t landed = 0;
    // Falling spots are not counted, as their coconuts are not on the tray yet. With four landed
    // and a count of 3, the loop below frees just the last landed spot.
    for (const cFxCoconut* spot : m_spots)
        landed += spot->getState() == cFxCoconut::STATE_LANDED ? 1 : 0;
    for (auto it = m_spots.rbegin(); it != m_spots.rend() && landed > m_count; ++it)
        if ((*it)->getState() == cFxCoconut::STATE_LANDED) {
            (*it)->setState(cFxCoconut::STATE_FREE);
            --landed;
        }
}

bool cGMCoconutPlace::testHover(const Vector2& terrainPoint)
{
    setHover(false, false);
    if (!iGMObjectHost::current().isNormalMode())
        return false;
    const bool hover = cGMTrayItem::testHover(terrainPoint);
    setHover(hover, false);
    return hover;
}

void cGMCoconutPlace::process()
{
    cGMTrayItem::process();
    const bool highlight = isHighlighted();
    for (cFxCoconut* spot : m_spots)
        spot->setHighlight(highlight);
}

void cGMCoconutPlace::save(sSerializationRecord& record)
{
    sByteStream& out = record.data;
    // load reads these values in the same order. The number of spots is not written; it comes from
    // the loaded settings.
    out.writeValue(getPosition());
    saveFields(out);
    for (cFxCoconut* spot : m_spots)
        out.writeValue(spot->getState());
}

void cGMCoconutPlace::load(sSerializationRecord& record)
{
    sByteStream& in = record.data;
    Vector2 position;
    if (!in.readWhole(position)) {
        GameLog::write(LOG_WARNING, u"cGMCoconutPlace::load: the record is short; the place stays empty");
        return;
    }
    if (std::isfinite(position.x) && std::isfinite(position.y))
        setPosition(position);
    // A count beyond the capacity is refused by the tray (it stays empty).
    loadFields(in);
    for (cFxCoconut* spot : m_spots) {
        // A short record ends the loop and leaves the remaining spots as they were; an unknown
        // state becomes free.
        int32_t state = 0;
        if (!in.readWhole(state))
            break;
        if (state == cFxCoconut::STATE_FALLING) {
            // A coconut saved in the air has landed.
            if (canPut(1))
                put(1);
            state = cFxCoconut::STATE_LANDED;
        }
        if (state != cFxCoconut::STATE_LANDED)
            state = cFxCoconut::STATE_FREE;
        spot->setState(state);
    }
    // Settles a record whose parts disagree, such as three landed spots with a count of 2, and a
    // falling coconut the tray had no room for.
    freeSpotsBeyondCount();
}
