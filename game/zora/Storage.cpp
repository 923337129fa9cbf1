/*
 * Builds a field object from a base picture, hands that hold the stored load and a tablet tied to
 * those hands, and keeps them placed, highlighted and saved. Workers swap loads through the hands,
 * so this code only positions them and passes them their part of the record.
 */
#include "zora/Storage.h"

#include "core/UIni.h"
#include "shell/ByteStream.h"
#include "shell/PictureHL.h"
#include "workers/CharacterHands.h"
#include "workers/ItemsTablet.h"
#include "zora/FarmIni.h"
#include "shell/Switch.h"

#include <cmath>

cGMStorage::cGMStorage(UI::cPanel* parent) : iGMTerrainObject(parent)
{
    pinToTerrain(parent);
    m_base = new cPictureHL(this);
    pinChild(m_base, true);
    setMainPicture(m_base);
    // The tablet is created first because the hands take it in their constructor.
    m_tablet = new cGMItemsTablet(this);
    m_hands = new cGMCharacterHands(this, m_tablet);
    pinChild(m_hands, true);
    pinChild(m_tablet, true);
    Shell::switchOn(this);
}

cGMStorage::~cGMStorage()
{
    Shell::switchOff(this);
    setMainPicture(nullptr);
    unpinFromTerrain();
}

void cGMStorage::loadUIni(iUIni* ini, const WString& section)
{
    (void)section;
    if (ini == nullptr)
        return;
    const WString common = u"COMMON";
    iGMTerrainObject::loadUIni(ini, common);
    m_base->loadUIni(ini, u"PIC_BASE");
    // The current placement is passed as the default, so a key absent from the file leaves it as
    // it was.
    m_hands->setPosition(FarmIni::getPair(ini, common, u"item_offset", m_hands->getPosition()));
    m_hands->setDeep(FarmIni::getFloat(ini, common, u"item_deep", m_hands->getDeep()));
    m_hands->setDirection(FarmIni::getPair(ini, common, u"item_direction", Vector2(0.0f, 1.0f)));
    m_tablet->setHome(FarmIni::getPair(ini, common, u"tablet_offset", m_tablet->getPosition()));
    m_tablet->setDeep(FarmIni::getFloat(ini, common, u"tablet_deep", m_tablet->getDeep()));
}

void cGMStorage::process()
{
    iGMTerrainObject::process();
    m_base->setHighLight(isHighlighted());
}

void cGMStorage::save(sSerializationRecord& record)
{
    record.data.writeValue(getPosition());
    m_hands->save(record.data);
}

void cGMStorage::load(sSerializationRecord& record)
{
    Vector2 position;
    // A short record or a NaN or infinite coordinate ends the load here, before the hands or the
    // position are touched.
    if (!record.data.readWhole(position) || !std::isfinite(position.x) || !std::isfinite(position.y))
        return;
    m_hands->load(record.data);
    setPosition(position);
}
