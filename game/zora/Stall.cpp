/*
 * Shelters animals at night around a shared feeder: each process() call refreshes the highlight
 * and the badge, then tries to call animals in. The load decides both what is drawn and who may
 * come, so every change to it ends in updateFill(), and canHost() wants it above zero.
 * callAnimals() only sends animals; a place is taken through takePlace() and given back through
 * releasePlace(). The places hold plain pointers the stall does not own, which is why
 * onObjectRemoved() has to clear them.
 */
#include "zora/Stall.h"

#include "world/LessonHost.h"
#include "core/Convert.h"
#include "core/UIni.h"
#include "shell/ConfigCheck.h"
#include "shell/GameLog.h"
#include "shell/PictureHL.h"
#include "world/Flashlight.h"
#include "world/ObjectManager.h"
#include "world/Overlay.h"
#include "world/Progress.h"
#include "world/TutorialEvent.h"
#include "zora/Animal.h"
#include "zora/FarmHost.h"
#include "zora/FarmIni.h"
#include "shell/Switch.h"

#include <algorithm>
#include <cmath>

cGMStall::cGMStall(UI::cPanel* parent) : iGMTerrainObject(parent)
{
    pinToTerrain(parent);
    m_base = new cPictureHL(this);
    m_feeder = new cPictureHL(this);
    m_fill = new cPictureHL(this);
    for (cPictureHL* picture : {m_base, m_feeder, m_fill})
        pinChild(picture, true);
    setMainPicture(m_base);
    // The light is optional: without its config m_light stays null, and the destructor tests for
    // that.
    if (Shell::findConfig(LIGHT_FILE) != nullptr) {
        m_light = new cGMFlashlight(this, LIGHT_FILE);
        // Lights keep their own depth, just over the night overlay: taken
        // from the stall they would shine over the interface and its windows.
        pinChild(m_light, false);
        m_light->show();
        m_light->activate();
    } else {
        GameLog::write(LOG_WARNING, u"cGMStall: " + WString(LIGHT_FILE) + u" is not loaded; the stall has no light");
    }
    m_progress = new cGMProgress(this);
    pinChild(m_progress, true);
    m_fill->hide();
    Shell::switchOn(this);
}

cGMStall::~cGMStall()
{
    Shell::switchOff(this);
    unpinChild(m_progress, true);
    delete m_progress;
    m_progress = nullptr;
    if (m_light != nullptr) {
        unpinChild(m_light, true);
        delete m_light;
        m_light = nullptr;
    }
    // The references make the loop reset the members themselves and not copies of them.
    for (cPictureHL*& picture : {std::ref(m_fill), std::ref(m_feeder), std::ref(m_base)}) {
        unpinChild(picture, true);
        delete picture;
        picture = nullptr;
    }
    setMainPicture(nullptr);
    unpinFromTerrain();
}

void cGMStall::loadUIni(iUIni* ini, const WString& section)
{
    (void)section;
    if (ini == nullptr)
        return;
    iGMTerrainObject::loadUIni(ini, u"COMMON");
    m_base->loadUIni(ini, u"PIC_BASE");
    m_feeder->loadUIni(ini, u"FEEDER");
    m_fill->loadUIni(ini, u"PROGRESS");
    // Keys count from 1 while places count from 0, so m_places[0] reads animal_pos_1. The current
    // offset serves as the default.
    for (int32_t i = 0; i < PLACES; ++i)
        m_places[static_cast<size_t>(i)] = FarmIni::getPair(ini, u"COMMON", u"animal_pos_" + Utils::toWString(i + 1),
                                                            m_places[static_cast<size_t>(i)]);
    // Negative settings are raised to 0 before the cast, which would otherwise turn -1 into a huge
    // unsigned portion.
    m_load_portion =
        static_cast<uint32_t>(std::max(0, FarmIni::getInt(ini, u"COMMON", u"load_portion", int32_t(m_load_portion))));
    // The fill frame divides by the capacity.
    m_capacity = static_cast<uint32_t>(std::max(1, FarmIni::getInt(ini, u"COMMON", u"capacity", int32_t(m_capacity))));
    m_progress->setEndOffset(FarmIni::getPair(ini, u"COMMON", u"progress_fill_offset", Vector2(0.0f, 0.0f)));
    m_progress->setState(PROGRESS_LOOK);
    m_progress->setMaxValue(static_cast<float>(m_capacity));
    // A load set earlier can exceed a smaller capacity just read, so it is cut before the fill is
    // drawn.
    m_load = std::min(m_load, m_capacity);
    updateFill();
}

void cGMStall::setLoad(uint32_t load)
{
    m_load = std::min(load, m_capacity);
    updateFill();
}

void cGMStall::updateFill()
{
    if (m_load == 0) {
        m_fill->hide();
    } else {
        const auto length = static_cast<uint32_t>(m_fill->getAnimSequenceLength(0));
        if (length > 0) {
            // Frames run from 1 to length, and the last one is kept for a full feeder. With 9
            // frames and a capacity of 16, a load of 8 gives 1 + 8 * 8 / 16 = 5, a load of 15
            // gives 8 and a load of 16 gives 9. The product is taken in 64 bits so that large
            // loads cannot overflow it.
            const uint32_t frame = m_load >= m_capacity
                                       ? length
                                       : 1 + static_cast<uint32_t>(static_cast<uint64_t>(length - 1) * m_load / m_capacity);
            m_fill->setAnimSequenceFrame(frame, 0);
        }
        m_fill->show();
    }
    m_progress->setValue(static_cast<float>(m_load));
}

Vector2 cGMStall::getAnimalPos(const iGMTerrainObject* animal) const
{
    for (size_t i = 0; i < m_occupants.size(); ++i)
        if (animal != nullptr && m_occupants[i] == animal)
            return getPosition() + m_places[i];
    return Vector2(0.0f, 0.0f);
}

bool cGMStall::hasFreePlace() const
{
    return std::find(m_occupants.begin(), m_occupants.end(), nullptr) != m_occupants.end();
}

bool cGMStall::canHost() const
{
    const cGMOverlay* overlay = cGMOverlay::getInstance();
    return overlay != nullptr && overlay->isNight() && m_load > 0 && hasFreePlace();
}

bool cGMStall::holdsPlace(const iGMTerrainObject* animal) const
{
    // Free places are null entries, so a null animal must be turned away or it would match an
    // empty place.
    return animal != nullptr && std::find(m_occupants.begin(), m_occupants.end(), animal) != m_occupants.end();
}

bool cGMStall::takePlace(iGMTerrainObject* animal)
{
    if (animal == nullptr)
        return false;
    // Tested first, so an animal that asks twice cannot fill both places.
    if (holdsPlace(animal))
        return true;
    for (iGMTerrainObject*& occupant : m_occupants)
        if (occupant == nullptr) {
            occupant = animal;
            return true;
        }
    return false;
}

void cGMStall::releasePlace(const iGMTerrainObject* animal)
{
    for (iGMTerrainObject*& occupant : m_occupants)
        if (animal != nullptr && occupant == animal)
            occupant = nullptr;
}

iGMTerrainObject* cGMStall::getOccupant(int32_t place) const
{
    return place >= 0 && place < PLACES ? m_occupants[static_cast<size_t>(place)] : nullptr;
}

const Vector2& cGMStall::getPlaceOffset(int32_t place) const
{
    // Static because the method returns a reference, which must outlive the call.
    static const Vector2 none(0.0f, 0.0f);
    return place >= 0 && place < PLACES ? m_places[static_cast<size_t>(place)] : none;
}

// Any removed object may be passed: the pointer is only compared, and one that holds no place
// changes nothing.
void cGMStall::onObjectRemoved(iGMTerrainObject* object)
{
    releasePlace(object);
}

void cGMStall::callAnimals()
{
    // Sent on every call, before the hosting test, so by day and with an empty feeder too.
    iGMLessonHost::current().onEvent(EVENT_C_FILL_NIGHT_STALL, this);
    if (!canHost())
        return;
    cGMObjectManager* field = cGMObjectManager::getInstance();
    if (field == nullptr)
        return;
    // A copy: an animal sent in may change the list.
    const std::vector<iGMTerrainObject*> animals = field->getAnimals();
    int32_t called = 0;
    for (iGMTerrainObject* object : animals) {
        // Counts animals sent, not places filled, and canHost() is not asked again inside the
        // loop. With one place free two animals may still be sent, and takePlace() decides which
        // of them gets it.
        if (called >= PLACES)
            break;
        auto* animal = dynamic_cast<iGMAnimal*>(object);
        if (animal == nullptr || !animal->canEnterStall())
            continue;
        animal->enterStall(this);
        ++called;
    }
}

void cGMStall::process()
{
    iGMTerrainObject::process();
    const bool highlight = isHighlighted();
    m_fill->setHighLight(highlight);
    m_feeder->setHighLight(highlight);
    m_progress->update(highlight);
    callAnimals();
}

void cGMStall::save(sSerializationRecord& record)
{
    savePosition(record);
    record.data.writeValue(m_load);
}

void cGMStall::load(sSerializationRecord& record)
{
    loadPosition(record);
    uint32_t load = 0;
    // Relies on the capacity from loadUIni(), so the config has to be read before the record. With
    // a capacity of 16 a saved load of 20 becomes 16; a record without a load keeps the current
    // one.
    if (record.data.readWhole(load))
        m_load = std::min(load, m_capacity);
    updateFill();
}
