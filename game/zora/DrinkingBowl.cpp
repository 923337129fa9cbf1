/*
 * Keeps a bowl's water count and makes the pictures and progress badge follow it. Pouring,
 * setting, drinking, loading settings and restoring a record change the count and then pass
 * through refresh(), which clamps it, picks the offset frame and moves the water picture; empty()
 * updates the display itself. Settings must be loaded before a record, since the capacity read
 * there bounds the restored water. The hen-house flag decides who pins the bowl, whether it can be
 * sold and which event a dry bowl sends.
 */
#include "zora/DrinkingBowl.h"

#include "world/LessonHost.h"
#include "core/Convert.h"
#include "core/Math.h"
#include "shell/GIPicture.h"
#include "core/UIni.h"
#include "shell/PictureHL.h"
#include "shell/ObjectTypes.h"
#include "world/Progress.h"
#include "world/SellIcon.h"
#include "world/TutorialEvent.h"
#include "zora/FarmIni.h"
#include "shell/Switch.h"
#include "world/FieldHost.h"

#include <algorithm>
#include <cmath>

cGMDrinkingBowl::cGMDrinkingBowl(UI::cPanel* parent, bool inHenHouse)
    : iGMTerrainObject(parent), m_in_hen_house(inHenHouse)
{
    if (!inHenHouse)
        pinToTerrain(parent);
    m_base = new cPictureHL(this);
    m_water_picture = new cPictureHL(this);
    m_progress = new cGMProgress(this);
    pinChild(m_base, true);
    pinChild(m_water_picture, true);
    pinChild(m_progress, true);
    setMainPicture(m_base);
    m_progress->setState(ITEM_WATER);
    Shell::switchOn(this);
}

cGMDrinkingBowl::~cGMDrinkingBowl()
{
    Shell::switchOff(this);
    clearDecorations();
    unpinChild(m_progress, true);
    delete m_progress;
    m_progress = nullptr;
    // The references let the loop null the members themselves, not copies of the pointers.
    for (cPictureHL*& picture : {std::ref(m_water_picture), std::ref(m_base)}) {
        unpinChild(picture, true);
        delete picture;
        picture = nullptr;
    }
    setMainPicture(nullptr);
    if (!m_in_hen_house)
        unpinFromTerrain();
}

void cGMDrinkingBowl::clearDecorations()
{
    for (cGIPicture* picture : m_decorations) {
        unpinChild(picture, true);
        delete picture;
    }
    m_decorations.clear();
}

void cGMDrinkingBowl::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    const WString s = section.empty() ? WString(SECTION) : section;
    const WString water = s + u"_WATER";
    iGMTerrainObject::loadUIni(ini, s);
    m_base->loadUIni(ini, s);
    // A bowl always holds at least one portion: the fill level divides by it.
    m_capacity = std::max(1, FarmIni::getInt(ini, s, u"portion_quantity", m_capacity));
    m_per_bucket = std::max(0, FarmIni::getInt(ini, s, u"portion_in_bucket", m_per_bucket));
    m_water_picture->loadUIni(ini, water);
    if (m_in_hen_house)
        setCostList({0});
    m_offsets = FarmIni::getPointList(ini, water, u"offsets");

    // Dropping the old decorations first lets settings be loaded again without doubling them.
    clearDecorations();
    // Numbering must run without gaps: with sections 1, 2 and 4, the fourth is not loaded.
    for (int n = 1;; ++n) {
        const WString name = u"BOWL_PICTURE_" + Utils::toWString(n);
        if (!ini->hasSection(name))
            break;
        auto* picture = new cGIPicture(this);
        picture->loadUIni(ini, name);
        pinChild(picture, true);
        picture->setProgress(Math::random());
        m_decorations.push_back(picture);
    }

    // Must be taken before fill(0) below moves the picture, because every offset is added to this
    // loaded position.
    m_water_base = m_water_picture->getPosition();
    m_progress->setEndOffset(FarmIni::getPair(ini, s, u"progress_offset", Vector2(0.0f, 0.0f)));
    m_progress->setState(ITEM_WATER);
    m_progress->setMaxValue(static_cast<float>(m_capacity));
    // Only the lower bound is applied here; fill(0) cuts any excess to the capacity.
    m_water = std::max(0, FarmIni::getInt(ini, s, u"start_portion", m_water));
    fill(0);
}

void cGMDrinkingBowl::refresh()
{
    const auto n = static_cast<int32_t>(m_offsets.size());
    if (m_water >= m_capacity) {
        m_water = m_capacity;
        m_frame = std::max(0, n - 1);
        m_water_picture->show();
    } else if (m_water <= 0) {
        m_water = 0;
        m_water_picture->hide();
        m_frame = 0;
    } else {
        // Spreads the levels over the offsets: with 5 offsets and capacity 10, water 3 gives 4 /
        // 10 * 3 = 1.2, so frame 1. With no offsets the factor is negative, and the clamp below
        // holds the frame at 0.
        const float level = static_cast<float>(n - 1) / static_cast<float>(m_capacity) * static_cast<float>(m_water);
        m_frame = std::clamp(static_cast<int32_t>(Math::round(level)), 0, std::max(0, n - 1));
        m_water_picture->show();
    }
    // Without offsets the water stays where its picture was loaded.
    if (m_frame < n)
        m_water_picture->setPosition(m_water_base + m_offsets[static_cast<size_t>(m_frame)]);
    m_progress->setValue(static_cast<float>(m_water));
}

void cGMDrinkingBowl::fill(int32_t buckets)
{
    if (buckets > 0) {
        // The product is taken in 64 bits so that a large bucket count cannot overflow before the
        // cap. With capacity 10, water 8 and 5 per bucket, one bucket gives 13, stored as 10.
        const int64_t added = static_cast<int64_t>(buckets) * m_per_bucket;
        m_water = static_cast<int32_t>(std::min<int64_t>(m_capacity, m_water + added));
    }
    refresh();
}

void cGMDrinkingBowl::setWater(int32_t amount)
{
    m_water = std::max(0, amount);
    fill(0);
}

bool cGMDrinkingBowl::drink(int32_t portion)
{
    // A negative portion counts as zero, so drinking cannot add water.
    portion = std::max(0, portion);
    if (m_water - portion < 0)
        return false;
    // The first lessons never run the animals dry.
    if (!iGMLessonHost::current().isActive())
        m_water -= portion;
    if (m_water == 0) {
        // A hen-house bowl reports its owner, a field bowl reports itself.
        if (m_in_hen_house)
            iGMLessonHost::current().onEvent(EVENT_C_NO_CHICKEN_WATER, getOwner());
        else
            iGMLessonHost::current().onEvent(EVENT_C_NO_ANIMALS_WATER, this);
    }
    refresh();
    return true;
}

void cGMDrinkingBowl::empty()
{
    m_water = 0;
    m_frame = 0;
    m_water_picture->hide();
    m_progress->setValue(0.0f);
    iGMLessonHost::current().onEvent(EVENT_C_NO_ANIMALS_WATER, this);
}

void cGMDrinkingBowl::process()
{
    iGMTerrainObject::process();
    const bool highlight = isHighlighted();
    m_base->setHighLight(highlight);
    m_water_picture->setHighLight(highlight);
    m_water_picture->rollAnimation(getTickTimeGame(), 0);
    m_progress->update(highlight);
    if (cGMSellIcon* badge = getSellIcon())
        badge->setNoSale(m_in_hen_house ||
                         iGMFieldHost::current().getObject(OBJECT_TYPE_DRINKING_BOWL, 2) == nullptr);
}

void cGMDrinkingBowl::save(sSerializationRecord& record)
{
    savePosition(record);
    record.data.writeValue(m_water);
}

void cGMDrinkingBowl::load(sSerializationRecord& record)
{
    loadPosition(record);
    // If the read fails, the present amount stays and is simply redrawn.
    int32_t water = m_water;
    if (record.data.readWhole(water))
        m_water = std::clamp(water, 0, m_capacity);
    fill(0);
}
