/*
 * Runs a bell that calls waiting goats, sheep and peacocks to places around it and wakes sleeping
 * slaves. ring starts the swing and calls everyone at once, while process plays the swing to its
 * end. Whether the bell rests is read from the animation position alone, so a ring during a swing
 * is ignored. Each place is either in m_free or in m_taken under the actor holding it, and
 * takePlace and releasePlace move it between the two.
 */
#include "zora/Bell.h"

#include "core/UIni.h"
#include "shell/PictureHL.h"
#include "world/ObjectManager.h"
#include "zora/Animal.h"
#include "zora/FarmHost.h"
#include "zora/FarmIni.h"
#include "zora/Slave.h"
#include "shell/Switch.h"

#include <algorithm>
#include <cmath>
#include <functional>

cGMBell::cGMBell(UI::cPanel* parent) : iGMTerrainObject(parent)
{
    pinToTerrain(parent);
    m_base = new cPictureHL(this);
    m_bell = new cPictureHL(this);
    pinChild(m_base, true);
    pinChild(m_bell, true);
    setMainPicture(m_base);
    Shell::switchOn(this);
}

cGMBell::~cGMBell()
{
    Shell::switchOff(this);
    // The references let the loop set the members themselves to null, not copies of them.
    for (cPictureHL*& picture : {std::ref(m_bell), std::ref(m_base)}) {
        unpinChild(picture, true);
        delete picture;
        picture = nullptr;
    }
    // The main picture was m_base, which has just been deleted, so the base class must drop its
    // pointer.
    setMainPicture(nullptr);
    unpinFromTerrain();
}

void cGMBell::loadUIni(iUIni* ini, const WString& section)
{
    (void)section;
    if (ini == nullptr)
        return;
    iGMTerrainObject::loadUIni(ini, u"COMMON");
    m_base->loadUIni(ini, u"PIC_BASE");
    m_bell->loadUIni(ini, u"BELL");
    // The end of the animation counts as rest; left at the start, the bell would swing as soon as
    // it was loaded.
    m_bell->setAnimPosition(m_bell->getAnimLength(0), 0);
    // Places already held stay with their actors.
    m_free.clear();
    for (const Vector2& point : FarmIni::getPointList(ini, u"COMMON", u"points")) {
        // Held points are matched by exact value and kept out of m_free, or a reload could give
        // the same place to two actors.
        const bool held = std::any_of(m_taken.begin(), m_taken.end(),
                                      [&point](const auto& entry) { return entry.second == point; });
        if (!held)
            m_free.insert(point);
    }
}

bool cGMBell::isResting()
{
    return m_bell->getAnimPosition(0) >= m_bell->getAnimLength(0);
}

void cGMBell::ring()
{
    if (!isResting())
        return;
    iGMFarmHost::current().playSound(u"CLICK_BELL", getPosition());
    // Going back to the start makes isResting false, which is what lets process play the swing.
    m_bell->setAnimPosition(0.0f, 0);
    callAll();
}

void cGMBell::callAll()
{
    cGMObjectManager* field = cGMObjectManager::getInstance();
    if (field == nullptr)
        return;
    const Vector2 origin = getPosition();
    std::vector<iGMTerrainObject*> animals = field->getAnimals();
    // Squared distance is enough for sorting and needs no root: offsets (3, 4) and (0, 6) compare
    // as 25 and 36.
    const auto distance = [&origin](const iGMTerrainObject* object) {
        const Vector2 d = object->getPosition() - origin;
        return d.x * d.x + d.y * d.y;
    };
    // Nearest first; equal distances in a fixed order.
    std::stable_sort(animals.begin(), animals.end(), [&distance](iGMTerrainObject* a, iGMTerrainObject* b) {
        const float da = distance(a), db = distance(b);
        // std::less is used because a plain < on pointers to unrelated objects has no guaranteed
        // order.
        return da < db || (da == db && std::less<iGMTerrainObject*>()(a, b));
    });
    for (iGMTerrainObject* object : animals) {
        auto* animal = dynamic_cast<iGMAnimal*>(object);
        if (animal == nullptr)
            continue;
        const int32_t type = animal->getAnimalType();
        if (type != ANIMAL_GOAT && type != ANIMAL_SHEEP && type != ANIMAL_PEACOCK)
            continue;
        // This only asks whether a place is free and reserves none, so a called animal can still
        // find them all gone; takePlace tests again.
        if (!canTakePlace(animal) || !animal->isWaitingForCollect())
            continue;
        // Set before the task is finished, so that the bell is already known when the animal
        // decides what to do next.
        animal->setBellTarget(this);
        // Its next decision answers the bell.
        animal->finishTask();
    }
    // A copy: a working animal that wakes may change the field.
    const std::vector<iGMTerrainObject*> objects = field->getObjects();
    for (iGMTerrainObject* object : objects) {
        if (object->getKind() != OBJECT_KIND_SLAVE)
            continue;
        auto* slave = dynamic_cast<iGMSlave*>(object);
        if (slave != nullptr && slave->isSleeping())
            slave->wakeUp();
    }
}

bool cGMBell::holdsPlace(const iGMTerrainObject* actor) const
{
    return m_taken.find(actor) != m_taken.end();
}

bool cGMBell::canTakePlace(const iGMTerrainObject* actor) const
{
    return actor != nullptr && !m_free.empty() && !holdsPlace(actor);
}

// Hands out the first point in m_free's own order, not the nearest. Returns false for a null
// actor, one that already holds a place, or when none is free.
bool cGMBell::takePlace(iGMTerrainObject* actor)
{
    if (!canTakePlace(actor))
        return false;
    // The point is copied into m_taken before it is erased, since erasing invalidates the iterator
    // it is read through.
    m_taken.emplace(actor, *m_free.begin());
    m_free.erase(m_free.begin());
    return true;
}

void cGMBell::releasePlace(const iGMTerrainObject* actor)
{
    const auto it = m_taken.find(actor);
    if (it == m_taken.end())
        return;
    m_free.insert(it->second);
    m_taken.erase(it);
}

// Points are stored relative to the bell: with the bell at (500, 300), point (40, -10) gives (540,
// 290). An actor without a place gets the bell's own position.
Vector2 cGMBell::getPlacePos(const iGMTerrainObject* actor) const
{
    const auto it = m_taken.find(actor);
    return it != m_taken.end() ? getPosition() + it->second : getPosition();
}

// Without this the place would stay held under the pointer of an object that has left. Objects
// that hold no place pass through without effect.
void cGMBell::onObjectRemoved(iGMTerrainObject* object)
{
    releasePlace(object);
}

void cGMBell::process()
{
    iGMTerrainObject::process();
    m_bell->setHighLight(isHighlighted());
    if (!isResting()) {
        m_bell->rollAnimation(getTickTimeGame(), 0);
        // A step past the end is set back to it exactly: with a length of 30, a position of 30.5
        // becomes 30.
        if (m_bell->getAnimPosition(0) >= m_bell->getAnimLength(0))
            m_bell->setAnimPosition(m_bell->getAnimLength(0), 0);
    }
}

// Only the position is kept; held places and a swing in progress are not written.
void cGMBell::save(sSerializationRecord& record)
{
    savePosition(record);
}

void cGMBell::load(sSerializationRecord& record)
{
    loadPosition(record);
}
