#include "zora/CoconutPlace.h"

#include "core/Convert.h"
#include "core/Delegate.h"
#include "core/Math.h"
#include "resources/BezierFunction.h"
#include "resources/ResourceManager.h"
#include "resources/UIni.h"
#include "shell/GameLog.h"
#include "shell/PictureHL.h"
#include "world/ObjectHost.h"
#include "zora/FarmHost.h"
#include "zora/FarmIni.h"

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
    hide();
    disable();
    deactivate();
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
        const WString prefix = folder.empty() ? WString() : WString(folder + u".");
        iResourceManager* resources = iResourceManager::getInstance();
        if (resources != nullptr && !set.empty()) {
            m_x = resources->getCurve(set, prefix + u"pos_x");
            m_y = resources->getCurve(set, prefix + u"pos_y");
            m_angle = resources->getCurve(set, prefix + u"angle");
        }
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
    const float f = m_duration != 0.0f ? std::fabs(m_time / m_duration) : 1.0f;
    const float scale = m_shadow_scale.x + f * (m_shadow_scale.y - m_shadow_scale.x);
    m_shadow->setScale(Vector2(scale, scale));
    m_shadow->setAlpha(m_shadow_alpha.x + f * (m_shadow_alpha.y - m_shadow_alpha.x));
    m_shadow->setPosition(m_target - getPosition());
}

void cFxCoconut::applyFall()
{
    Vector2 at = m_start;
    if (m_x != nullptr)
        at.x = m_start.x + m_x->getValue(m_time) / 100.0f * (m_target.x - m_start.x);
    if (m_y != nullptr)
        at.y = m_start.y + m_y->getValue(m_time) / 100.0f * (m_target.y - m_start.y);
    setPosition(at);
    if (m_angle != nullptr)
        setAngle(m_angle->getValue(m_time));
    updateShadow();
    setDeep(at.y + 0.001f * at.x);
}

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
    setPosition(m_target);
    const Vector2 own = UI::cControl::getAbsolutePosition();
    const Vector2 ownTerrain = iGMTerrainObject::toTerrain(own);
    m_start = m_target + (from - ownTerrain);
    setState(STATE_FALLING);
}

void cFxCoconut::land()
{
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
            m_time += getTickTimeGame() * m_height_speed / height;
            applyFall();
            if (m_time >= m_duration)
                land();
        }
    }
    cPanelHL::process();
}

// ------------------------------------------------------------------ place

cGMCoconutPlace::cGMCoconutPlace(UI::cPanel* parent) : iGMTray(parent)
{
    m_item_type = ITEM_COCONUT;
    pinToTerrain(parent);
    m_picture = new cPictureHL(this);
    pinChild(m_picture, true);
    setMainPicture(m_picture);
    m_changed.add(new MethodDelegate0<cGMCoconutPlace, void>(this, &cGMCoconutPlace::onItemTaken));
    show();
    enable();
    activate();
}

cGMCoconutPlace::~cGMCoconutPlace()
{
    hide();
    disable();
    deactivate();
    m_changed.clear();
    for (cFxCoconut* spot : m_spots) {
        unpinChild(spot, true);
        delete spot;
    }
    m_spots.clear();
    for (cPictureHL* item : m_items) {
        unpinChild(item, true);
        delete item;
    }
    m_items.clear();
    unpinFromTerrain();
}

void cGMCoconutPlace::loadUIni(iUIni* ini, const WString& section)
{
    (void)section;
    if (ini == nullptr)
        return;
    iGMTerrainObject::loadUIni(ini, COMMON);
    const WString back = FarmIni::getText(ini, COMMON, u"pic_back");
    if (!back.empty())
        m_picture->loadUIni(ini, back);
    m_offsets = FarmIni::getPointList(ini, COMMON, u"off_items");
    if (!m_spots.empty())
        return;
    int32_t capacity = FarmIni::getInt(ini, COMMON, u"capacity", 0);
    const int32_t most = int32_t(std::min<size_t>(m_offsets.size(), MAX_SPOTS));
    if (capacity < 0 || capacity > most) {
        GameLog::write(LOG_ERROR, ini->getName() + u" [COMMON] capacity: " + Utils::toWString(capacity) +
                                      u" needs as many \"off_items\" positions (at most " +
                                      Utils::toWString(MAX_SPOTS) + u")");
        capacity = std::clamp(capacity, 0, most);
    }
    m_capacity = static_cast<uint32_t>(capacity);
    const WString itemSection = FarmIni::getText(ini, COMMON, u"pic_item");
    for (uint32_t i = 0; i < m_capacity; ++i) {
        auto* item = new cPictureHL(this);
        if (!itemSection.empty())
            item->loadUIni(ini, itemSection);
        item->setPosition(m_offsets[i]);
        item->setDeep(item->getDeep() + 0.01f * static_cast<float>(i));
        pinChild(item, true);
        item->hide();
        m_items.push_back(item);

        auto* spot = new cFxCoconut(this, this);
        pinChild(spot, true);
        spot->setTarget(m_offsets[i]);
        spot->setState(cFxCoconut::STATE_FREE);
        m_spots.push_back(spot);
    }
    updateItems();
}

void cGMCoconutPlace::updateItems()
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (i < m_count)
            m_items[i]->show();
        else
            m_items[i]->hide();
    }
}

void cGMCoconutPlace::takeItem()
{
    if (m_count == 0)
        return;
    --m_count;
    updateItems();
    m_changed.fire();
}

void cGMCoconutPlace::put(uint32_t n)
{
    m_count = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(m_count) + n, m_capacity));
    updateItems();
    m_changed.fire();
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
    // More landed spots than coconuts: a coconut left the tray.
    uint32_t landed = 0;
    for (const cFxCoconut* spot : m_spots)
        landed += spot->getState() == cFxCoconut::STATE_LANDED ? 1 : 0;
    if (landed <= m_count)
        return;
    for (auto it = m_spots.rbegin(); it != m_spots.rend(); ++it)
        if ((*it)->getState() == cFxCoconut::STATE_LANDED) {
            (*it)->setState(cFxCoconut::STATE_FREE);
            return;
        }
}

bool cGMCoconutPlace::testHover(const Vector2& terrainPoint)
{
    bool hover = false;
    if (iGMObjectHost::current().isNormalMode()) {
        hover = iGMTerrainObject::testHover(terrainPoint);
        for (size_t i = 0; !hover && i < m_items.size(); ++i)
            if (m_items[i]->isVisible() && getClickArea().getPointCount() >= 3)
                hover = Math::pointInPolygon(terrainPoint - toTerrain(m_items[i]->getAbsolutePosition()),
                                             getClickArea());
    }
    setHover(hover, false);
    return hover;
}

void cGMCoconutPlace::process()
{
    iGMTerrainObject::process();
    const bool highlight = isHighlighted();
    m_picture->setHighLight(highlight);
    for (cPictureHL* item : m_items)
        item->setHighLight(highlight);
    for (cFxCoconut* spot : m_spots)
        spot->setHighlight(highlight);
}

void cGMCoconutPlace::save(sSerializationRecord& record)
{
    sByteStream& out = record.data;
    out.writeValue(getPosition());
    out.writeValue(m_count);
    for (cFxCoconut* spot : m_spots)
        out.writeValue(spot->getState());
}

void cGMCoconutPlace::load(sSerializationRecord& record)
{
    sByteStream& in = record.data;
    Vector2 position;
    uint32_t count = 0;
    if (!in.readWhole(position) || !in.readWhole(count)) {
        GameLog::write(LOG_WARNING, u"cGMCoconutPlace::load: the record is short; the place stays empty");
        return;
    }
    if (std::isfinite(position.x) && std::isfinite(position.y))
        setPosition(position);
    // No more coconuts than the tray holds.
    m_count = std::min(count, m_capacity);
    updateItems();
    for (cFxCoconut* spot : m_spots) {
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
}
