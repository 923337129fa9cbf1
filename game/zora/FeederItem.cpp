/*
 * Counts one kind of carried product and mirrors that count in slot pictures, a text or OK mark,
 * and a bar. Items arrive one at a time through load, which may start the owning factory at once,
 * and leave in portions through takeItems. The display is not rebuilt from the count each frame,
 * so code that changes the count must also update the text, the slots and the bar.
 */
#include "zora/FeederItem.h"

#include "world/LessonHost.h"
#include "core/Convert.h"
#include "world/TutorialStep.h"
#include "core/UIni.h"
#include "shell/ByteStream.h"
#include "shell/ConfigCheck.h"
#include "shell/CurveController.h"
#include "shell/GameLog.h"
#include "shell/PictureHL.h"
#include "ui/Picture.h"
#include "ui/Text.h"
#include "ui/TmpPanel.h"
#include "zora/Factory.h"
#include "zora/FarmIni.h"
#include "zora/FarmRecord.h"
#include "zora/TrayProgress.h"
#include "shell/Switch.h"

cGMFeederItem::cGMFeederItem(cComponent* parent) : iGMFeeder(parent)
{
    m_panel = new UI::cTmpPanel(this);
    pinChild(m_panel, true);
    // The container is never loaded from a file: shown here.
    Shell::switchOn(m_panel);
    m_back = new cPictureHL(m_panel);
    m_panel->pinChild(m_back, true);
    m_text = new UI::cText(m_panel);
    m_panel->pinChild(m_text, true);
    m_ok = new UI::cPicture(m_panel);
    m_panel->pinChild(m_ok, true);
    setMainPicture(m_back);
    m_click = new cCurveControllerSimple(m_panel, true, u"", false);
    m_progress = new cGMTrayProgress(this, false);
    pinChild(m_progress, true);
    Shell::switchOn(this);
}

cGMFeederItem::~cGMFeederItem()
{
    Shell::switchOff(this);
    setMainPicture(nullptr);
}

void cGMFeederItem::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    iGMTerrainObject::loadUIni(ini, section);
    dropObjectPictures();
    const WString back = FarmIni::getText(ini, section, u"pic_back");
    if (!back.empty())
        m_back->loadUIni(ini, back);
    m_curves = FarmIni::getText(ini, section, u"curves_container");
    m_appear_set = FarmIni::getText(ini, section, u"item_appear_curve_set");
    m_click_set = FarmIni::getText(ini, section, u"on_click_curve_set");

    const WString itemName = FarmIni::getText(ini, section, u"item_type");
    m_item_type = cGMTypeNames::getItemType(itemName);
    // An unknown name is only logged; the feeder goes on loading with ITEM_NONE.
    if (m_item_type == ITEM_NONE)
        GameLog::write(LOG_ERROR, u"cGMFeederItem - " + ini->getName() + u" [" + section + u"] item_type: \"" +
                                      itemName + u"\" names no item");
    // Negative values become 0, since the cast would turn them into huge capacities.
    m_capacity = static_cast<uint32_t>(std::max<int32_t>(0, FarmIni::getInt(ini, section, u"capacity", 0)));

    const std::vector<Vector2> slots = FarmIni::getPointList(ini, section, u"off_items");
    const WString itemSection = FarmIni::getText(ini, section, u"pic_item");
    // Makes only the slots that are missing, so a repeated load does not double the pictures.
    for (size_t i = m_items.size(); i < slots.size(); ++i) {
        cPictureHL* picture = FarmIni::makeSlotPicture(m_panel, ini, itemSection, slots[i], i);
        m_items.push_back(picture);
        m_appear.push_back(new cCurveControllerSimple(picture, true, u"", false));
    }
    if (m_capacity > m_items.size())
        GameLog::write(LOG_WARNING, u"cGMFeederItem - " + ini->getName() + u" [" + section +
                                        u"]: more capacity than item slots; the extra items show no picture");

    if (iUIni* text = Shell::findConfig(TEXT_FILE)) {
        m_text->loadUIni(text, u"TEXT");
        m_ok->loadUIni(text, u"PICTURE");
    }
    // The text and the mark are placed relative to the back picture, which therefore has to be
    // loaded before this point.
    const Vector2 base = m_back->getPosition();
    m_text->setPosition(base + FarmIni::getPair(ini, section, u"text_pos", Vector2(0.0f, 0.0f)));
    m_ok->setPosition(base + FarmIni::getPair(ini, section, u"pic_ok_pos", Vector2(0.0f, 0.0f)));
    // The text's own depth is treated as an offset from the back picture: 10 and 1 give 11.
    m_text->setDeep(m_back->getDeep() + m_text->getDeep());
    m_ok->setDeep(m_back->getDeep() + m_ok->getDeep());

    setPosition(FarmIni::getPair(ini, section, u"position", getPosition()));
    m_progress->setOffset(FarmIni::getPair(ini, section, u"progress_offset", Vector2(0.0f, 0.0f)));
    m_progress->setIcon(m_item_type);
    m_progress->setMaximum(m_capacity);
    m_progress->setValue(m_count);
    refreshText();
}

void cGMFeederItem::setPortion(uint32_t portion)
{
    iGMFeeder::setPortion(portion);
    refreshText();
}

void cGMFeederItem::refreshText()
{
    // With a portion of 3 and 1 item held the text reads 2; at 3 the OK mark replaces it. This
    // test also keeps the unsigned subtraction below from wrapping. A portion of 0 shows the mark
    // even when empty.
    if (m_count >= m_portion) {
        m_text->hide();
        m_ok->show();
    } else {
        m_text->setTextIndirect(Utils::toWString(m_portion - m_count));
        m_text->show();
        m_ok->hide();
    }
}

bool cGMFeederItem::isOkShown() const
{
    return m_ok->isVisible();
}

bool cGMFeederItem::isTextShown() const
{
    return m_text->isVisible();
}

WString cGMFeederItem::getText() const
{
    // Worked out from the counts, not read from the text widget, by the same rule as refreshText.
    return m_count >= m_portion ? WString() : Utils::toWString(m_portion - m_count);
}

// Does not check for room: the caller asks canLoad first.
void cGMFeederItem::load()
{
    const uint32_t before = m_count;
    ++m_count;
    // Tested before the factory can start, because a starting cycle may take items and bring the
    // count back under 4.
    if (m_item_type == ITEM_TANGERINE && m_count >= 4)
        iGMLessonHost::current().completeStep(STEP_L4_MAKE_POPCORN);
    refreshText();
    // The new item is already counted here, so the factory's check can include it. Starting may
    // call back into takeItems and change m_count.
    if (auto* factory = dynamic_cast<cGMFactory*>(getOwner()))
        if (factory->canStartProduction())
            factory->setState(cGMFactory::STATE_PRODUCING);
    // A cycle that started took the new item at once: it never shows.
    if (m_count == before + 1 && before < m_items.size()) {
        // The old count is the new item's slot: with 2 items held, the third appears in slot 2.
        cPictureHL* picture = m_items[before];
        Shell::switchOn(picture);
        m_appear[before]->loadCurves(m_curves, m_appear_set);
    }
    // Set after the possible start, so the bar gets what is left and not the count before the
    // cycle took its share.
    m_progress->setValue(m_count);
}

void cGMFeederItem::takeItems(uint32_t n)
{
    // Stops at 0, as the count is unsigned: 2 less 3 would wrap to 4294967295.
    m_count = n > m_count ? 0 : m_count - n;
    refreshText();
    // Slots empty from the end: 5 items less 3 leave 2, so slots 2 and up are hidden.
    for (size_t i = m_count; i < m_items.size(); ++i)
        m_items[i]->hide();
    m_progress->setValue(m_count);
}

void cGMFeederItem::process()
{
    iGMTerrainObject::process();
    // Asked once, so the back, the items and the bar agree within a frame.
    const bool highlight = isHighlighted();
    m_back->setHighLight(highlight);
    for (cPictureHL* picture : m_items)
        picture->setHighLight(highlight);
    m_progress->update(highlight);
}

int32_t cGMFeederItem::playClickAnim()
{
    m_click->finish();
    m_click->loadCurves(m_curves, m_click_set);
    return iGMTerrainObject::playClickAnim();
}

void cGMFeederItem::saveFields(sByteStream& out) const
{
    out.writeValue(m_count);
}

bool cGMFeederItem::loadFields(sByteStream& in)
{
    // A refused record leaves m_count alone, so the display still matches and needs no update.
    if (!FarmRecord::readCount(in, m_capacity, u"cGMFeederItem", u"feeder", m_count))
        return false;
    refreshText();
    // Restored items get no appear curves here, unlike those arriving through load.
    Shell::showFirst(m_items, m_count);
    m_progress->setValue(m_count);
    return true;
}
