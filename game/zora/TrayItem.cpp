/*
 * Keeps a count of products and mirrors it in slot pictures and a progress bar. put() raises the
 * count and starts the appear curves of the new pictures; takeItem() lowers it and hides the top
 * one. When a picture's curves end, onControllerFinished() finds its tray and slot, and
 * onAppearEnded() starts the picture below, until slot 0 shows the count effect. process()
 * restarts this cascade from the top product whenever the ready timer runs out. loadUIni() has to
 * come before put() and loadFields(), since it creates the slots and sets the capacity.
 */
#include "zora/TrayItem.h"

#include "world/LessonHost.h"
#include "core/Convert.h"
#include "core/Math.h"
#include "world/TutorialStep.h"
#include "core/UIni.h"
#include "shell/ByteStream.h"
#include "shell/CurveController.h"
#include "shell/GameLog.h"
#include "shell/PictureHL.h"
#include "ui/TmpPanel.h"
#include "zora/ProductArrow.h"
#include "zora/FarmIni.h"
#include "zora/FarmRecord.h"
#include "zora/TrayProgress.h"
#include "shell/Switch.h"
#include "world/Effects.h"

#include <cmath>

cGMTrayItem::cGMTrayItem(cComponent* parent) : iGMTray(parent)
{
    m_panel = new UI::cTmpPanel(this);
    pinChild(m_panel, true);
    // The container is never loaded from a file: shown here.
    Shell::switchOn(m_panel);
    // The back and the products hang on the panel that the click controller drives, so they move
    // together on a click. The progress bar is pinned to the tray itself and stays out of that
    // movement.
    m_back = new cPictureHL(m_panel);
    m_panel->pinChild(m_back, true);
    setMainPicture(m_back);
    m_click = new cCurveControllerSimple(m_panel, true, u"", false);
    m_progress = new cGMTrayProgress(this, true);
    pinChild(m_progress, true);
    Shell::switchOn(this);
}

cGMTrayItem::~cGMTrayItem()
{
    Shell::switchOff(this);
    setMainPicture(nullptr);
}

void cGMTrayItem::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    iGMTerrainObject::loadUIni(ini, section);
    const WString back = FarmIni::getText(ini, section, u"pic_back");
    if (!back.empty())
        m_back->loadUIni(ini, back);
    m_curves = FarmIni::getText(ini, section, u"curves_container");
    m_appear_set = FarmIni::getText(ini, section, u"item_appear_curve_set");
    m_click_set = FarmIni::getText(ini, section, u"on_click_curve_set");
    loadPoly(ini, section, u"item_bounds", m_item_bounds);
    m_ready_period = FarmIni::getFloat(ini, section, u"effect_ready_period", m_ready_period);
    const WString color = FarmIni::getText(ini, section, u"effect_text_color");
    if (!color.empty())
        Utils::fromWString(m_effect_color, color);
    m_effect_position = FarmIni::getPair(ini, section, u"effect_position", m_effect_position);
    m_effect_deep = FarmIni::getFloat(ini, section, u"effect_deep", m_effect_deep);

    const WString itemName = FarmIni::getText(ini, section, u"item_type");
    m_item_type = cGMTypeNames::getItemType(itemName);
    if (m_item_type == ITEM_NONE)
        GameLog::write(LOG_ERROR, u"cGMTrayItem - " + ini->getName() + u" [" + section + u"] item_type: \"" +
                                      itemName + u"\" names no item");

    const std::vector<Vector2> slots = FarmIni::getPointList(ini, section, u"off_items");
    const WString itemSection = FarmIni::getText(ini, section, u"pic_item");
    // Starting at the number of existing pictures makes a repeated load add only the missing
    // slots: with 4 pictures and 6 points, slots 4 and 5 are created and the first four stay.
    for (size_t i = m_items.size(); i < slots.size(); ++i) {
        cPictureHL* picture = FarmIni::makeSlotPicture(m_panel, ini, itemSection, slots[i], i);
        // The finish callback is static and gets no tray, so it finds its way back through this
        // pointer.
        picture->setUserData(this);
        m_items.push_back(picture);
        m_controllers.push_back(new cCurveController(picture, &onControllerFinished, false, false, u"", false));
    }
    // More products than slots would have no picture to show: the capacity
    // is held to the slots.
    const int32_t capacity = FarmIni::getInt(ini, section, u"capacity", 0);
    // Negative values become 0 before the cast; -1 would otherwise turn into 4294967295.
    m_capacity = static_cast<uint32_t>(std::max<int32_t>(0, capacity));
    if (m_capacity > m_items.size()) {
        GameLog::write(LOG_ERROR, u"cGMTrayItem - " + ini->getName() + u" [" + section + u"] capacity " +
                                      Utils::toWString(m_capacity) + u" exceeds the " +
                                      Utils::toWString(m_items.size()) + u" slots of off_items");
        m_capacity = static_cast<uint32_t>(m_items.size());
    }
    Vector2 position = getPosition();
    position = FarmIni::getPair(ini, section, u"position", position);
    setPosition(position);

    m_progress->setOffset(FarmIni::getPair(ini, section, u"progress_offset", Vector2(0.0f, 0.0f)));
    // Icon and maximum go first because setValue() rebuilds the row from both.
    m_progress->setIcon(m_item_type);
    m_progress->setMaximum(m_capacity);
    m_progress->setValue(m_count);
    // The null test keeps a repeated load from making a second arrow.
    if (m_item_type != ITEM_COCONUT && m_arrow == nullptr)
        m_arrow = new cProductArrow(this, m_item_type, false);
    m_ready_timer = m_ready_period;
}

// Used after a restore: it sets the pictures to the count without starting any curves, so no
// cascade runs as it would after put().
void cGMTrayItem::showCount()
{
    Shell::showFirst(m_items, m_count);
    m_progress->setValue(m_count);
}

void cGMTrayItem::put(uint32_t n)
{
    // The sum is taken in 64 bits so that a large n cannot wrap the bound. With 2 products, put(2)
    // starts pictures 2 and 3. The loop stops at the last slot but the count still grows by the
    // whole n, so callers ask canPut() first.
    for (uint64_t i = m_count; i < static_cast<uint64_t>(m_count) + n && i < m_items.size(); ++i) {
        cPictureHL* picture = m_items[i];
        Shell::switchOn(picture);
        m_controllers[i]->loadCurves(m_curves, m_appear_set);
    }
    m_count += n;
    if (m_item_type == ITEM_JAM_TANGERINE)
        iGMLessonHost::current().completeStep(STEP_L4_POPCORN_WAIT);
    m_progress->setValue(m_count);
    // A fresh period keeps the timed cascade from following right behind the one started here.
    m_ready_timer = m_ready_period;
}

void cGMTrayItem::takeItem()
{
    if (m_count == 0)
        return;
    // Once lowered, the count is the index of the picture to hide: going from 3 to 2 hides
    // m_items[2]. Listeners of m_changed also find the new count.
    --m_count;
    if (m_count < m_items.size())
        m_items[m_count]->hide();
    m_changed.fire();
    m_progress->setValue(m_count);
}

void cGMTrayItem::onControllerFinished(UI::cControl* control, cCurveController* controller)
{
    (void)controller;
    auto* tray = control != nullptr ? static_cast<cGMTrayItem*>(control->getUserData()) : nullptr;
    if (tray == nullptr)
        return;
    for (size_t i = 0; i < tray->m_items.size(); ++i)
        if (tray->m_items[i] == control) {
            tray->onAppearEnded(i);
            return;
        }
}

void cGMTrayItem::onAppearEnded(size_t index)
{
    if (index > 0) {
        m_controllers[index - 1]->loadCurves(m_curves, m_appear_set);
        return;
    }
    // The count is read when the cascade arrives at the bottom, so a product taken in the meantime
    // is already left out.
    iGMEffects::current().showTrayCount(m_panel, m_effect_color, static_cast<int32_t>(m_count), m_effect_position,
                                         m_effect_deep);
    ++m_ready_effects;
}

void cGMTrayItem::process()
{
    iGMTerrainObject::process();
    const bool highlight = isHighlighted();
    m_back->setHighLight(highlight);
    for (cPictureHL* picture : m_items)
        picture->setHighLight(highlight);
    m_progress->update(highlight);
    m_ready_timer -= getTickTimeGame();
    if (m_ready_timer <= 0.0f) {
        m_ready_timer = m_ready_period;
        // With 3 products controller 2 starts here, and onAppearEnded() follows with 1 and 0. An
        // empty tray just begins another period.
        if (m_count != 0 && m_count <= m_controllers.size())
            m_controllers[m_count - 1]->loadCurves(m_curves, m_appear_set);
    }
}

bool cGMTrayItem::testHover(const Vector2& terrainPoint)
{
    bool hovered = false;
    const Poly& area = getClickArea();
    // A polygon needs at least three points. The click area takes precedence and is measured from
    // the back picture. Without it the item bounds are tried around each visible product, so an
    // empty tray cannot be hovered then.
    if (area.getPointCount() > 2) {
        hovered = Math::pointInPolygon(terrainPoint - toTerrain(m_back->getAbsolutePosition()), area);
    } else if (m_item_bounds.getPointCount() > 2) {
        for (cPictureHL* picture : m_items) {
            if (!picture->isVisible())
                continue;
            if (Math::pointInPolygon(terrainPoint - toTerrain(picture->getAbsolutePosition()), m_item_bounds)) {
                hovered = true;
                break;
            }
        }
    }
    setHover(hovered, false);
    return hovered;
}

int32_t cGMTrayItem::playClickAnim()
{
    m_click->finish();
    m_click->loadCurves(m_curves, m_click_set);
    return iGMTerrainObject::playClickAnim();
}

void cGMTrayItem::saveFields(sByteStream& out) const
{
    out.writeValue(m_count);
}

bool cGMTrayItem::loadFields(sByteStream& in)
{
    // The capacity is the upper limit for the count. It is 0 until loadUIni() has run, so the
    // configuration must be loaded before the record.
    if (!FarmRecord::readCount(in, m_capacity, u"cGMTrayItem", u"tray", m_count))
        return false;
    showCount();
    return true;
}

void cGMTrayItem::save(sSerializationRecord& record)
{
    saveFields(record.data);
}

void cGMTrayItem::load(sSerializationRecord& record)
{
    loadFields(record.data);
}
