#include "world/ObjectManager.h"

#include "shell/ScreenBox.h"

#include "world/LessonHost.h"
#include "core/Convert.h"
#include "core/Math.h"
#include "core/Point2.h"
#include "core/Timer.h"
#include "render/Graphics.h"
#include "core/UIni.h"
#include "shell/ConfigCheck.h"
#include "shell/Cursor.h"
#include "shell/GameLog.h"
#include "shell/SoundPlayer.h"
#include "shell/TypeNames.h"
#include "shell/UserData.h"
#include "world/Actor.h"
#include "world/Net.h"
#include "world/ObjectHost.h"
#include "world/ProgressHost.h"
#include "world/PathFinder.h"
#include "world/ShopPort.h"
#include "world/SoilNet.h"
#include "world/Terrain.h"
#include "world/TerrainObject.h"
#include "world/TutorialStep.h"
#include "world/Feeder.h"
#include "world/FieldQueries.h"
#include "world/ItemSource.h"
#include "world/NeedBubble.h"
#include "ui/Picture.h"
#include "world/WorkOrders.h"
#include "shell/Switch.h"
#include "world/Effects.h"

#include <algorithm>
#include <cstdlib>
#include <list>
#include <utility>

bool cGMObjectManager::ms_dog_house_flag = false;

namespace
{
// The interaction mode when no level loop runs.
constexpr int32_t MODE_NO_LEVEL = 3;
// A point that lies off every net (hides the soil highlight).
const Vector2 OFF_THE_NET(-1.0e6f, -1.0e6f);

void playSound(const char16_t* name)
{
    if (cSoundPlayer* player = cSoundPlayer::getInstance())
        player->play(name);
}

void completeTutorialStep(eTutorialStep step)
{
    iGMLessonHost::current().completeStep(step);
}

void rewindTutorialStep(eTutorialStep step)
{
    iGMLessonHost::current().rewindStep(step);
}

bool isPlaceAllowed(const Vector2& position)
{
    return iGMLessonHost::current().isPlaceAllowed(position);
}

bool isSoil(const iGMTerrainObject* object)
{
    return object->getKind() == OBJECT_KIND_SOIL;
}

// The object type a last object of an essential kind needs a second of
// before it may be sold; NONE for kinds that sell freely.
int32_t essentialType(int32_t kind)
{
    switch (kind) {
    case OBJECT_KIND_STOREHOUSE:
        return OBJECT_TYPE_STOREHOUSE;
    case OBJECT_KIND_CRATES:
        return OBJECT_TYPE_CRATES;
    case OBJECT_KIND_BUCKETS:
        return OBJECT_TYPE_BUCKETS;
    case OBJECT_KIND_DRINKING_BOWL:
        return OBJECT_TYPE_DRINKING_BOWL;
    case OBJECT_KIND_WOOD:
        return OBJECT_TYPE_WOOD;
    case OBJECT_KIND_WELL:
        return OBJECT_TYPE_WELL;
    default:
        return OBJECT_TYPE_NONE;
    }
}

// What a click must still reach, so that no bed is dug where it or its
// tree would stand in front of it: the small click spots (a building's
// inputs and trays, the piles, bowls, bags and the like). The storehouse
// and the storage have no drop spot of their own: every delivery (and
// every swap of loads with the storage) is a click on the building, so all
// of it counts. The other buildings are large enough to be clicked beside
// a tree, and what walks steps out from behind one.
bool mustStayReachable(int32_t kind)
{
    return isSmallClickSpot(kind) || kind == OBJECT_KIND_STOREHOUSE || kind == OBJECT_KIND_STORAGE;
}

// The crown of the tallest crop a bed can carry, read from the crops'
// files: its click area and where the plant stands from its bed's centre
// (its "position"). A bed dug where nothing grows yet may carry any crop
// later, and a tree grown on it would hide what stands behind it.
bool tallestCrown(Poly& crown, Vector2& offset)
{
    bool found = false;
    float top = 0.0f;
    for (int32_t type = 0; type < OBJECT_TYPE_NONE; ++type) {
        if (cGMObjectCreator::kindOf(type) != OBJECT_KIND_PLANT)
            continue;
        iUIni* crop = Shell::findConfig(cGMObjectCreator::iniPath(type));
        if (crop == nullptr)
            continue;
        std::list<WString> sections;
        crop->getSections(sections);
        for (const WString& section : sections) {
            Poly area;
            iGMTerrainObject::loadPoly(crop, section, u"click_area", area);
            if (area.getPointCount() < 3)
                continue;
            Poly position;
            iGMTerrainObject::loadPoly(crop, section, u"position", position);
            const Vector2 at = position.getPointCount() > 0 ? position.getPoint(0) : Vector2(0.0f, 0.0f);
            const float areaTop = at.y + area.getBoundingRect().leftTop.y;
            if (!found || areaTop < top) {
                found = true;
                top = areaTop;
                crown = area;
                offset = at;
            }
        }
    }
    return found;
}

// A grown plant; a plant without a growth state counts as grown.
bool isGrown(const iGMTerrainObject* plant)
{
    const auto* growth = dynamic_cast<const iGMPlantGrowth*>(plant);
    return growth == nullptr || growth->getState() == iGMPlantGrowth::STATE_RIPE;
}

bool bowlHasWater(const iGMTerrainObject* bowl)
{
    const auto* water = dynamic_cast<const iGMWaterHolder*>(bowl);
    return water != nullptr && water->hasWater();
}

bool soilContains(iGMTerrainObject* soil, const Vector2& point)
{
    if (auto* bed = dynamic_cast<iGMSoilBed*>(soil))
        return bed->containsPoint(point);
    Poly area;
    return soil->getClickPoly(area) && Math::pointInPolygon(point, area);
}

bool soilHasLifeCycles(const iGMTerrainObject* soil)
{
    const auto* bed = dynamic_cast<const iGMSoilBed*>(soil);
    return bed == nullptr || bed->hasLifeCycles();
}
} // namespace

// ------------------------------------------------------------------ life

cGMObjectManager::cGMObjectManager(cComponent* parent) : cComponent(parent)
{
    cGMObjectCreator::install(this);
    Shell::switchOn(this);
}

cGMObjectManager::~cGMObjectManager()
{
    Shell::switchOff(this);
    cGMObjectCreator::uninstall();
    m_bowls.clear();
    m_animals.clear();
    m_soils.clear();
    m_grass.clear();
    m_plants.clear();
    m_hovered = nullptr;
    m_moved = nullptr;

    // Tasks reach into other objects when they end (a lead task into its
    // worker, a bell task into its bell), and orders release the animals
    // they hold: every order and every task ends while the whole field still
    // lives, then the objects go.
    if (iGMWorkOrders* waypoints = iGMWorkOrders::getInstance())
        waypoints->clearAll();
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (auto* actor = dynamic_cast<iGMActor*>(m_objects[i]))
            actor->finishTask();
    for (iGMTerrainObject* object : m_rejected)
        if (auto* actor = dynamic_cast<iGMActor*>(object))
            actor->finishTask();
    if (auto* actor = dynamic_cast<iGMActor*>(m_carried))
        actor->finishTask();
    for (size_t i = 0; i < m_objects.size(); ++i)
        m_objects[i]->endOwnedTasks();
    if (m_carried != nullptr)
        m_carried->endOwnedTasks();

    // The level's timer may be gone already (the loop's own member): a
    // purchase not put down is simply dropped.
    delete m_carried;
    m_carried = nullptr;
    ms_dog_house_flag = false;
    std::vector<iGMTerrainObject*> objects;
    objects.swap(m_objects);
    for (iGMTerrainObject* object : objects)
        delete object;
    for (iGMTerrainObject* object : m_rejected)
        delete object;
    m_rejected.clear();
    m_character = nullptr;
    m_helper = nullptr;
}

// ------------------------------------------------------------------ helpers

cGMNet* cGMObjectManager::net()
{
    cGMTerrain* terrain = cGMTerrain::getInstance();
    return terrain != nullptr ? terrain->getNet() : nullptr;
}

cGMSoilNet* cGMObjectManager::soilNet()
{
    cGMTerrain* terrain = cGMTerrain::getInstance();
    return terrain != nullptr ? terrain->getSoilNet() : nullptr;
}

iGMPathFinder* cGMObjectManager::pathFinder()
{
    cGMTerrain* terrain = cGMTerrain::getInstance();
    return terrain != nullptr ? terrain->getPathFinder() : nullptr;
}

int32_t cGMObjectManager::interactionMode() const
{
    const int32_t mode = iGMObjectHost::current().getInteractionMode();
    return mode == iGMObjectHost::NO_LEVEL ? MODE_NO_LEVEL : mode;
}

void cGMObjectManager::pauseTime(bool paused)
{
    if (iTimer* timer = getTimer())
        timer->setPaused(paused);
}

bool cGMObjectManager::farmerCanCreateSoil()
{
    const iGMWorkOrders* waypoints = iGMWorkOrders::getInstance();
    return waypoints != nullptr && waypoints->characterCanCreateSoil();
}

bool cGMObjectManager::contains(const iGMTerrainObject* object) const
{
    return object != nullptr && std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

void cGMObjectManager::eraseFrom(std::vector<iGMTerrainObject*>& list, const iGMTerrainObject* object)
{
    list.erase(std::remove(list.begin(), list.end(), object), list.end());
}

bool cGMObjectManager::snap(iGMTerrainObject* object, bool marks)
{
    cGMNet* placementNet = net();
    if (placementNet == nullptr)
        return false;
    const bool wasOn = placementNet->areMarksOn();
    if (!marks)
        placementNet->setMarksOn(false);
    Vector2 first;
    const bool fits =
        placementNet->canPlace(object->getPosition() + object->getFirstCellOffset(), object->getCellsAmount(), &first);
    placementNet->setMarksOn(wasOn);
    if (fits)
        object->setPosition(first - object->getFirstCellOffset());
    return fits;
}

void cGMObjectManager::putOnSoilCell(iGMTerrainObject* object)
{
    cGMSoilNet* soil = soilNet();
    if (soil == nullptr)
        return;
    if (const cGMCell* cell = soil->getCell(object->getPosition()))
        object->setPosition(cell->getPosition());
}

iGMTerrainObject* cGMObjectManager::getPlantOf(const iGMTerrainObject* soil)
{
    if (soil == nullptr)
        return nullptr;
    for (int32_t i = 0; i < soil->getLinkedCount(); ++i) {
        iGMTerrainObject* linked = soil->getLinked(i);
        if (linked != nullptr && linked->getKind() == OBJECT_KIND_PLANT)
            return linked;
    }
    return nullptr;
}

int32_t cGMObjectManager::getPlantItemType(const iGMTerrainObject* plant)
{
    const auto* source = dynamic_cast<const iGMItemSource*>(plant);
    return source != nullptr ? source->getItemType() : ITEM_NONE;
}

// ------------------------------------------------------------------ frame

void cGMObjectManager::process()
{
    cGMTerrain* terrain = cGMTerrain::getInstance();
    const Vector2 cursor = terrain != nullptr ? terrain->screenToTerrain(getCursorPos()) : getCursorPos();
    cGMSoilNet* soil = soilNet();
    const bool farmerDigs = farmerCanCreateSoil();

    if (soil != nullptr && farmerDigs) {
        if (m_hovered == nullptr && m_moved == nullptr && m_carried == nullptr &&
            interactionMode() == iGMObjectHost::MODE_NORMAL)
            soil->showCellAt(cursor);
        else
            soil->showCellAt(OFF_THE_NET);
    }

    // Marks go on before the footprint tests of this frame.
    const bool marks = (m_moved != nullptr && !isSoil(m_moved)) || m_carried != nullptr;
    cGMNet* placementNet = net();
    if (placementNet != nullptr)
        placementNet->setMarksOn(marks);

    if (m_moved != nullptr)
        followCursor(m_moved, cursor);
    if (m_carried != nullptr)
        followCursor(m_carried, cursor);

    const bool bedMoved = m_moved != nullptr && isSoil(m_moved);
    if (!marks) {
        if (placementNet != nullptr)
            placementNet->hideMarks();
        if (soil != nullptr && !farmerDigs && !bedMoved)
            soil->showCellAt(OFF_THE_NET);
    }
    // A bed may not cover a building's input: where it would, its footprint
    // shows red, as any place taken does, in place of the soil's highlight.
    const bool digging = farmerDigs && m_hovered == nullptr && m_moved == nullptr && m_carried == nullptr &&
                         interactionMode() == iGMObjectHost::MODE_NORMAL;
    if ((digging || bedMoved) && showBedRefused(bedMoved ? m_moved->getPosition() : cursor) && soil != nullptr)
        soil->getHighlight()->hide();

    if (interactionMode() == iGMObjectHost::MODE_MOVE && m_hovered != nullptr) {
        if (iGraphics* graphics = iGraphics::getInstance()) {
            Point2 cell(-1, -1);
            const cGMCell* found = nullptr;
            if (isSoil(m_hovered))
                found = soil != nullptr ? soil->getCell(m_hovered->getPosition()) : nullptr;
            else if (placementNet != nullptr)
                found = placementNet->getCell(m_hovered->getPosition());
            if (found != nullptr)
                cell = Point2(found->getColumn(), found->getRow());
            graphics->addDebugInfo(u"----------------------------------\n");
            graphics->addDebugInfo(u"Fly object cell pos: " + Utils::toWString(cell));
            graphics->addDebugInfo(u"\n----------------------------------\n");
        }
    }
    cComponent::process();
}

void cGMObjectManager::followCursor(iGMTerrainObject* object, const Vector2& terrainCursor)
{
    if (object == m_moved && isSoil(object)) {
        cGMSoilNet* soil = soilNet();
        const cGMCell* cell = soil != nullptr ? soil->getCell(terrainCursor) : nullptr;
        object->setPosition(cell != nullptr ? cell->getPosition() : terrainCursor);
        return;
    }
    object->setPosition(terrainCursor);
    snap(object, true);
    // A place the lesson will not take shows as one that is taken: a click
    // there puts nothing down.
    if (!isPlaceAllowed(object->getPosition()))
        if (cGMNet* placementNet = net())
            placementNet->refuseMarks();
}

void cGMObjectManager::aimAt(const Vector2& terrainPoint)
{
    showHovered(pick(terrainPoint, false, false));
    m_rest_point = terrainPoint;
    m_rest_pick = m_hovered;
    m_newcomer = nullptr;
    m_rest_stands.clear();
    for (iGMTerrainObject* object : m_objects)
        if (dynamic_cast<iGMActor*>(object) != nullptr)
            m_rest_stands.emplace_back(object, object->getPosition());
}

void cGMObjectManager::holdAt(const Vector2& terrainPoint)
{
    for (iGMTerrainObject* held : {m_moved, m_carried})
        if (held != nullptr)
            followCursor(held, terrainPoint);
}

bool cGMObjectManager::stoodThereAtRest(const iGMTerrainObject* actor) const
{
    for (const auto& [object, at] : m_rest_stands)
        if (object == actor)
            return at == const_cast<iGMTerrainObject*>(actor)->getPosition();
    return false;
}

void cGMObjectManager::aimAtRest(const Vector2& terrainPoint)
{
    // The pointer rests where the player aimed: a walker that came under it
    // since (an animal strolling past, the helper) does not take his click,
    // which would turn a click on the ground or on an object into a chase or
    // a refused order. One that stops there and stands still for a moment
    // is seen under the pointer, and takes it then.
    // One that stood there all along (a goat that now waits to be milked)
    // is no walker.
    iGMTerrainObject* found = pick(terrainPoint, false, false);
    // A bubble or a sign that came up under the resting pointer since (a
    // tree turned thirsty, a factory waits for a good) is drawn over what
    // the pointer was aimed at, but does not take the click meant for it:
    // that stays the hovered one, shown so, until the pointer moves. Over
    // bare ground the bubble takes the click.
    if (found != m_rest_pick && m_rest_pick != nullptr)
        if (iGMTerrainObject* beneath = pick(terrainPoint, false, true); beneath == m_rest_pick)
            found = beneath;
    if (found == m_rest_pick || dynamic_cast<iGMActor*>(found) == nullptr || stoodThereAtRest(found)) {
        m_rest_pick = found;
        m_newcomer = nullptr;
        showHovered(found);
        return;
    }
    const Vector2 at = found->getPosition();
    if (found != m_newcomer || at != m_newcomer_at) {
        m_newcomer = found;
        m_newcomer_at = at;
        m_newcomer_still = 0.0f;
    } else {
        m_newcomer_still += getTickTimeGame();
    }
    if (m_newcomer_still >= NEWCOMER_SETTLE_SECONDS) {
        m_rest_pick = found;
        m_newcomer = nullptr;
        showHovered(found);
        return;
    }
    showHovered(pick(terrainPoint, true, true));
}

void cGMObjectManager::showHovered(iGMTerrainObject* hovered)
{
    for (iGMTerrainObject* object : m_objects)
        object->setHover(false, true);
    m_hovered = hovered;
    // The tests of the pick leave their own flags: the hovered one is the
    // only one set.
    if (m_hovered != nullptr)
        m_hovered->setHover(true, interactionMode() != iGMObjectHost::MODE_NORMAL);
}

iGMTerrainObject* cGMObjectManager::pick(const Vector2& terrainPoint, bool newcomersOut, bool newBubblesOut)
{
    if (iGMObjectHost::current().isCursorOverHud())
        return nullptr;
    const int32_t mode = interactionMode();
    // A walker that came under the resting pointer, left out of the pick.
    auto out = [&](const iGMTerrainObject* object) {
        return newcomersOut && object != m_rest_pick && dynamic_cast<const iGMActor*>(object) != nullptr;
    };
    std::stable_sort(m_objects.begin(), m_objects.end(),
                     [](const iGMTerrainObject* a, const iGMTerrainObject* b) { return a->getDeep() > b->getDeep(); });
    // The front-most shown object under the point that the test picks, or
    // null.
    auto frontmost = [&](auto picks) -> iGMTerrainObject* {
        for (iGMTerrainObject* object : m_objects)
            if (!out(object) && picks(object) && object->testHover(terrainPoint) && object->isVisible())
                return object;
        return nullptr;
    };
    // A sleeping working animal answers before anything drawn over it:
    // it lies down wherever its stroll ended, behind a building or among
    // trees, and only a click wakes it (a hint may hold the day until
    // then). It answers only while it sleeps.
    iGMTerrainObject* hovered =
        frontmost([](const iGMTerrainObject* object) { return object->getKind() == OBJECT_KIND_SLAVE; });
    // A chased thief's star floats over the field, drawn over the roof or
    // wall of a building it was left behind: a click on it collects it, not
    // the building, which would send the farmer there for nothing.
    if (hovered == nullptr && mode == iGMObjectHost::MODE_NORMAL)
        hovered = frontmost([](const iGMTerrainObject* object) { return object->getKind() == OBJECT_KIND_STAR; });
    // A lesson's arrow stands beside its target, often over another object
    // (a storehouse's arrow over a seed bag): the arrow is for its target.
    if (hovered == nullptr && mode == iGMObjectHost::MODE_NORMAL) {
        iGMTerrainObject* target = iGMObjectHost::current().getLessonArrowTarget();
        if (target != nullptr && target->isVisible())
            hovered = target;
    }
    // The bubble over an animal (what it needs, its product ready) stands
    // above its head, outside its body, a plant's over its crown and a
    // factory's sign over its roof: a click on it is for its owner.
    bool onBubble = false;
    if (hovered == nullptr && mode == iGMObjectHost::MODE_NORMAL) {
        hovered = ownerUnderBubble(terrainPoint);
        if (out(hovered) || (newBubblesOut && hovered != m_rest_pick))
            hovered = nullptr;
        onBubble = hovered != nullptr;
    }
    for (auto it = m_objects.begin(); hovered == nullptr && it != m_objects.end(); ++it) {
        const bool withLinked = mode == iGMObjectHost::MODE_NORMAL || isSoil(*it);
        if (!out(*it))
            hovered = (*it)->findHovered(terrainPoint, withLinked);
    }
    // An animal that waits for the farmer (to be milked, shorn, plucked or
    // led) stands still wherever its stroll ended: a bed or a tree drawn over
    // it must not hide it from every click for the rest of the day. A
    // plant's water bubble is no such growth: drawn over the animal (a goat
    // grazing at its meadow), it is the plant's to click.
    const bool overGrowth = hovered != nullptr && !onBubble &&
                            (hovered->getKind() == OBJECT_KIND_PLANT || hovered->getKind() == OBJECT_KIND_SOIL);
    if (overGrowth && mode == iGMObjectHost::MODE_NORMAL) {
        if (iGMTerrainObject* waiting = frontmost([](iGMTerrainObject* object) {
                auto* animal = dynamic_cast<iGMFieldAnimal*>(object);
                return animal != nullptr && animal->isReady();
            }))
            hovered = waiting;
    }
    return hovered;
}

iGMTerrainObject* cGMObjectManager::ownerUnderBubble(const Vector2& terrainPoint)
{
    cGMTerrain* terrain = cGMTerrain::getInstance();
    if (terrain == nullptr)
        return nullptr;
    const Vector2 at = terrain->terrainToScreen(terrainPoint);
    auto under = [&](UI::cPicture* bubble) {
        if (bubble == nullptr)
            return false;
        const std::array<float, 4> box = Shell::screenBox(bubble);
        return at.x >= box[0] && at.x <= box[2] && at.y >= box[1] && at.y <= box[3];
    };
    for (iGMTerrainObject* object : m_objects) {
        const auto* animal = dynamic_cast<const iGMFieldAnimal*>(object);
        if (animal != nullptr && object->isVisible() && under(animal->getNeedBubble()))
            return object;
    }
    // A thirsty plant's bubble stands by its crown, where a tree in front
    // of it may reach.
    for (iGMTerrainObject* plant : m_plants) {
        const auto* asking = dynamic_cast<const iGMNeedBubble*>(plant);
        if (asking != nullptr && plant->isVisible() && under(asking->getNeedBubble()))
            return plant;
    }
    // A factory's sign ("Needs" and the good) stands above its roof: goods
    // clicked onto it go in, as onto the building.
    for (iGMTerrainObject* object : m_objects) {
        const auto* asking = dynamic_cast<const iGMNeedBubble*>(object);
        if (asking != nullptr && object->isVisible() && under(asking->getNeedBubble()))
            return object;
    }
    return nullptr;
}

void cGMObjectManager::updateHover(const Vector2& terrainCursor)
{
    if (m_rest_point && *m_rest_point == terrainCursor)
        aimAtRest(terrainCursor);
    else
        aimAt(terrainCursor);
    const int32_t mode = interactionMode();
    int32_t cursorKind = cCursor::NORMAL;
    if (m_hovered != nullptr) {
        const int32_t kind = m_hovered->getKind();
        auto* animal = dynamic_cast<iGMFieldAnimal*>(m_hovered);
        if (animal != nullptr && !animal->canBeCollected() && animal->isFree())
            cursorKind = cCursor::KICK;
        else if (kind == OBJECT_KIND_SLAVE)
            cursorKind = cCursor::KICK;
        else if (kind == OBJECT_KIND_COCONUT_PALM)
            cursorKind = cCursor::COCONUT;
    }
    // Thieves come and are scared every frame of play, also while the cursor
    // rests on the interface.
    iGMProgressThieves::current().update(terrainCursor, getTickTimeGame());

    cGMTerrain* terrain = cGMTerrain::getInstance();
    const bool dragging = terrain != nullptr && terrain->getDragState() == cGMTerrain::DRAG_DRAGGING;
    if (mode == iGMObjectHost::MODE_NORMAL && !dragging) {
        cCursor* cursor = cCursor::getInstance();
        if (cursor != nullptr && cursor->getKind() != cursorKind)
            cursor->setKind(cursorKind);
    }
}

// ------------------------------------------------------------------ the list

void cGMObjectManager::addObject(iGMTerrainObject* object)
{
    if (object == nullptr || contains(object))
        return;
    const int32_t type = object->getClid();
    if ((type == OBJECT_TYPE_CHARACTER && m_character != nullptr) ||
        (type == OBJECT_TYPE_HELPER && m_helper != nullptr)) {
        // A level has one farmer and one helper; a second would share the
        // first one's orders and slot. Kept out of the field and deleted
        // once loading is over (a loader may still hold it).
        GameLog::write(LOG_WARNING, u"cGMObjectManager::addObject: a second " +
                                        WString(type == OBJECT_TYPE_CHARACTER ? u"farmer" : u"helper") +
                                        u" is dropped");
        Shell::switchOff(object);
        m_rejected.push_back(object);
        return;
    }
    m_objects.push_back(object);
    switch (type) {
    case OBJECT_TYPE_CHARACTER:
        m_character = object;
        break;
    case OBJECT_TYPE_HELPER:
        m_helper = object;
        break;
    case OBJECT_TYPE_DRINKING_BOWL:
        m_bowls.push_back(object);
        break;
    case OBJECT_TYPE_SOIL:
        m_soils.push_back(object);
        break;
    default:
        break;
    }
    if (object->getKind() == OBJECT_KIND_ANIMAL)
        m_animals.push_back(object);
}

void cGMObjectManager::deleteRejected()
{
    std::vector<iGMTerrainObject*> rejected;
    rejected.swap(m_rejected);
    for (iGMTerrainObject* object : rejected) {
        // Whatever linked to it while loading lets go of it first.
        broadcastObjectRemoved(object);
        if (auto* actor = dynamic_cast<iGMActor*>(object))
            actor->finishTask();
        delete object;
    }
}

void cGMObjectManager::addPlant(iGMTerrainObject* plant)
{
    if (plant == nullptr || std::find(m_plants.begin(), m_plants.end(), plant) != m_plants.end())
        return;
    m_plants.push_back(plant);
    if (getPlantItemType(plant) == ITEM_GRASS)
        m_grass.push_back(plant);
}

void cGMObjectManager::removePlant(iGMTerrainObject* plant)
{
    eraseFrom(m_plants, plant);
    eraseFrom(m_grass, plant);
    if (m_hovered == plant)
        m_hovered = nullptr;
}

void cGMObjectManager::broadcastObjectRemoved(iGMTerrainObject* object)
{
    // By index: a receiver may take objects off the list.
    for (size_t i = 0; i < m_objects.size(); ++i)
        m_objects[i]->onObjectRemoved(object);
    // Thieves are not on the list; their steal tasks must still let go. The
    // lessons remember beds, bags and machines they point at.
    iGMProgressThieves::current().onObjectRemoved(object);
    iGMLessonHost::current().onObjectRemoved(object);
    // Orders on the object are markers on it: they leave every queue before
    // the object goes, whoever the workers are; a worker leaving takes its
    // orders along.
    if (iGMWorkOrders* waypoints = iGMWorkOrders::getInstance()) {
        waypoints->removeWaypointsTo(object);
        if (auto* actor = dynamic_cast<iGMActor*>(object))
            waypoints->clearWaypoints(actor);
    }
}

void cGMObjectManager::broadcastObjectPlaced(iGMTerrainObject* object)
{
    for (size_t i = 0; i < m_objects.size(); ++i)
        m_objects[i]->onObjectPlaced(object);
}

// ------------------------------------------------------------------ buying

void cGMObjectManager::beginPlacing(iGMTerrainObject* object)
{
    if (object == nullptr)
        return;
    // One object at the cursor: a purchase replaces one not yet put down.
    if (m_carried != nullptr && m_carried != object)
        cancelPlacing();
    cGMTerrain* terrain = cGMTerrain::getInstance();
    object->setPosition(terrain != nullptr ? terrain->screenToTerrain(getCursorPos()) : getCursorPos());
    object->setFlying(true);
    m_carried = object;
    pauseTime(true);
    object->deactivate();
    switch (object->getClid()) {
    case OBJECT_TYPE_BAG_YAVAN_APPLE:
        completeTutorialStep(STEP_L2_BUY_STRAWBERRY_SEEDS);
        break;
    case OBJECT_TYPE_FACTORY_TANGERINE_JAM:
        completeTutorialStep(STEP_L4_BUY_POPCORN_MACHINE);
        break;
    case OBJECT_TYPE_BAG_SOIL:
        completeTutorialStep(STEP_L4_BUY_SOIL);
        break;
    default:
        break;
    }
    if (object->getKind() == OBJECT_KIND_DOG_HOUSE)
        ms_dog_house_flag = true;
}

bool cGMObjectManager::buyCarriedObject()
{
    iGMTerrainObject* object = m_carried;
    if (object == nullptr)
        return false;
    const uint32_t cost = object->getCost(true);
    // The shop's button checks the money too, but the helpers' AI buys
    // through here: the purse refuses a purchase beyond the balance. Without
    // a player (a bare field) nothing is paid.
    cUserData* purse = cUserData::getInstance();
    const bool affordable = purse == nullptr || static_cast<int64_t>(purse->getBalance()) >= static_cast<int64_t>(cost);
    if (!affordable || !isPlaceAllowed(object->getPosition()) || !canPlace(object) ||
        (purse != nullptr && !purse->spend(cost, eMoneyReason::PURCHASE))) {
        playSound(u"OBJECT_PLACE_ERROR");
        return false;
    }
    playSound(u"OBJECT_BUY");
    placeObject(object, false);
    iGMShop::current().onObjectBought(cGMObjectCreator::typeName(object->getClid()));
    object->activate();
    object->setFlying(false);
    object->updateDeep();
    addObject(object);

    const int32_t type = object->getClid();
    if (type == OBJECT_TYPE_ANIMAL_POULT) {
        if (iGMTerrainObject* house = findHenHouseWithPlace())
            if (auto* seats = dynamic_cast<iGMSleepHouse*>(house))
                seats->assignSleepPlace(object);
    }
    iGMProgressTrophies& trophies = iGMProgressTrophies::current();
    switch (type) {
    case OBJECT_TYPE_BAG_SOIL:
        completeTutorialStep(STEP_L4_PLACE_BAG_SOIL);
        break;
    case OBJECT_TYPE_BAG_YAVAN_APPLE:
        completeTutorialStep(STEP_L2_PLACE_STRAWBERRY_SEEDS);
        break;
    case OBJECT_TYPE_FACTORY_TANGERINE_JAM:
        completeTutorialStep(STEP_L4_PLACE_POPCORN_MACHINE);
        trophies.checkFactoryTycoon();
        break;
    case OBJECT_TYPE_ANIMAL_GOAT:
    case OBJECT_TYPE_ANIMAL_SHEEP:
    case OBJECT_TYPE_ANIMAL_PEACOCK:
    case OBJECT_TYPE_ANIMAL_POULT:
        trophies.checkMadFarmer();
        break;
    case OBJECT_TYPE_FACTORY_ICE:
    case OBJECT_TYPE_FACTORY_CARAMBOLA_JUICE:
    case OBJECT_TYPE_FACTORY_COCONUT_FLAKE:
    case OBJECT_TYPE_FACTORY_COFFEE_FRYER:
    case OBJECT_TYPE_FACTORY_FRUIT_ICECREAM:
    case OBJECT_TYPE_FACTORY_COCONUT_ICECREAM:
    case OBJECT_TYPE_FACTORY_FRUIT_MILK:
    case OBJECT_TYPE_FACTORY_VEER:
    case OBJECT_TYPE_FACTORY_YARN:
        trophies.checkFactoryTycoon();
        break;
    default:
        break;
    }
    m_carried = nullptr;
    ms_dog_house_flag = false;
    pauseTime(false);
    return true;
}

void cGMObjectManager::cancelPlacing()
{
    if (m_carried != nullptr) {
        switch (m_carried->getClid()) {
        case OBJECT_TYPE_BAG_YAVAN_APPLE:
            rewindTutorialStep(STEP_L2_PLACE_STRAWBERRY_SEEDS);
            break;
        case OBJECT_TYPE_FACTORY_TANGERINE_JAM:
            rewindTutorialStep(STEP_L4_PLACE_POPCORN_MACHINE);
            break;
        case OBJECT_TYPE_BAG_SOIL:
            rewindTutorialStep(STEP_L4_PLACE_BAG_SOIL);
            break;
        default:
            break;
        }
        iGMTerrainObject* carried = m_carried;
        m_carried = nullptr;
        delete carried;
    }
    ms_dog_house_flag = false;
    pauseTime(false);
}

// ------------------------------------------------------------------ moving

void cGMObjectManager::takeObject(iGMTerrainObject* object)
{
    // Only objects of the field, one at a time.
    if (object == nullptr || m_moved != nullptr || !contains(object))
        return;
    if (!iGMLessonHost::current().isObjectAllowed(object) || object->getKind() == OBJECT_KIND_SLAVE)
        return;
    m_moved = object;
    object->setFlying(true);
    cGMTerrainHold& hold = object->getHold();
    if (cGMNet* placementNet = net())
        hold.releaseCells(*placementNet);
    if (isSoil(object)) {
        if (cGMSoilNet* soil = soilNet())
            hold.releaseSoilCell(*soil);
        updateSoilBorders();
    }
    if (object->getKind() == OBJECT_KIND_DRINKING_BOWL)
        completeTutorialStep(STEP_L3_PICK_UP_DRINKING_BOWL);
    // The bed's plant's area and the object's own, whatever it holds.
    if (iGMPathFinder* finder = pathFinder())
        hold.removeObstacles(*finder);
    playSound(u"OBJECT_TAKE");
    m_taken_from = object->getPosition();
    if (object->getKind() == OBJECT_KIND_DOG_HOUSE)
        ms_dog_house_flag = true;
}

void cGMObjectManager::cancelMove()
{
    iGMTerrainObject* object = m_moved;
    if (object == nullptr)
        return;
    object->setPosition(m_taken_from);
    playSound(u"OBJECT_PLACE_ERROR");
    if (object->getKind() == OBJECT_KIND_DRINKING_BOWL)
        rewindTutorialStep(STEP_L3_PUT_DOWN_DRINKING_BOWL);
    if (object->getKind() == OBJECT_KIND_BAG)
        rewindTutorialStep(STEP_L4_BUY_SOIL);
    placeObject(object, false);
    if (m_moved != object)
        return;
    // Its old place was taken meanwhile: it goes back there all the same
    // rather than hang at the cursor after move mode ended.
    m_moved = nullptr;
    ms_dog_house_flag = false;
    object->setFlying(false);
    object->updateDeep();
    cGMTerrainHold& hold = object->getHold();
    if (cGMNet* placementNet = net())
        hold.takeCells(*placementNet, object->getPosition() + object->getFirstCellOffset(), object->getCellsAmount());
    if (isSoil(object)) {
        if (cGMSoilNet* soil = soilNet())
            hold.takeSoilCell(*soil, object->getPosition());
        updateSoilBorders();
    } else {
        Poly area;
        iGMPathFinder* finder = pathFinder();
        if (finder != nullptr && object->getCollisionPoly(area))
            hold.addObstacle(*finder, area);
    }
    pushActorsToFreeCells();
    object->activate();
    broadcastObjectPlaced(object);
}

// ------------------------------------------------------------------ placing

bool cGMObjectManager::canPlace(iGMTerrainObject* object)
{
    cGMNet* placementNet = net();
    return object != nullptr && placementNet != nullptr &&
           placementNet->canPlace(object->getPosition() + object->getFirstCellOffset(), object->getCellsAmount());
}

bool cGMObjectManager::standsOnTakenCells(iGMTerrainObject* object) const
{
    const cGMNet* placementNet = net();
    if (object == nullptr || placementNet == nullptr || isSoil(object))
        return false;
    const Vector2 first = object->getPosition() + object->getFirstCellOffset();
    return placementNet->holds(first, object->getCellsAmount()) && !placementNet->fits(first, object->getCellsAmount());
}

void cGMObjectManager::placeObject(iGMTerrainObject* object, bool withSound)
{
    if (object == nullptr)
        return;
    const bool soil = isSoil(object);
    if (soil)
        putOnSoilCell(object);
    // A moved bed is not put over a building's input (a loaded farm keeps
    // what it holds).
    const bool coversInput = soil && object == m_moved && bedCoversAClickSpot(object->getPosition());
    if (coversInput || !snap(object, true)) {
        playSound(u"OBJECT_PLACE_ERROR");
        return;
    }
    if (object == m_moved) {
        object->setFlying(false);
        object->updateDeep();
        m_moved = nullptr;
        if (!soil)
            ms_dog_house_flag = false;
        if (withSound)
            playSound(u"OBJECT_PLACE");
    }
    cGMTerrainHold& hold = object->getHold();
    cGMNet* placementNet = net();
    iGMPathFinder* finder = pathFinder();
    const Vector2 footprint = object->getPosition() + object->getFirstCellOffset();
    if (soil) {
        Poly area;
        iGMTerrainObject* plant = getPlantOf(object);
        if (finder != nullptr && plant != nullptr && plant->getCollisionPoly(area))
            hold.addObstacle(*finder, area);
        if (cGMSoilNet* soilNetwork = soilNet())
            hold.takeSoilCell(*soilNetwork, object->getPosition());
        if (placementNet != nullptr)
            hold.takeCells(*placementNet, footprint, object->getCellsAmount());
        updateSoilBorders();
        pushActorsToFreeCells();
    } else {
        if (placementNet != nullptr)
            hold.takeCells(*placementNet, footprint, object->getCellsAmount());
        Poly area;
        if (finder != nullptr && object->getCollisionPoly(area))
            hold.addObstacle(*finder, area);
        pushActorsToFreeCells();
        if (object->getKind() == OBJECT_KIND_DRINKING_BOWL)
            completeTutorialStep(STEP_L3_PUT_DOWN_DRINKING_BOWL);
    }
    object->activate();
    broadcastObjectPlaced(object);
}

void cGMObjectManager::placeAllObjects()
{
    deleteRejected();
    cGMNet* placementNet = net();
    cGMSoilNet* soilNetwork = soilNet();
    std::vector<std::pair<cGMTerrainHold*, Poly>> areas;
    for (iGMTerrainObject* object : m_objects) {
        const bool soil = isSoil(object);
        if (soil)
            putOnSoilCell(object);
        if (placementNet == nullptr || !snap(object, false))
            continue;
        if (object == m_moved) {
            object->setFlying(false);
            object->updateDeep();
            m_moved = nullptr;
        }
        cGMTerrainHold& hold = object->getHold();
        if (soil && soilNetwork != nullptr)
            hold.takeSoilCell(*soilNetwork, object->getPosition());
        hold.takeCells(*placementNet, object->getPosition() + object->getFirstCellOffset(), object->getCellsAmount());
        Poly area;
        if (!soil && object->getCollisionPoly(area))
            areas.emplace_back(&hold, area);
    }
    if (iGMPathFinder* finder = pathFinder())
        cGMTerrainHold::addObstacles(*finder, areas);
    updateSoilBorders();
    pushActorsToFreeCells();
    ms_dog_house_flag = false;
}

// ------------------------------------------------------------------ removing

void cGMObjectManager::removeObject(iGMTerrainObject* object, bool deleteIt)
{
    if (!contains(object)) {
        updateSoilBorders();
        return;
    }
    broadcastObjectRemoved(object);
    const bool soil = isSoil(object);
    if (soil) {
        if (iGMTerrainObject* plant = getPlantOf(object)) {
            // The bed stays; its plant leaves the field (the bed cleans it up).
            if (auto* growth = dynamic_cast<iGMPlantGrowth*>(plant)) {
                growth->setState(iGMPlantGrowth::STATE_REMOVED);
            } else {
                Shell::switchOff(plant);
            }
            updateSoilBorders();
            return;
        }
    }
    if (object->getKind() == OBJECT_KIND_FEEDER_FORAGE) {
        if (auto* feeder = dynamic_cast<iGMFeeder*>(object))
            if (iGMActor* slave = feeder->getSlave())
                removeObject(slave, true);
    }
    cGMTerrainHold& hold = object->getHold();
    // A dead bed gave its soil cell back already: only the record goes.
    if (soil && !soilHasLifeCycles(object))
        hold.forgetSoilCell();
    else if (cGMSoilNet* soilNetwork = soilNet())
        hold.releaseSoilCell(*soilNetwork);
    if (cGMNet* placementNet = net())
        hold.releaseCells(*placementNet);
    if (iGMPathFinder* finder = pathFinder())
        hold.removeObstacles(*finder);
    eraseFrom(m_animals, object);
    eraseFrom(m_bowls, object);
    eraseFrom(m_soils, object);
    eraseFrom(m_plants, object);
    eraseFrom(m_grass, object);
    eraseFrom(m_objects, object);
    if (m_character == object)
        m_character = nullptr;
    if (m_helper == object)
        m_helper = nullptr;
    if (m_hovered == object)
        m_hovered = nullptr;
    if (m_moved == object) {
        m_moved = nullptr;
        ms_dog_house_flag = false;
    }
    if (deleteIt)
        delete object;
    updateSoilBorders();
}

void cGMObjectManager::sellObject(iGMTerrainObject* object)
{
    if (!contains(object) || !iGMLessonHost::current().isObjectAllowed(object))
        return;
    const int32_t kind = object->getKind();
    const int32_t needed = essentialType(kind);
    if (needed != OBJECT_TYPE_NONE && countObjects(needed) < 2)
        return;
    iGMTerrainObject* plant = isSoil(object) ? getPlantOf(object) : nullptr;
    const uint32_t price = plant != nullptr ? plant->getCost(false) : object->getCost(false);
    const Vector2 position = object->getPosition();
    if (kind == OBJECT_KIND_HEN_HOUSE)
        if (auto* house = dynamic_cast<iGMSleepHouse*>(object))
            house->sellAnimals();
    removeObject(object, true);
    if (cUserData* purse = cUserData::getInstance())
        purse->earn(price, eMoneyReason::SALE);
    iGMEffects::current().showFlyScore(Utils::toWString(price) + u"$", position, Color(1.0f, 1.0f, 0.0f, 1.0f));
    playSound(u"OBJECT_SELL");
}

// ------------------------------------------------------------------ start objects

void cGMObjectManager::loadStartObjects()
{
    cGMTerrain* terrain = cGMTerrain::getInstance();
    iUIni* ini = Shell::findConfig(START_FILE);
    if (terrain == nullptr || ini == nullptr) {
        GameLog::write(LOG_WARNING, u"cGMObjectManager::loadStartObjects: no terrain or no start file");
    } else {
        cGMNet* placementNet = terrain->getNet();
        cGMSoilNet* soilNetwork = terrain->getSoilNet();
        std::list<WString> sections;
        ini->getSections(sections);
        int32_t palms = 0;
        for (const WString& section : sections) {
            const WString typeName = ini->get(section, u"object_type");
            if (typeName.empty())
                continue;
            const int32_t type = cGMObjectCreator::typeByName(typeName);
            iGMTerrainObject* object = cGMObjectCreator::create(terrain, type);
            if (object == nullptr)
                continue;
            Vector2 position(0.0f, 0.0f);
            Utils::fromWString(position, ini->get(section, u"position"));
            if (type == OBJECT_TYPE_COCONUT || type == OBJECT_TYPE_COCONUT_PALM) {
                object->setPosition(position);
            } else {
                const auto column = static_cast<int32_t>(position.x);
                const auto row = static_cast<int32_t>(position.y);
                const bool soil = type == OBJECT_TYPE_SOIL;
                const bool exists = soil ? soilNetwork != nullptr && soilNetwork->getCell(column, row) != nullptr
                                         : placementNet != nullptr && placementNet->getCell(column, row) != nullptr;
                if (!exists) {
                    // A start object off the net would stand nowhere.
                    GameLog::write(LOG_WARNING, u"cGMObjectManager::loadStartObjects: section " + section +
                                                    u" names no cell at " + Utils::toWString(Point2(column, row)));
                    delete object;
                    continue;
                }
                object->setPosition(soil ? soilNetwork->getCellPos(column, row)
                                         : placementNet->getCellPos(column, row));
            }
            if (type == OBJECT_TYPE_DRINKING_BOWL) {
                int32_t portion = 0;
                Utils::fromWString(portion, ini->get(section, u"portion"));
                if (auto* bowl = dynamic_cast<iGMWaterHolder*>(object))
                    bowl->setWater(portion);
            }
            if (type == OBJECT_TYPE_SOIL) {
                const WString seed = ini->get(section, u"seed_type");
                if (!seed.empty()) {
                    const int32_t item = cGMTypeNames::getItemType(seed);
                    auto* bed = dynamic_cast<iGMSoilBed*>(object);
                    if (item != ITEM_NONE && bed != nullptr)
                        bed->createPlant(item);
                }
            }
            if (type == OBJECT_TYPE_COCONUT_PALM) {
                ++palms;
                bool mirror = false;
                Utils::fromWString(mirror, ini->get(section, u"mirror_y"));
                object->setTransformFlag(UI::cControl::TF_MIRROR_Y, mirror);
                if (auto* palm = dynamic_cast<iGMPalmLink*>(object))
                    palm->setCoconutPlace(getObject(OBJECT_TYPE_COCONUT, palms));
            }
            addObject(object);
        }
    }
    loadShellPools();
    placeAllObjects();
}

iGMTerrainObject* cGMObjectManager::placeAtStartPlace(int32_t type)
{
    cGMTerrain* terrain = cGMTerrain::getInstance();
    iUIni* ini = Shell::findConfig(START_FILE);
    cGMNet* placementNet = net();
    if (terrain == nullptr || ini == nullptr || placementNet == nullptr || type == OBJECT_TYPE_SOIL)
        return nullptr;
    std::list<WString> sections;
    ini->getSections(sections);
    const WString name = cGMObjectCreator::typeName(type);
    const auto section = std::find_if(sections.begin(), sections.end(),
                                      [&](const WString& s) { return ini->get(s, u"object_type") == name; });
    if (section == sections.end())
        return nullptr;
    Vector2 start(0.0f, 0.0f);
    Utils::fromWString(start, ini->get(*section, u"position"));
    iGMTerrainObject* object = cGMObjectCreator::create(terrain, type);
    if (object == nullptr)
        return nullptr;
    // Rings of cells around the start cell; the net's cells of a row keep
    // the parity of their column, so steps go by two.
    const auto column = static_cast<int32_t>(start.x);
    const auto row = static_cast<int32_t>(start.y);
    for (int32_t ring = 0; ring <= 8; ++ring) {
        for (int32_t dc = -2 * ring; dc <= 2 * ring; dc += 2) {
            for (int32_t dr = -2 * ring; dr <= 2 * ring; dr += 2) {
                if (std::max(std::abs(dc), std::abs(dr)) != 2 * ring ||
                    placementNet->getCell(column + dc, row + dr) == nullptr)
                    continue;
                object->setPosition(placementNet->getCellPos(column + dc, row + dr));
                if (!canPlace(object))
                    continue;
                placeObject(object, false);
                object->activate();
                object->setFlying(false);
                object->updateDeep();
                addObject(object);
                return object;
            }
        }
    }
    delete object;
    return nullptr;
}

void cGMObjectManager::loadShellPools()
{
    cGMTerrain* terrain = cGMTerrain::getInstance();
    iUIni* ini = Shell::findConfig(SHELL_FILE);
    if (terrain == nullptr || ini == nullptr)
        return;
    std::list<WString> sections;
    ini->getSections(sections);
    for (const WString& section : sections) {
        iGMTerrainObject* pool = cGMObjectCreator::create(terrain, OBJECT_TYPE_FAKE);
        if (pool == nullptr)
            continue;
        pool->loadUIni(ini, section);
        addObject(pool);
    }
}

// ------------------------------------------------------------------ questions

bool cGMObjectManager::canDigAt(const Vector2& terrainPoint)
{
    return bedPlaceAt(terrainPoint) == BED_FITS;
}

eBedPlace cGMObjectManager::bedPlaceAt(const Vector2& terrainPoint)
{
    cGMTerrain* terrain = cGMTerrain::getInstance();
    cGMNet* placementNet = net();
    cGMSoilNet* soilNetwork = soilNet();
    if (terrain == nullptr || placementNet == nullptr || soilNetwork == nullptr)
        return BED_NO_ROOM;
    const cGMCell* cell = soilNetwork->getCell(terrainPoint);
    const Vector2 position = cell != nullptr ? cell->getPosition() : terrainPoint;
    iGMTerrainObject* bed = cGMObjectCreator::create(terrain, OBJECT_TYPE_SOIL);
    if (bed == nullptr)
        return BED_NO_ROOM;
    bed->setPosition(position);
    const Vector2 first = bed->getPosition() + bed->getFirstCellOffset();
    const Vector2 amount = bed->getCellsAmount();
    delete bed;
    const bool held = placementNet->holds(first, amount);
    const bool free = placementNet->fits(first, amount);
    // The soil net's highlight follows the question only where the
    // placement net takes the bed, as the cursor's preview asks it.
    const bool soilFree = free && soilNetwork->showCellAt(position);
    // Off the farmland (no soil cell, or the bed reaching past the net) or
    // where the lesson keeps the ground: no room. A soil cell taken by a
    // bed, or cells taken by something standing there: in the way.
    if (cell == nullptr || !held || !isPlaceAllowed(position))
        return BED_NO_ROOM;
    if (!free || !soilFree)
        return BED_IN_THE_WAY;
    const cGMObjectManager* field = getInstance();
    return field != nullptr && field->bedCoversAClickSpot(position) ? BED_IN_THE_WAY : BED_FITS;
}

bool cGMObjectManager::bedCoversAClickSpot(const Vector2& terrainPoint) const
{
    const cGMSoilNet* soilNetwork = soilNet();
    const cGMCell* soilCell = soilNetwork != nullptr ? soilNetwork->getCell(terrainPoint) : nullptr;
    if (soilCell == nullptr)
        return false;
    // A bed is the diamond of its soil cell, where clicks find the bed.
    const Vector2 centre = soilCell->getPosition();
    const Vector2 half = soilNetwork->getGrid().getCellSize() * 0.5f;
    if (half.x <= 0.0f || half.y <= 0.0f)
        return false;
    // What grows on it stands over more: a tree's crown, whose click area
    // every plant shares, placed as a plant on the field stands on its bed;
    // with no plant on the field yet, the tallest crop's as its file sets it.
    const Poly* crown = nullptr;
    Vector2 crownAt = centre;
    for (iGMTerrainObject* plant : m_plants) {
        iGMTerrainObject* bed = plant->getOwner();
        if (bed != nullptr && plant->getClickArea().getPointCount() >= 3) {
            crown = &plant->getClickArea();
            crownAt = centre + (plant->getAnchor() - bed->getTerrainOrigin());
            break;
        }
    }
    Poly tallest;
    Vector2 tallestAt;
    if (crown == nullptr && tallestCrown(tallest, tallestAt)) {
        crown = &tallest;
        crownAt = centre + tallestAt;
    }
    const auto onBed = [&](const Vector2& point) {
        return std::abs(point.x - centre.x) / half.x + std::abs(point.y - centre.y) / half.y < 1.0f ||
               (crown != nullptr && Math::pointInPolygon(point - crownAt, *crown));
    };
    // A spot is covered where any part of its click area lies under the
    // bed or its plant: they take the clicks meant for it there, and a tree
    // hides it. Only what stands behind the bed counts: what is drawn in
    // front of it (a linked part by its building) answers a click first.
    const float bedDepth = iGMTerrainObject::standingDepth(centre);
    constexpr int STEPS = 6;
    const auto covered = [&](iGMTerrainObject* spot) {
        if (!mustStayReachable(spot->getKind()) || !spot->isVisible())
            return false;
        const Poly& area = spot->getClickArea();
        if (area.getPointCount() < 3)
            return false;
        const Rect bounds = area.getBoundingRect();
        const Vector2 anchor = spot->getAnchor();
        for (int row = 0; row <= STEPS; ++row) {
            for (int column = 0; column <= STEPS; ++column) {
                const Vector2 local(bounds.leftTop.x + (bounds.rightBottom.x - bounds.leftTop.x) * float(column) / STEPS,
                                    bounds.leftTop.y + (bounds.rightBottom.y - bounds.leftTop.y) * float(row) / STEPS);
                if (Math::pointInPolygon(local, area) && onBed(anchor + local))
                    return true;
            }
        }
        return false;
    };
    for (iGMTerrainObject* object : m_objects) {
        if (object->getDeep() >= bedDepth)
            continue;
        if (covered(object))
            return true;
        for (int32_t i = 0; i < object->getLinkedCount(); ++i)
            if (iGMTerrainObject* part = object->getLinked(i); part != nullptr && covered(part))
                return true;
    }
    return false;
}

bool cGMObjectManager::showBedRefused(const Vector2& terrainPoint)
{
    cGMNet* placementNet = net();
    const cGMSoilNet* soilNetwork = soilNet();
    if (placementNet == nullptr || soilNetwork == nullptr || !bedCoversAClickSpot(terrainPoint))
        return false;
    const cGMCell* soilCell = soilNetwork->getCell(terrainPoint);
    placementNet->setMarksOn(true);
    placementNet->canPlace(soilCell->getPosition() + soilNetwork->getBedFirstCellOffset(),
                           soilNetwork->getBedCellsAmount());
    placementNet->refuseMarks();
    return true;
}

iGMTerrainObject* cGMObjectManager::findFreeSoilAt(const Vector2& terrainPoint)
{
    for (iGMTerrainObject* soil : m_soils)
        if (getPlantOf(soil) == nullptr && soilContains(soil, terrainPoint))
            return soil;
    return nullptr;
}

void cGMObjectManager::pushActorsToFreeCells()
{
    iGMPathFinder* finder = pathFinder();
    if (finder == nullptr)
        return;
    Vector2 prefer(-1.0f, -1.0f);
    if (m_character != nullptr) {
        const Vector2 position = m_character->getPosition();
        if (!finder->isFree(position)) {
            Vector2 free;
            m_character->setPosition(finder->findNearestFree(free, position, Vector2(-1.0f, -1.0f)));
        }
        prefer = m_character->getPosition();
    }
    for (iGMTerrainObject* animal : m_animals) {
        Vector2 free;
        animal->setPosition(finder->findNearestFree(free, animal->getPosition(), prefer));
    }
}

void cGMObjectManager::updateSoilBorders()
{
    for (iGMTerrainObject* soil : m_soils)
        if (auto* bed = dynamic_cast<iGMSoilBed*>(soil))
            bed->updateCorners();
}

iGMTerrainObject* cGMObjectManager::findObjectByKey(uint32_t uid, int32_t clid) const
{
    return dynamic_cast<iGMTerrainObject*>(SerializationManager::findObject(SerialKey::make(clid, uid)));
}

iGMTerrainObject* cGMObjectManager::getObject(int32_t type, int32_t n) const
{
    if (n < 1)
        return nullptr;
    for (iGMTerrainObject* object : m_objects)
        if (object->getClid() == type && --n == 0)
            return object;
    return nullptr;
}

uint32_t cGMObjectManager::countObjects(int32_t type) const
{
    return static_cast<uint32_t>(std::count_if(m_objects.begin(), m_objects.end(),
                                               [type](const iGMTerrainObject* o) { return o->getClid() == type; }));
}

iGMTerrainObject* cGMObjectManager::getSoilWithPlant(int32_t itemType, int32_t n) const
{
    if (n < 1)
        return nullptr;
    for (iGMTerrainObject* soil : m_soils) {
        const iGMTerrainObject* plant = getPlantOf(soil);
        const bool match = itemType == ITEM_NONE ? plant == nullptr
                                                 : plant != nullptr && getPlantItemType(plant) == itemType;
        if (match && --n == 0)
            return soil;
    }
    return nullptr;
}

iGMTerrainObject* cGMObjectManager::findHenHouseWithPlace() const
{
    for (iGMTerrainObject* object : m_objects) {
        if (object->getKind() != OBJECT_KIND_HEN_HOUSE)
            continue;
        const auto* house = dynamic_cast<const iGMSleepHouse*>(object);
        if (house != nullptr && house->hasFreeSleepPlace())
            return object;
    }
    return nullptr;
}

iGMTerrainObject* cGMObjectManager::findCutHouseWithFreeQueue() const
{
    for (iGMTerrainObject* object : m_objects) {
        if (object->getKind() != OBJECT_KIND_CUT_HOUSE)
            continue;
        const auto* house = dynamic_cast<const iGMQueueHouse*>(object);
        if (house != nullptr && house->hasQueueRoom())
            return object;
    }
    return nullptr;
}

iGMTerrainObject* cGMObjectManager::findBowlWithWater() const
{
    if (m_bowls.empty())
        return nullptr;
    for (int pick = 0; pick < 3; ++pick) {
        iGMTerrainObject* bowl = m_bowls[static_cast<size_t>(Math::rand()) % m_bowls.size()];
        if (bowlHasWater(bowl))
            return bowl;
    }
    for (iGMTerrainObject* bowl : m_bowls)
        if (bowlHasWater(bowl))
            return bowl;
    return nullptr;
}

bool cGMObjectManager::hasBowlWithWater() const
{
    return std::any_of(m_bowls.begin(), m_bowls.end(), bowlHasWater);
}

iGMTerrainObject* cGMObjectManager::findGrass(const Vector2& terrainPoint, float radius) const
{
    if (m_grass.empty())
        return nullptr;
    // Measured from where the plant stands on the terrain: its own position
    // is relative to its bed.
    for (iGMTerrainObject* grass : m_grass)
        if (isGrown(grass) && (grass->getTerrainOrigin() - terrainPoint).length() < radius)
            return grass;
    for (int pick = 0; pick < 3; ++pick) {
        iGMTerrainObject* grass = m_grass[static_cast<size_t>(Math::rand()) % m_grass.size()];
        if (isGrown(grass))
            return grass;
    }
    for (iGMTerrainObject* grass : m_grass)
        if (isGrown(grass))
            return grass;
    return nullptr;
}
