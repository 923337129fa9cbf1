#include "zora/HenHouse.h"

#include "core/Delegate.h"
#include "core/Convert.h"
#include "core/UIni.h"
#include "shell/PictureHL.h"
#include "world/LessonHost.h"
#include "world/ObjectManager.h"
#include "shell/ObjectTypes.h"
#include "world/TutorialEvent.h"
#include "zora/Animal.h"
#include "zora/DrinkingBowl.h"
#include "zora/FarmHost.h"
#include "zora/FarmIni.h"
#include "zora/TrayItem.h"
#include "shell/Switch.h"

#include <algorithm>
#include <cmath>

namespace
{
using TrayDelegate = MethodDelegate0<cGMHenHouse, void>;
}

cGMHenHouse::cGMHenHouse(UI::cPanel* parent) : iGMTerrainObject(parent)
{
    pinToTerrain(parent);
    m_body = new cPictureHL(this);
    m_nest = new cPictureHL(this);
    pinChild(m_body, true);
    pinChild(m_nest, true);
    setMainPicture(m_body);
    m_tray = new cGMTrayItem(this);
    pinChild(m_tray, true);
    m_bowl = new cGMDrinkingBowl(this, true);
    pinChild(m_bowl, true);
    addLinked(m_tray);
    addLinked(m_bowl);
    m_tray->getChangeEvent().add(new TrayDelegate(this, &cGMHenHouse::onTrayChanged));
    Shell::switchOn(this);
}

cGMHenHouse::~cGMHenHouse()
{
    Shell::switchOff(this);
    m_tray->getChangeEvent().remove(new TrayDelegate(this, &cGMHenHouse::onTrayChanged));
    for (iGMTerrainObject* part : {static_cast<iGMTerrainObject*>(m_tray), static_cast<iGMTerrainObject*>(m_bowl)}) {
        removeLinked(part);
        unpinChild(part, true);
        delete part;
    }
    m_tray = nullptr;
    m_bowl = nullptr;
    for (sSleepPlace& place : m_free)
        deletePlace(place);
    for (auto& [bird, place] : m_occupied)
        deletePlace(place);
    m_free.clear();
    m_occupied.clear();
    for (cPictureHL*& picture : {std::ref(m_nest), std::ref(m_body)}) {
        unpinChild(picture, true);
        delete picture;
        picture = nullptr;
    }
    setMainPicture(nullptr);
    unpinFromTerrain();
}

void cGMHenHouse::deletePlace(sSleepPlace& place)
{
    for (UI::cPicture*& picture : {std::ref(place.chicken), std::ref(place.poult)}) {
        if (picture == nullptr)
            continue;
        unpinChild(picture, true);
        delete picture;
        picture = nullptr;
    }
}

void cGMHenHouse::loadUIni(iUIni* ini, const WString& section)
{
    (void)section;
    if (ini == nullptr)
        return;
    iGMTerrainObject::loadUIni(ini, u"COMMON");
    m_body->loadUIni(ini, u"PICTURE_BASE");
    m_nest->loadUIni(ini, u"NEST");
    const WString trayTag = FarmIni::getText(ini, u"COMMON", u"tray_tag");
    const WString bowlTag = FarmIni::getText(ini, u"COMMON", u"bowl_tag");
    if (!trayTag.empty())
        m_tray->loadUIni(ini, trayTag);
    if (!bowlTag.empty())
        m_bowl->loadUIni(ini, bowlTag);
    // A whole egg takes at least one portion.
    m_egg_portion = std::max(1, FarmIni::getInt(ini, u"COMMON", u"egg_portion", m_egg_portion));
    m_sleep_point = FarmIni::getPair(ini, u"COMMON", u"sleep_point", m_sleep_point);

    // Places already handed to birds stay theirs; the free ones are rebuilt.
    for (sSleepPlace& place : m_free)
        deletePlace(place);
    m_free.clear();
    for (int n = 1;; ++n) {
        const WString number = Utils::toWString(n);
        const WString chickenSection = u"SLEEP_CHICKEN_" + number;
        const WString poultSection = u"SLEEP_POULT_" + number;
        if (!ini->hasSection(poultSection) || !ini->hasSection(chickenSection))
            break;
        sSleepPlace place;
        place.chicken = new UI::cPicture(this);
        place.chicken->loadUIni(ini, chickenSection);
        place.poult = new UI::cPicture(this);
        place.poult->loadUIni(ini, poultSection);
        for (UI::cPicture* picture : {place.chicken, place.poult}) {
            pinChild(picture, true);
            picture->hide();
        }
        m_free.push_back(place);
    }
    m_egg_count = std::clamp(m_egg_count, 0, m_egg_portion);
    setNestFrame();
}

void cGMHenHouse::setNestFrame()
{
    // Frames past the nest's sequence stay on its last one.
    const auto length = static_cast<int32_t>(m_nest->getAnimSequenceLength(0));
    if (length <= 0)
        return;
    const int32_t frame = std::clamp(m_egg_count + 1, 1, length);
    m_nest->setAnimSequenceFrame(static_cast<unsigned long>(frame), 0);
}

iGMTerrainObject* cGMHenHouse::getDrinkingBowl()
{
    return m_bowl;
}

void cGMHenHouse::assignSleepPlace(iGMTerrainObject* bird)
{
    if (bird == nullptr || m_free.empty() || hasSleepPlace(bird))
        return;
    m_occupied.emplace_back(bird, m_free.front());
    m_free.erase(m_free.begin());
}

bool cGMHenHouse::hasSleepPlace(const iGMTerrainObject* bird) const
{
    return std::any_of(m_occupied.begin(), m_occupied.end(), [bird](const auto& entry) { return entry.first == bird; });
}

cGMHenHouse::sSleepPlace cGMHenHouse::getSleepPlace(const iGMTerrainObject* bird) const
{
    for (const auto& [holder, place] : m_occupied)
        if (holder == bird)
            return place;
    return {};
}

void cGMHenHouse::transferSleepPlace(iGMTerrainObject* poult, iGMTerrainObject* chicken)
{
    if (poult == nullptr || chicken == nullptr || poult == chicken || hasSleepPlace(chicken))
        return;
    for (auto& entry : m_occupied)
        if (entry.first == poult) {
            entry.second.chicken->hide();
            entry.second.poult->hide();
            entry.first = chicken;
            return;
        }
}

void cGMHenHouse::putToSleep(iGMAnimal* bird)
{
    if (bird == nullptr)
        return;
    bird->hide();
    const sSleepPlace place = getSleepPlace(bird);
    if (place.chicken == nullptr)
        return;
    if (bird->getAnimalType() == ANIMAL_POULT)
        place.poult->show();
    else
        place.chicken->show();
}

void cGMHenHouse::wakeUp(iGMAnimal* bird)
{
    if (bird == nullptr)
        return;
    Vector2 point, sight;
    if (getNextAnimalPoint(point, sight))
        bird->setPosition(point);
    bird->show();
    const sSleepPlace place = getSleepPlace(bird);
    if (place.chicken != nullptr) {
        place.chicken->hide();
        place.poult->hide();
    }
}

bool cGMHenHouse::canLay() const
{
    return m_tray->canPut(1) && m_egg_count < m_egg_portion;
}

void cGMHenHouse::addEggPortion()
{
    if (!m_tray->canPut(1) || m_egg_count >= m_egg_portion)
        return;
    ++m_egg_count;
    if (m_egg_count >= m_egg_portion) {
        m_egg_count = m_egg_portion;
        onTrayChanged();
    }
    setNestFrame();
}

void cGMHenHouse::onTrayChanged()
{
    if (!m_tray->canPut(1) || m_egg_count < m_egg_portion)
        return;
    m_tray->put(1);
    m_egg_count = 0;
    iGMFarmHost::current().playSound(u"EGG_READY", getPosition());
}

void cGMHenHouse::sellAnimals()
{
    // Each sale frees the bird's place through the removal broadcast; a bird
    // the field would not sell gives its place back here, so the loop ends.
    const auto birds = m_occupied;
    cGMObjectManager* field = cGMObjectManager::getInstance();
    for (const auto& entry : birds) {
        if (field != nullptr)
            field->sellObject(entry.first);
        onObjectRemoved(entry.first);
    }
}

void cGMHenHouse::onObjectRemoved(iGMTerrainObject* object)
{
    for (auto it = m_occupied.begin(); it != m_occupied.end(); ++it)
        if (it->first == object) {
            it->second.chicken->hide();
            it->second.poult->hide();
            m_free.push_back(it->second);
            m_occupied.erase(it);
            return;
        }
}

void cGMHenHouse::process()
{
    iGMTerrainObject::process();
    const bool highlight = isHighlighted();
    m_body->setHighLight(highlight);
    m_nest->setHighLight(highlight);
    const float dt = getTickTimeGame();
    for (auto& [bird, place] : m_occupied) {
        place.chicken->rollAnimation(dt, 0);
        place.poult->rollAnimation(dt, 0);
    }
    // While eggs wait, the tutorial is asked for its hint: it shows it once,
    // when it is free to, even if it was busy when the first egg dropped.
    if (m_tray->getCount() > 0)
        iGMLessonHost::current().onEvent(EVENT_C_FIRST_EGGS, this);
}

void cGMHenHouse::save(sSerializationRecord& record)
{
    savePosition(record);
    record.data.writeValue(m_egg_count);
    m_tray->save(record);
    m_bowl->save(record);
}

void cGMHenHouse::load(sSerializationRecord& record)
{
    loadPosition(record);
    int32_t count = 0;
    if (record.data.readWhole(count))
        m_egg_count = std::clamp(count, 0, m_egg_portion);
    m_tray->load(record);
    m_bowl->load(record);
    setNestFrame();
}
