/*
 * Grows coconuts on a swaying palm and drops them to a coconut place. Each coconut is a small
 * state machine: off, growing, ripe, loosening and off again, with growth and loosening timed in
 * its own process. The palm starts one growth at a time, and shake moves the first ripe coconut to
 * loosening, which also changes the sway and the leaf speed. Coconuts and leaves are created on
 * the first loadUIni, so that must run before load, which fills the existing coconuts from the
 * record. The coconut place is shared by the palm and its coconuts and arrives through
 * setCoconutPlace.
 */
#include "zora/CoconutPalm.h"

#include "world/LessonHost.h"
#include "core/Convert.h"
#include "core/Math.h"
#include "shell/GIPicture.h"
#include "world/TutorialStep.h"
#include "core/UIni.h"
#include "shell/ConfigCheck.h"
#include "shell/CurveController.h"
#include "shell/GameLog.h"
#include "shell/PictureHL.h"
#include "ui/Text.h"
#include "world/ObjectHost.h"
#include "world/Progress.h"
#include "world/Terrain.h"
#include "zora/CoconutPlace.h"
#include "zora/FarmIni.h"
#include "zora/FarmLevel.h"
#include "shell/Switch.h"

#include <algorithm>
#include <cmath>

namespace
{
const WString COMMON = u"COMMON";
const WString COCONUT = u"COCONUT";
} // namespace

// ------------------------------------------------------------------ Coconut

Coconut::Coconut(cComponent* parent) : cPanelHL(parent)
{
    m_green = new cPictureHL(this);
    pinChild(m_green, true);
    // One curve controller for each picture, so the ripe and the green one can follow the same
    // growth curve. The coconut owns both and deletes them in its destructor.
    m_ripe_curve = new cCurveControllerSimple(getPicture(), false, WString(), false);
    m_green_curve = new cCurveControllerSimple(m_green, false, WString(), false);
}

Coconut::~Coconut()
{
    Shell::switchOff(this);
    delete m_ripe_curve;
    delete m_green_curve;
    m_ripe_curve = m_green_curve = nullptr;
}

void Coconut::loadUIni(iUIni* ini, const WString& section)
{
    if (ini != nullptr) {
        cPanelHL::loadUIni(ini, section);
        m_green->loadUIni(ini, section);
        m_curve_set = FarmIni::getText(ini, section, u"curve");
        m_curve_folder = FarmIni::getText(ini, section, u"folder");
        // The current value is passed as the fallback, so a missing key keeps the default or what
        // an earlier load set.
        m_grow_range = FarmIni::getPair(ini, section, u"grow_time", m_grow_range);
        m_loosen_range = FarmIni::getPair(ini, section, u"dither_time", m_loosen_range);
        m_jitter_period = FarmIni::getPair(ini, section, u"dither_period", m_jitter_period);
        m_jitter = FarmIni::getFloat(ini, section, u"dither", m_jitter);
    }
    // The green picture was loaded from the same section as the panel it sits in. Its own
    // transform is made neutral so that the panel's placement is not applied a second time; the
    // small depth offset puts it over the ripe picture.
    m_green->setDeep(-0.001f);
    m_green->setPosition(Vector2(0.0f, 0.0f));
    m_green->setScale(Vector2(1.0f, 1.0f));
    m_green->setAngle(0.0f);
    m_green->setAlpha(1.0f);
    m_green->setTransformOffset(Vector2(0.0f, 0.0f));
    m_green->setAutoFiltering(true);
    m_green->enable();
    m_green->show();
    m_green->activate();
    const WString green = FarmIni::getText(ini, section, u"picture_green");
    if (!green.empty())
        m_green->setTextureName(green, 0);
    // Loading ends with an empty, hidden coconut; the palm decides when it starts to grow.
    setState(STATE_OFF);
}

void Coconut::setHighlight(bool on)
{
    getPicture()->setHighLight(on);
    m_green->setHighLight(on);
}

void Coconut::setTimes(float growTime, float timeLeft)
{
    // A damaged saved time (NaN or infinity) is ignored, and the value drawn by setState stays.
    if (std::isfinite(growTime))
        m_grow_time = growTime;
    if (std::isfinite(timeLeft))
        m_time_left = timeLeft;
}

// Entering a state also draws its random time, so setting the same state again restarts it. An
// unknown state returns before m_state is written and changes nothing.
void Coconut::setState(int32_t state)
{
    switch (state) {
    case STATE_OFF:
        hide();
        // Loosening leaves the picture at its last jitter offset; without this reset the next
        // coconut would grow off its spot.
        getPicture()->setPosition(Vector2(0.0f, 0.0f));
        m_green->setPosition(Vector2(0.0f, 0.0f));
        break;
    case STATE_GROWING:
        m_grow_time = FarmIni::randomIn(m_grow_range);
        m_time_left = m_grow_time;
        show();
        m_green->show();
        // Both curves get the same set and duration, so the green picture stays in step with the
        // ripe one beneath it.
        m_ripe_curve->start(m_curve_set, m_curve_folder, m_grow_time);
        m_green_curve->start(m_curve_set, m_curve_folder, m_grow_time);
        break;
    case STATE_RIPE:
        show();
        m_green->hide();
        break;
    case STATE_LOOSENING:
        show();
        m_green->hide();
        m_time_left = FarmIni::randomIn(m_loosen_range);
        break;
    default:
        return;
    }
    m_state = state;
}

void Coconut::process()
{
    const float dt = getTickTimeGame();
    if (m_state == STATE_GROWING) {
        m_green->setAlpha(1.0f);
        m_time_left -= dt;
        if (m_time_left <= 0.0f)
            setState(STATE_RIPE);
    } else if (m_state == STATE_LOOSENING) {
        m_time_left -= dt;
        m_jitter_timer -= dt;
        if (m_time_left <= 0.0f) {
            // The place receives the picture before STATE_OFF hides the coconut and resets its
            // position. Without a place the coconut simply disappears.
            if (m_place != nullptr)
                m_place->onCoconutFall(getPicture());
            setState(STATE_OFF);
        } else if (m_jitter_timer <= 0.0f) {
            // The offset is measured from the rest position and not added to the last one, so the
            // trembling cannot drift away. It moves only the picture; the panel keeps the
            // coconut's spot on the crown.
            const float x = Math::random(m_jitter) * static_cast<float>(Math::randomSign(0.5f));
            const float y = Math::random(m_jitter) * static_cast<float>(Math::randomSign(0.5f));
            getPicture()->setPosition(Vector2(x, y));
            m_jitter_timer = FarmIni::randomIn(m_jitter_period);
        }
    }
    cPanelHL::process();
}

// ------------------------------------------------------------------ palm

cGMCoconutPalm::cGMCoconutPalm(UI::cPanel* parent) : iGMTerrainObject(parent)
{
    // A random first direction keeps several palms from all starting their sway the same way.
    m_sway_sign = static_cast<float>(Math::randomSign(0.5f));
    pinToTerrain(parent);
    m_base = new cPanelHL(this);
    pinChild(m_base, true);
    Shell::switchOn(m_base);
    setMainPicture(m_base->getPicture());
    m_progress = new cGMProgress(this);
    pinChild(m_progress, true);
    m_progress->setState(ITEM_COCONUT);
    m_text = new UI::cText(m_progress);
    m_progress->pinChild(m_text, true);
    Shell::switchOn(this);
}

cGMCoconutPalm::~cGMCoconutPalm()
{
    Shell::switchOff(this);
    clearCoconuts();
    for (cGIPicture* leaf : m_leaves) {
        // Each leaf is unpinned before it is deleted, so the base is not left with a pointer to a
        // dead child. clearCoconuts follows the same order.
        m_base->unpinChild(leaf, true);
        delete leaf;
    }
    m_leaves.clear();
    unpinFromTerrain();
}

void cGMCoconutPalm::clearCoconuts()
{
    for (Coconut* coconut : m_coconuts) {
        m_base->unpinChild(coconut, true);
        delete coconut;
    }
    m_coconuts.clear();
}

void cGMCoconutPalm::loadUIni(iUIni* ini, const WString& section)
{
    (void)section;
    if (ini == nullptr)
        return;
    // The section passed in is ignored; the palm's file has fixed section names.
    iGMTerrainObject::loadUIni(ini, COMMON);
    m_base->loadUIni(ini, u"PICTURE_BASE");
    m_text->loadUIni(ini, u"TEXT");
    // Leaves are created once; a second load keeps them. Numbering must have no gaps: with LEAF_1,
    // LEAF_2 and LEAF_4 the palm gets two leaves.
    if (m_leaves.empty()) {
        for (int i = 1;; ++i) {
            const WString leafSection = u"LEAF_" + Utils::toWString(i);
            if (!ini->hasSection(leafSection))
                break;
            auto* leaf = new cGIPicture(m_base);
            leaf->loadUIni(ini, leafSection);
            m_base->pinChild(leaf, true);
            m_leaves.push_back(leaf);
        }
    }
    // The lower bound of 1 is applied before the cast to unsigned, where a negative number would
    // turn into a huge loop count in process.
    m_leaf_speed_up =
        static_cast<uint32_t>(std::max(1, FarmIni::getInt(ini, COMMON, u"dither_frequency", int32_t(m_leaf_speed_up))));
    m_speed_range_loose = FarmIni::getPair(ini, COMMON, u"angular_speed_dither", m_speed_range_loose);
    m_speed_range = FarmIni::getPair(ini, COMMON, u"angular_speed", m_speed_range);
    m_limit_range_loose = FarmIni::getPair(ini, COMMON, u"max_angle_dither", m_limit_range_loose);
    m_limit_range = FarmIni::getPair(ini, COMMON, u"max_angle", m_limit_range);
    m_progress_offset = FarmIni::getPair(ini, COMMON, u"progress_offset", m_progress_offset);
    m_progress->setEndOffset(m_progress_offset);

    // Like the leaves, the coconuts are created only once, so a reload changes the sway settings
    // but not the crop.
    if (m_coconuts.empty()) {
        int32_t count = FarmIni::getInt(ini, COMMON, u"coconut_count", 0);
        if (count < 0 || uint32_t(count) > MAX_COCONUTS) {
            GameLog::write(LOG_ERROR, ini->getName() + u" [COMMON] coconut_count: " + Utils::toWString(count) +
                                          u" is outside 0.." + Utils::toWString(MAX_COCONUTS));
            // An out-of-range count is logged and limited, not rejected: 70 gives 64 coconuts and
            // -2 gives none.
            count = std::clamp<int32_t>(count, 0, int32_t(MAX_COCONUTS));
        }
        const std::vector<Vector2> positions = FarmIni::getPointList(ini, COCONUT, u"positions");
        const std::vector<Vector2> scales = FarmIni::getPointList(ini, COCONUT, u"scales");
        const std::vector<float> angles = FarmIni::getFloatList(ini, COCONUT, u"angles");
        // Short lists are reported but do not stop the load. With a count of 5 and three
        // positions, the last two coconuts sit at (0, 0).
        if (positions.size() < size_t(count) || scales.size() < size_t(count) || angles.size() < size_t(count))
            GameLog::write(LOG_ERROR, ini->getName() + u" [COCONUT]: \"positions\", \"scales\" and \"angles\" need " +
                                          Utils::toWString(count) + u" values each; the missing ones are defaults");
        for (int32_t i = 0; i < count; ++i) {
            auto* coconut = new Coconut(m_base);
            coconut->loadUIni(ini, COCONUT);
            const auto at = size_t(i);
            // Set after the coconut's own loadUIni, so the per-coconut placement wins over panel
            // keys in the shared section.
            coconut->setPosition(at < positions.size() ? positions[at] : Vector2(0.0f, 0.0f));
            coconut->setScale(at < scales.size() ? scales[at] : Vector2(1.0f, 1.0f));
            coconut->setAngle(at < angles.size() ? angles[at] : 0.0f);
            coconut->setPlace(m_place);
            m_base->pinChild(coconut, true);
            m_coconuts.push_back(coconut);
        }
    }
}

void cGMCoconutPalm::setCoconutPlace(iGMTerrainObject* place)
{
    // An object of another type becomes null, and canShake then stays false. The coconuts are
    // updated too, because each one reports its fall to its own pointer.
    m_place = dynamic_cast<cGMCoconutPlace*>(place);
    for (Coconut* coconut : m_coconuts)
        coconut->setPlace(m_place);
}

bool cGMCoconutPalm::canShake() const
{
    if (m_place == nullptr || !m_place->hasFreeSlot())
        return false;
    for (const Coconut* coconut : m_coconuts)
        if (coconut->getState() == Coconut::STATE_RIPE)
            return true;
    return false;
}

void cGMCoconutPalm::shake()
{
    if (!canShake())
        return;
    // Reached only when a coconut will really come loose, so a click without effect does not
    // complete the tutorial step.
    iGMLessonHost::current().completeStep(STEP_C_COCONUT);
    for (Coconut* coconut : m_coconuts)
        if (coconut->getState() == Coconut::STATE_RIPE) {
            coconut->setState(Coconut::STATE_LOOSENING);
            break;
        }
    // The wilder sway starts at once instead of at the next turn. If another coconut is already
    // loosening, the current swing goes on with the values it has.
    if (!m_loosening) {
        m_loosening = true;
        m_sway_limit = FarmIni::randomIn(m_limit_range_loose);
        m_angular_speed = FarmIni::randomIn(m_speed_range_loose);
    }
}

void cGMCoconutPalm::setTransformFlag(eTransformFlags flag, bool on)
{
    // The real flag is compared before and after the base call, because mirroring is a toggle:
    // negating x on a repeated call with the same value would undo it. A point (30, -80) becomes
    // (-30, -80) once per change.
    const bool before = getTransformFlag(TF_MIRROR_Y);
    iGMTerrainObject::setTransformFlag(flag, on);
    const bool after = getTransformFlag(TF_MIRROR_Y);
    if (flag == TF_MIRROR_Y && before != after) {
        Poly area = getClickArea();
        for (unsigned i = 0; i < area.getPointCount(); ++i) {
            const Vector2 point = area.getPoint(i);
            area.setPoint(i, Vector2(-point.x, point.y));
        }
        setClickArea(area);
        m_progress->setTransformFlag(TF_MIRROR_Y, after);
    }
}

bool cGMCoconutPalm::testHover(const Vector2& terrainPoint)
{
    // The polygon is relative to the base, so the base position is subtracted from the point
    // first. setHover runs in either case, which clears an old hover when the item is locked, the
    // mode is not normal or the area has fewer than three points.
    bool hover = false;
    if (FarmLevel::isUnlocked(u"COCONUT") && iGMObjectHost::current().isNormalMode() &&
        getClickArea().getPointCount() >= 3)
        hover = Math::pointInPolygon(terrainPoint - toTerrain(m_base->getAbsolutePosition()), getClickArea());
    setHover(hover, false);
    return hover;
}

void cGMCoconutPalm::sway()
{
    // The flag holds as long as at least one coconut is loosening. Clearing it does not touch the
    // current swing; the calmer ranges apply from the next turn.
    if (m_loosening) {
        bool loose = false;
        for (const Coconut* coconut : m_coconuts)
            loose = loose || coconut->getState() == Coconut::STATE_LOOSENING;
        m_loosening = loose;
    }
    float angle = m_base->getAngle() + m_sway_sign * m_angular_speed * getTickTimeGame();
    // The sign serves both directions. With sign 1, limit 6 and speed 3, an angle of 5.8 after 0.1
    // s gives 6.1, which is held at 6; the sign becomes -1, and with a new limit of 8 the next
    // turn comes at -8.
    const bool turn = m_sway_sign > 0.0f ? angle >= m_sway_sign * m_sway_limit : angle <= m_sway_sign * m_sway_limit;
    if (turn) {
        angle = m_sway_sign * m_sway_limit;
        m_sway_sign = -m_sway_sign;
        m_sway_limit = FarmIni::randomIn(m_loosening ? m_limit_range_loose : m_limit_range);
        m_angular_speed = FarmIni::randomIn(m_loosening ? m_speed_range_loose : m_speed_range);
    }
    m_base->setAngle(angle);
}

void cGMCoconutPalm::startGrowing()
{
    // One growing coconut blocks all others. Otherwise the first empty one in list order starts,
    // which includes a spot whose coconut has just dropped.
    for (const Coconut* coconut : m_coconuts)
        if (coconut->getState() == Coconut::STATE_GROWING)
            return;
    for (Coconut* coconut : m_coconuts)
        if (coconut->getState() == Coconut::STATE_OFF) {
            coconut->setState(Coconut::STATE_GROWING);
            m_progress->setValue(0.0f);
            // The bar's range is the time just drawn by setState, so it must be read after that
            // call.
            m_progress->setMaxValue(coconut->getGrowTime());
            return;
        }
}

void cGMCoconutPalm::updateDisplay()
{
    uint32_t ripe = 0;
    bool growing = false;
    for (const Coconut* coconut : m_coconuts) {
        if (!growing && coconut->getState() == Coconut::STATE_GROWING) {
            growing = true;
            // Shows elapsed time: a grow time of 20 with 15 left gives 5. When nothing grows, the
            // bar keeps its last value.
            m_progress->setValue(coconut->getGrowTime() - coconut->getTimeLeft());
        }
        if (coconut->getState() == Coconut::STATE_RIPE)
            ++ripe;
    }
    m_text->setTextIndirect(Utils::toWString(ripe));
    m_progress->update(isHighlighted());
}

void cGMCoconutPalm::process()
{
    iGMTerrainObject::process();
    sway();
    // Runs before updateDisplay, so a coconut started in this frame is already shown by the
    // widget.
    startGrowing();
    updateDisplay();
    const bool highlight = isHighlighted();
    for (cGIPicture* leaf : m_leaves) {
        // Faster leaves while a coconut comes loose.
        if (m_loosening)
            for (uint32_t i = 1; i < m_leaf_speed_up; ++i)
                leaf->process();
        leaf->getPicture()->setHighLight(highlight);
    }
    for (Coconut* coconut : m_coconuts)
        coconut->setHighlight(highlight);
}

void cGMCoconutPalm::save(sSerializationRecord& record)
{
    // The order of the writes is the record format and must match load. The number of coconuts is
    // not written; load relies on the palm having been built from its file.
    sByteStream& out = record.data;
    out.writeValue(getPosition());
    out.writeValue(static_cast<uint8_t>(m_loosening ? 1 : 0));
    out.writeValue(m_angular_speed);
    out.writeValue(m_sway_limit);
    out.writeValue(m_sway_sign);
    out.writeValue(m_base->getAngle());
    out.writeValue(static_cast<uint8_t>(getTransformFlag(TF_MIRROR_Y) ? 1 : 0));
    for (Coconut* coconut : m_coconuts) {
        out.writeValue(coconut->getState());
        out.writeValue(coconut->getGrowTime());
        out.writeValue(coconut->getTimeLeft());
    }
    if (m_place != nullptr)
        record.links[0] = m_place->getKey();
}

void cGMCoconutPalm::load(sSerializationRecord& record)
{
    sByteStream& in = record.data;
    Vector2 position;
    uint8_t loosening = 0;
    float speed = 0.0f;
    float limit = 0.0f;
    float sign = 0.0f;
    float angle = 0.0f;
    uint8_t mirror = 0;
    // The whole fixed part is read before anything is applied, so a short record cannot leave the
    // palm half restored.
    if (!in.readWhole(position) || !in.readWhole(loosening) || !in.readWhole(speed) || !in.readWhole(limit) ||
        !in.readWhole(sign) || !in.readWhole(angle) || !in.readWhole(mirror)) {
        GameLog::write(LOG_WARNING, u"cGMCoconutPalm::load: the record is short; the palm keeps its start");
        return;
    }
    if (std::isfinite(position.x) && std::isfinite(position.y))
        setPosition(position);
    m_loosening = loosening != 0;
    if (std::isfinite(speed))
        m_angular_speed = speed;
    if (std::isfinite(limit))
        m_sway_limit = limit;
    // The sign is a direction: anything but a negative number sways right.
    m_sway_sign = sign < 0.0f ? -1.0f : 1.0f;
    if (std::isfinite(angle))
        m_base->setAngle(angle);
    // Goes through the palm's own override, so the click area and the widget are mirrored together
    // with the flag.
    setTransformFlag(TF_MIRROR_Y, mirror != 0);
    // A full bar, 1 of 1, stands for no growth in progress; the loop below replaces it if a saved
    // coconut is growing.
    m_progress->setMaxValue(1.0f);
    m_progress->setValue(1.0f);
    for (Coconut* coconut : m_coconuts) {
        int32_t state = 0;
        float grow = 0.0f;
        float left = 0.0f;
        // If the record ends early, the remaining coconuts keep the state they had before loading.
        if (!in.readWhole(state) || !in.readWhole(grow) || !in.readWhole(left))
            break;
        if (state < Coconut::STATE_OFF || state > Coconut::STATE_LOOSENING)
            state = Coconut::STATE_OFF;
        // The state must come first: setState draws fresh random times, and setTimes then puts the
        // saved ones over them. In the other order the saved times would be lost.
        coconut->setState(state);
        coconut->setTimes(grow, left);
        if (state == Coconut::STATE_GROWING) {
            m_progress->setMaxValue(coconut->getGrowTime());
            // A saved grow time of 30 with 12 left resumes the bar at 18 of 30.
            m_progress->setValue(coconut->getGrowTime() - coconut->getTimeLeft());
        }
    }
}

// A link that yields no terrain object is passed on as null, which clears the place of the palm
// and its coconuts.
void cGMCoconutPalm::resolveLinks(sSerializationRecord& record)
{
    // Only a coconut place is taken as the palm's place.
    setCoconutPlace(dynamic_cast<iGMTerrainObject*>(SerializationManager::findObject(record.getLink())));
}
