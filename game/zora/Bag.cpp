/*
 * Keeps a bag as a count of portions left and makes one picture per portion follow that count.
 * loadUIni has to run before load, because it sets the capacity that caps the saved count and
 * builds the pictures. takeItem and returnPortion change the count and redraw through
 * updatePortions. Taking the last portion only marks the bag empty and hides it; process counts
 * the frames down and then takes it off the field, which leaves time for a returned portion to
 * revive it.
 */
#include "zora/Bag.h"

#include "core/Convert.h"
#include "core/Math.h"
#include "core/UIni.h"
#include "shell/GameLog.h"
#include "shell/PictureHL.h"
#include "ui/Scavenger.h"
#include "workers/AI.h"
#include "world/FieldHost.h"
#include "world/LessonHost.h"
#include "shell/ObjectTypes.h"
#include "world/Progress.h"
#include "world/Terrain.h"
#include "world/TutorialEvent.h"
#include "zora/FarmIni.h"

#include <cmath>

namespace
{
const WString COMMON = u"COMMON";

// A null ini is logged with an empty file name instead of being dereferenced.
void complain(iUIni* ini, const WString& section, const WString& key, const WString& what)
{
    GameLog::write(LOG_ERROR, u"cGMBag - " + (ini != nullptr ? ini->getName() : WString()) + u" [" + section +
                                  u"] " + key + u": " + what);
}
} // namespace

cGMBag::cGMBag(UI::cPanel* parent) : iGMItemSource(parent)
{
    pinToTerrain(parent);
    m_picture = new cPictureHL(this);
    pinChild(m_picture, true);
    setMainPicture(m_picture);
    m_progress = new cGMProgress(this);
    pinChild(m_progress, true);
    show();
    enable();
    activate();
}

cGMBag::~cGMBag()
{
    hide();
    disable();
    deactivate();
    clearPortions();
    unpinFromTerrain();
}

// Shared by the destructor and loadUIni, so loading a second time replaces the portion pictures
// instead of adding to them. Each picture is unpinned before it is deleted, while its pointer is
// still valid.
void cGMBag::clearPortions()
{
    for (cPictureHL* portion : m_portions) {
        unpinChild(portion, true);
        delete portion;
    }
    m_portions.clear();
}

void cGMBag::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    iGMTerrainObject::loadUIni(ini, COMMON);
    loadPoly(ini, COMMON, u"packet_click_area", m_packet_area);

    const WString itemName = FarmIni::getText(ini, section, u"item_type");
    m_item_type = cGMTypeNames::getItemType(itemName);
    if (m_item_type == ITEM_NONE)
        complain(ini, section, u"item_type", u"\"" + itemName + u"\" names no item");
    // A negative quantity becomes 0 before the cast; as unsigned, -1 would turn into 4294967295
    // portions.
    m_capacity = static_cast<uint32_t>(std::max(0, FarmIni::getInt(ini, section, u"quantity", 0)));
    m_left = m_capacity;
    m_empty = false;

    m_picture->loadUIni(ini, section);
    // This picture stays hidden and serves as the anchor: updatePortions reads its position and
    // depth to lay out the portions.
    m_picture->hide();
    m_picture_upg = FarmIni::getText(ini, section, u"picture_upg");

    int32_t sets = FarmIni::getInt(ini, COMMON, u"offsets_count", 0);
    if (sets < 1) {
        complain(ini, COMMON, u"offsets_count", u"at least one placement set is needed");
        sets = 1;
    }
    // With 3 sets the remainder 0 to 2 becomes 1 to 3, matching section names that start at
    // OFFSETS_1. The correction above keeps the divisor from being zero.
    m_offset_set = Math::rand() % sets + 1;
    const WString offsets = u"OFFSETS_" + Utils::toWString(m_offset_set);
    m_slots.clear();
    // The numbering must have no gaps: with position_1, position_2 and position_4 only two slots
    // are read.
    for (int i = 1;; ++i) {
        const WString n = Utils::toWString(i);
        const WString position = FarmIni::getText(ini, offsets, u"position_" + n);
        if (position.empty())
            break;
        sSlot slot;
        slot.offset = FarmIni::getPair(ini, offsets, u"position_" + n, Vector2(0.0f, 0.0f));
        slot.rotation = FarmIni::getFloat(ini, offsets, u"rotation_" + n, 0.0f);
        slot.mirrorX = FarmIni::getFlag(ini, offsets, u"mirror_x_" + n, false);
        slot.mirrorY = FarmIni::getFlag(ini, offsets, u"mirror_y_" + n, false);
        m_slots.push_back(slot);
    }
    // The key named is the first missing one: 3 slots for a quantity of 5 reports position_4.
    if (m_slots.size() < m_capacity)
        complain(ini, offsets, u"position_" + Utils::toWString(static_cast<uint32_t>(m_slots.size()) + 1),
                 u"\"quantity\" " + Utils::toWString(m_capacity) + u" needs as many slots");
    // Surplus slots are cut and missing ones get a zero offset and no rotation, so m_slots[j]
    // below is valid for every portion.
    m_slots.resize(m_capacity);

    const WString stand = FarmIni::getText(ini, section, u"picture_stand");
    clearPortions();
    for (uint32_t j = 0; j < m_capacity; ++j) {
        cPictureHL* portion = new cPictureHL(this);
        portion->loadUIni(ini, section);
        portion->setAutoFiltering(true);
        portion->setAngle(m_slots[j].rotation);
        portion->setTransformFlag(UI::cControl::TF_MIRROR_X, m_slots[j].mirrorX);
        portion->setTransformFlag(UI::cControl::TF_MIRROR_Y, m_slots[j].mirrorY);
        pinChild(portion, true);
        m_portions.push_back(portion);
    }
    // Done after the portion's own loadUIni, which would otherwise set the ordinary picture again.
    // The sack is the first picture because updatePortions hides from the end of the list.
    if (!m_portions.empty() && !stand.empty())
        m_portions.front()->setTextureName(stand, 0);

    m_progress->setEndOffset(FarmIni::getPair(ini, COMMON, u"progress_offset", Vector2(0.0f, 0.0f)));
    m_progress->setState(m_item_type);
    m_progress->setMaxValue(static_cast<float>(m_capacity));
    m_progress->setValue(static_cast<float>(m_left));
    updatePortions();
}

void cGMBag::updatePortions()
{
    const bool highlight = isHighlighted();
    const Vector2 base = m_picture->getPosition();
    const float depth = m_picture->getDeep();
    for (size_t i = 0; i < m_portions.size(); ++i) {
        cPictureHL* portion = m_portions[i];
        portion->setPosition(base + (i < m_slots.size() ? m_slots[i].offset : Vector2(0.0f, 0.0f)));
        // Packets get depths 0.001, 0.002 and so on above the anchor, so overlapping ones keep a
        // fixed order, while the sack gets a full 1.0 and stays apart from them.
        portion->setDeep(depth + 0.001f * static_cast<float>(i) + (i == 0 ? 1.0f : 0.0f));
        portion->setHighLight(highlight);
        // With 3 of 5 portions left, pictures 0 to 2 show and 3 and 4 are hidden.
        if (i < m_left)
            portion->show();
        else
            portion->hide();
    }
    m_progress->setValue(static_cast<float>(m_left));
}

// Does nothing at zero, which also keeps the unsigned count from wrapping round.
void cGMBag::takeItem()
{
    if (m_left == 0)
        return;
    --m_left;
    updatePortions();
    m_progress->setValue(static_cast<float>(m_left));
    if (m_left == 0) {
        m_empty = true;
        hide();
    }
}

void cGMBag::returnPortion()
{
    if (m_left >= m_capacity)
        return;
    ++m_left;
    // Revival works only while the countdown runs, since at 0 process has already removed the bag.
    // The countdown is set back to full so that the next emptying again gets all its frames.
    if (m_empty && m_countdown > 0) {
        m_empty = false;
        m_countdown = REMOVAL_FRAMES;
        show();
    }
    updatePortions();
}

// The fraction is cut off: a price of 100 with 3 of 8 portions left gives 37. The base class's
// getCost is named explicitly because this class's getCost(false) calls back here and would
// recurse without end.
int32_t cGMBag::getSellPrice()
{
    if (m_capacity == 0)
        return 0;
    return static_cast<int32_t>(static_cast<float>(iGMTerrainObject::getCost(false)) * static_cast<float>(m_left) /
                                static_cast<float>(m_capacity));
}

uint32_t cGMBag::getCost(bool next)
{
    return next ? iGMTerrainObject::getCost(true) : static_cast<uint32_t>(std::max(0, getSellPrice()));
}

bool cGMBag::hitsPacket(const Vector2& terrainPoint, cPictureHL* packet) const
{
    // Fewer than three points enclose no area, so without a usable "packet_click_area" no packet
    // can be hit.
    if (m_packet_area.getPointCount() < 3)
        return false;
    // The packet's area is drawn upright: the point is turned back by the
    // packet's lean before it is tested.
    const Vector2 d = terrainPoint - toTerrain(packet->getAbsolutePosition());
    // Turning by the negative angle undoes the lean: for a packet turned 90 degrees, an offset of
    // (0, 10) becomes (10, 0).
    const float lean = -packet->getAngleRadians();
    const Vector2 upright(d.x * std::cos(lean) - d.y * std::sin(lean), d.x * std::sin(lean) + d.y * std::cos(lean));
    return Math::pointInPolygon(upright, m_packet_area);
}

bool cGMBag::testHover(const Vector2& terrainPoint)
{
    bool hover = false;
    if (!m_empty && getClickArea().getPointCount() >= 3) {
        // The sack answers over its own area; each packet lying behind it
        // only over its own, far smaller picture: a click beside the bag
        // is for the ground there.
        hover = Math::pointInPolygon(terrainPoint - getAnchor(), getClickArea());
        // Starts at 1 because picture 0 is the sack, already covered by the click area. Without a
        // valid click area the packets are not tested either.
        for (size_t i = 1; i < m_portions.size() && !hover; ++i)
            hover = m_portions[i]->isVisible() && hitsPacket(terrainPoint, m_portions[i]);
    }
    setHover(hover, false);
    return hover;
}

void cGMBag::process()
{
    iGMTerrainObject::process();
    const bool highlight = isHighlighted();
    m_picture->setHighLight(highlight);
    // Counts 3, 2, 1 and removes the bag on the third frame. The test for a countdown above zero
    // makes the removal run once. A bag loaded as empty goes through the same countdown.
    if (m_empty && m_countdown > 0) {
        --m_countdown;
        if (m_countdown == 0) {
            iGMFieldHost::current().removeObject(this);
            // Handed to the scavenger rather than deleted on the spot, because the rest of this
            // method still uses the bag and its pictures.
            cScavenger::discard(this);
            cGMAI::rememberEmptiedBag(getPosition(), getClid());
            // Sent with the bag itself, already off the field, so that the
            // tutorial knows which bag the farm lacks when it has to hold
            // the hint back. A soil bag's end is told as a seed bag's is: a
            // player saw it vanish and wondered where it went.
            iGMLessonHost::current().onEvent(EVENT_C_BAG_DIE, this);
        }
    }
    m_progress->update(highlight);
    for (cPictureHL* portion : m_portions)
        portion->setHighLight(highlight);
}

// The order of the values must match load. The placement set is not written, so a restored bag
// keeps the one its own loadUIni drew.
void cGMBag::save(sSerializationRecord& record)
{
    record.data.writeValue(getPosition());
    record.data.writeValue(m_left);
    record.data.writeValue(m_empty);
}

void cGMBag::load(sSerializationRecord& record)
{
    Vector2 position;
    // A position that cannot be read, or holds a NaN or an infinity, is ignored and the bag stays
    // where it is.
    if (record.data.readWhole(position) && std::isfinite(position.x) && std::isfinite(position.y))
        setPosition(position);
    uint32_t left = 0;
    // Capped in case the quantity has shrunk since saving: 8 saved portions with a capacity of 5
    // load as 5.
    if (record.data.readWhole(left))
        m_left = std::min(left, m_capacity);
    bool empty = false;
    // A count of zero makes the bag empty even if the saved flag says otherwise, so that process
    // will clear it away.
    if (record.data.readWhole(empty))
        m_empty = empty || m_left == 0;
    if (m_empty)
        hide();
    updatePortions();
}
