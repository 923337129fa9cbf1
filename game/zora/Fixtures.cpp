/*
 * Builds the endless supply points on one shared class, to which each kind passes its picture
 * section, item, kind, type and whether the last one stays. The base constructor creates and pins
 * the body picture and then switches the object on; the destructor takes this back. Each process()
 * call renews the highlight and, for the kinds that keep one, the badge's no-sale mark, so the
 * mark follows the field as others of the type come and go.
 */
#include "zora/Fixtures.h"

#include "world/LessonHost.h"
#include "core/UIni.h"
#include "shell/PictureHL.h"
#include "shell/ObjectTypes.h"
#include "world/SellIcon.h"
#include "shell/Switch.h"
#include "world/FieldHost.h"
#include "world/TutorialEvent.h"

#include <cmath>

cGMFixture::cGMFixture(UI::cPanel* parent, const char16_t* bodySection, int32_t itemType, int32_t kind, int32_t type,
                       bool keepLast)
    : iGMItemSource(parent), m_body_section(bodySection), m_kind(kind), m_type(type), m_keep_last(keepLast)
{
    m_item_type = itemType;
    pinToTerrain(parent);
    m_body = new cPictureHL(this);
    pinChild(m_body, true);
    setMainPicture(m_body);
    Shell::switchOn(this);
}

cGMFixture::~cGMFixture()
{
    // Switched off while the picture still exists. The picture is unpinned before it is deleted,
    // and the main picture is cleared so that the base part, which is destroyed later, holds no
    // deleted one.
    Shell::switchOff(this);
    unpinChild(m_body, true);
    delete m_body;
    m_body = nullptr;
    setMainPicture(nullptr);
    unpinFromTerrain();
}

void cGMFixture::loadUIni(iUIni* ini, const WString& section)
{
    (void)section;
    if (ini == nullptr)
        return;
    iGMTerrainObject::loadUIni(ini, u"COMMON");
    m_body->loadUIni(ini, m_body_section);
}

bool cGMFixture::isLastKept() const
{
    // Asks for a second object of the type: with one well there is none and it is kept, with two
    // neither is.
    return m_keep_last && iGMFieldHost::current().getObject(m_type, 2) == nullptr;
}

void cGMFixture::process()
{
    iGMTerrainObject::process();
    m_body->setHighLight(isHighlighted());
    if (m_keep_last)
        if (cGMSellIcon* badge = getSellIcon())
            badge->setNoSale(isLastKept());
}

void cGMFixture::save(sSerializationRecord& record)
{
    savePosition(record);
}

void cGMFixture::load(sSerializationRecord& record)
{
    loadPosition(record);
}

cGMBucket::cGMBucket(UI::cPanel* parent)
    : cGMFixture(parent, u"PIC_BUCKET", ITEM_BUCKET, OBJECT_KIND_BUCKETS, OBJECT_TYPE_BUCKETS, true)
{
}

cGMCoops::cGMCoops(UI::cPanel* parent)
    : cGMFixture(parent, u"PIC_BASE", ITEM_COOP, OBJECT_KIND_COOPS, OBJECT_TYPE_COOPS, false)
{
}

void cGMCoops::process()
{
    cGMFixture::process();
    // The test for > 0 makes the event fire once: from 10, the tenth call reaches 0 and reports,
    // and later calls no longer count.
    if (m_start_countdown > 0 && --m_start_countdown == 0)
        iGMLessonHost::current().onEvent(EVENT_C_COOPS, this);
}

cGMCrate::cGMCrate(UI::cPanel* parent)
    : cGMFixture(parent, u"PIC_CRATES", ITEM_CRATE, OBJECT_KIND_CRATES, OBJECT_TYPE_CRATES, true)
{
}

cGMTools::cGMTools(UI::cPanel* parent)
    : cGMFixture(parent, u"PIC_BASE", ITEM_REPAIR, OBJECT_KIND_TOOLS, OBJECT_TYPE_TOOLS, false)
{
}

cGMWell::cGMWell(UI::cPanel* parent)
    : cGMFixture(parent, u"PIC_WELL", ITEM_WATER, OBJECT_KIND_WELL, OBJECT_TYPE_WELL, true)
{
}

cGMWood::cGMWood(UI::cPanel* parent)
    : cGMFixture(parent, u"PIC_WOOD", ITEM_WOOD, OBJECT_KIND_WOOD, OBJECT_TYPE_WOOD, true)
{
}
