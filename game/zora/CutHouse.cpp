/*
 * Takes sheep and peacocks into a queue, cuts them one at a time and puts the wool or feathers on
 * a tray of their own. putAnimal hides and queues an animal, tryStartCutting moves one from the
 * queue to m_current, process counts the cut down, and finishCut fills the tray, lets the animal
 * out and tries the next. m_state, m_current and m_queue have to change together, which is why a
 * cut starts and ends through setCutterState. The house holds plain pointers to its animals, so
 * onObjectRemoved must drop those that leave the field.
 */
#include "zora/CutHouse.h"

#include "core/Delegate.h"
#include "core/UIni.h"
#include "shell/PictureHL.h"
#include "shell/SplitString.h"
#include "world/AnimationSet.h"
#include "workers/Worker.h"
#include "world/LessonHost.h"
#include "world/ObjectManager.h"
#include "world/Progress.h"
#include "world/TutorialEvent.h"
#include "zora/Animal.h"
#include "zora/FarmHost.h"
#include "zora/FarmIni.h"
#include "zora/TrayItem.h"
#include "shell/Switch.h"

#include <algorithm>
#include <cmath>

namespace
{
using TrayDelegate = MethodDelegate0<cGMCutHouse, void>;

// Animation entries of the cutter and its particles.
constexpr uint32_t PUT_SHEEP = 0;
constexpr uint32_t PUT_PEACOCK = 1;
// The CUT and WAIT indices are shared by the cutter and its particles, so one entry can switch
// both; the particles have no PUT animations.
constexpr uint32_t CUT_SHEEP = 2;
constexpr uint32_t CUT_PEACOCK = 3;
constexpr uint32_t WAIT = 4;
// Entries of the queue pictures and the parts.
constexpr uint32_t QUEUE_SHEEP = 0;
constexpr uint32_t QUEUE_PEACOCK = 1;
constexpr uint32_t PART_WORK = 0;
constexpr uint32_t PART_WAIT = 1;

cPictureHL* newPicture(cGMCutHouse* house)
{
    auto* picture = new cPictureHL(house);
    house->pinChild(picture, true);
    return picture;
}

void deletePicture(cGMCutHouse* house, cPictureHL*& picture)
{
    if (picture == nullptr)
        return;
    house->unpinChild(picture, true);
    delete picture;
    picture = nullptr;
}
} // namespace

cGMCutHouse::cGMCutHouse(UI::cPanel* parent) : iGMTerrainObject(parent)
{
    pinToTerrain(parent);
    m_back = newPicture(this);
    m_base = newPicture(this);
    m_cutter = newPicture(this);
    m_particles = newPicture(this);
    m_queue1 = newPicture(this);
    m_queue2 = newPicture(this);
    setMainPicture(m_back);
    // Each set works on its picture through a plain pointer, so the destructor drops the sets
    // before the pictures.
    m_cutter_set = std::make_unique<cAnimationSet>(m_cutter);
    m_particle_set = std::make_unique<cAnimationSet>(m_particles);
    m_queue1_set = std::make_unique<cAnimationSet>(m_queue1);
    m_queue2_set = std::make_unique<cAnimationSet>(m_queue2);
    m_queue1->hide();
    m_queue2->hide();
    m_wool_tray = new cGMTrayItem(this);
    m_feather_tray = new cGMTrayItem(this);
    for (iGMTray* tray : {m_wool_tray, m_feather_tray}) {
        pinChild(tray, true);
        addLinked(tray);
        // A reported tray change retries the queue, so an animal held back by a full tray can
        // start once there is room again.
        tray->getChangeEvent().add(new TrayDelegate(this, &cGMCutHouse::tryStartCutting));
    }
    m_wool_progress = new cGMProgress(this);
    m_feather_progress = new cGMProgress(this);
    pinChild(m_wool_progress, true);
    pinChild(m_feather_progress, true);
    Shell::switchOn(this);
}

cGMCutHouse::~cGMCutHouse()
{
    Shell::switchOff(this);
    // Detached first, so the picture cannot call back into a house that is being torn down.
    m_cutter->setOnAnimationEnd(nullptr, nullptr, 0);
    for (cGMProgress*& progress : {std::ref(m_wool_progress), std::ref(m_feather_progress)}) {
        unpinChild(progress, true);
        delete progress;
        progress = nullptr;
    }
    for (iGMTray*& tray : {std::ref(m_wool_tray), std::ref(m_feather_tray)}) {
        tray->getChangeEvent().remove(new TrayDelegate(this, &cGMCutHouse::tryStartCutting));
        removeLinked(tray);
        unpinChild(tray, true);
        delete tray;
        tray = nullptr;
    }
    for (sPart& part : m_parts) {
        part.set.reset();
        deletePicture(this, part.picture);
    }
    m_parts.clear();
    m_cutter_set.reset();
    m_particle_set.reset();
    m_queue1_set.reset();
    m_queue2_set.reset();
    for (cPictureHL** picture : {&m_queue2, &m_queue1, &m_particles, &m_cutter, &m_base, &m_back})
        deletePicture(this, *picture);
    setMainPicture(nullptr);
    unpinFromTerrain();
}

cAnimationSet* cGMCutHouse::getQueueAnimations(int32_t index) const
{
    return index == 0 ? m_queue1_set.get() : index == 1 ? m_queue2_set.get() : nullptr;
}

cAnimationSet* cGMCutHouse::getPartAnimations(size_t index) const
{
    return index < m_parts.size() ? m_parts[index].set.get() : nullptr;
}

void cGMCutHouse::loadUIni(iUIni* ini, const WString& section)
{
    const WString own = section.empty() ? WString(u"CUT_HOUSE") : section;
    if (ini == nullptr)
        return;
    iGMTerrainObject::loadUIni(ini, u"COMMON");
    m_back->loadUIni(ini, u"PIC_BACK");
    m_base->loadUIni(ini, u"PIC_BASE");
    m_cutter->loadUIni(ini, u"CUTTER");
    const cAnimationSet::eDirectionMode single = cAnimationSet::MODE_SINGLE;
    m_cutter_set->loadAnimation(ini, PUT_SHEEP, single, u"CUTTER_PUT_SHEEP");
    m_cutter_set->loadAnimation(ini, PUT_PEACOCK, single, u"CUTTER_PUT_PEACOCK");
    m_cutter_set->loadAnimation(ini, CUT_SHEEP, single, u"CUTTER_CUT_SHEEP");
    m_cutter_set->loadAnimation(ini, CUT_PEACOCK, single, u"CUTTER_CUT_PEACOCK");
    m_cutter_set->loadAnimation(ini, WAIT, single, u"CUTTER_WAIT");
    m_cutter_set->setAnimationIndex(WAIT);
    m_particles->loadUIni(ini, u"PARTICLES");
    m_particle_set->loadAnimation(ini, CUT_SHEEP, single, u"PARTICLES_CUT_SHEEP");
    m_particle_set->loadAnimation(ini, CUT_PEACOCK, single, u"PARTICLES_CUT_PEACOCK");
    m_particle_set->loadAnimation(ini, WAIT, single, u"PARTICLES_WAIT");
    m_particle_set->setAnimationIndex(WAIT);
    m_queue1->loadUIni(ini, u"QUEUE_1");
    m_queue2->loadUIni(ini, u"QUEUE_2");
    m_queue1_set->loadAnimation(ini, QUEUE_SHEEP, single, u"SHEEP_WAIT_1");
    m_queue1_set->loadAnimation(ini, QUEUE_PEACOCK, single, u"PEACOCK_WAIT_1");
    m_queue2_set->loadAnimation(ini, QUEUE_SHEEP, single, u"SHEEP_WAIT_2");
    m_queue2_set->loadAnimation(ini, QUEUE_PEACOCK, single, u"PEACOCK_WAIT_2");

    m_cutting_time = std::max(0.0f, FarmIni::getFloat(ini, own, u"time_cutting", m_cutting_time));
    // Clamped before the cast: an amount of -1 would otherwise become 4294967295.
    m_amount_wool = static_cast<uint32_t>(std::max(0, FarmIni::getInt(ini, own, u"amount_wool", 0)));
    m_amount_feathers = static_cast<uint32_t>(std::max(0, FarmIni::getInt(ini, own, u"amount_feathers", 0)));
    m_queue_size = static_cast<uint32_t>(std::max(0, FarmIni::getInt(ini, own, u"queue_size", 0)));
    m_exit_point = FarmIni::getPair(ini, own, u"animal_exit_point", m_exit_point);

    // Old parts are dropped first, so loading again does not pile up duplicates. The set goes
    // before its picture because it works on it.
    for (sPart& part : m_parts) {
        part.set.reset();
        deletePicture(this, part.picture);
    }
    m_parts.clear();
    std::vector<WString> names;
    const WString parts = FarmIni::getText(ini, u"COMMON", u"parts");
    if (!parts.empty())
        Utils::splitString(names, parts, u",");
    // A name "saw" reads section "saw" and the animations "saw_work" and "saw_wait"; an empty
    // name, as in "a,,b", is skipped.
    for (const WString& name : names) {
        if (name.empty())
            continue;
        sPart part;
        part.picture = newPicture(this);
        part.picture->loadUIni(ini, name);
        part.set = std::make_unique<cAnimationSet>(part.picture);
        part.set->loadAnimation(ini, PART_WORK, single, name + u"_work");
        part.set->loadAnimation(ini, PART_WAIT, single, name + u"_wait");
        m_parts.push_back(std::move(part));
    }

    // Loaded before the bars are set up, as these take their state from the trays' item types.
    m_wool_tray->loadUIni(ini, u"TRAY_WOOL");
    m_feather_tray->loadUIni(ini, u"TRAY_FEATHERS");

    const std::pair<cGMProgress*, iGMTray*> bars[] = {{m_wool_progress, m_wool_tray},
                                                      {m_feather_progress, m_feather_tray}};
    m_wool_progress->setEndOffset(FarmIni::getPair(ini, u"COMMON", u"progress_wool_offset", Vector2(0.0f, 0.0f)));
    m_feather_progress->setEndOffset(
        FarmIni::getPair(ini, u"COMMON", u"progress_feathers_offset", Vector2(0.0f, 0.0f)));
    for (const auto& [progress, tray] : bars) {
        progress->setState(tray->getItemType());
        progress->setValue(0.0f);
        progress->setMaxValue(m_cutting_time);
        progress->setDeep(progress->getDeep() + 50.0f);
    }
    setCutterState(CUTTER_IDLE);
    refreshQueue();
}

// A null animal only asks whether there is room. The animal being cut holds no queue place, so a
// queue_size of 2 allows three animals inside. One already queued or being cut is refused; the
// type is checked in putAnimal, not here.
bool cGMCutHouse::canPutAnimal(const iGMAnimal* animal) const
{
    if (m_queue.size() >= m_queue_size)
        return false;
    if (animal == nullptr)
        return true;
    return animal != m_current && std::find(m_queue.begin(), m_queue.end(), animal) == m_queue.end();
}

bool cGMCutHouse::putAnimal(iGMAnimal* animal)
{
    if (animal == nullptr || !canPutAnimal(static_cast<const iGMAnimal*>(animal)))
        return false;
    const int32_t type = animal->getAnimalType();
    // Only sheep and peacocks have anything to cut.
    if (type != ANIMAL_SHEEP && type != ANIMAL_PEACOCK)
        return false;
    // From here the animal stays hidden and disabled until release brings it back at the exit
    // point.
    animal->disable();
    animal->hide();
    m_queue.push_back(animal);
    refreshQueue();
    tryStartCutting();
    if (cGMObjectManager* field = cGMObjectManager::getInstance())
        if (auto* farmer = dynamic_cast<iGMWorker*>(field->getCharacter()))
            farmer->countCombo(TASK_TYPE_CUTTING);
    return true;
}

// Expects an animal already taken out of the queue. With the wrong type or a full tray it returns
// false and changes nothing, so tryStartCutting asks canStart before removing the animal.
bool cGMCutHouse::startWith(iGMAnimal* animal)
{
    const int32_t type = animal->getAnimalType();
    if (type == ANIMAL_SHEEP && m_wool_tray->canPut(1)) {
        m_current = animal;
        setCutterState(CUTTER_SHEEP);
        return true;
    }
    if (type == ANIMAL_PEACOCK && m_feather_tray->canPut(1)) {
        m_current = animal;
        setCutterState(CUTTER_PEACOCK);
        return true;
    }
    return false;
}

void cGMCutHouse::tryStartCutting()
{
    // One animal is cut at a time, so callers may retry freely: while a cut runs or nothing waits,
    // this returns without effect.
    if (m_state != CUTTER_IDLE || m_current != nullptr || m_queue.empty())
        return;
    iGMAnimal* head = m_queue.front();
    if (canStart(head)) {
        // Removed before startWith, because setCutterState redraws the queue from m_queue.
        m_queue.erase(m_queue.begin());
        startWith(head);
        return;
    }
    // With the head blocked, the last animal may go ahead: if the wool tray is full and a sheep
    // waits before a peacock, the peacock is cut first. Animals between the two ends are not
    // tried, and the comparison avoids testing a lone animal twice.
    iGMAnimal* tail = m_queue.back();
    if (tail != head && canStart(tail)) {
        m_queue.pop_back();
        startWith(tail);
    }
}

bool cGMCutHouse::canStart(const iGMAnimal* animal) const
{
    const int32_t type = animal->getAnimalType();
    return (type == ANIMAL_SHEEP && m_wool_tray->canPut(1)) || (type == ANIMAL_PEACOCK && m_feather_tray->canPut(1));
}

void cGMCutHouse::setParts(uint32_t entry)
{
    for (sPart& part : m_parts)
        part.set->setAnimationIndex(entry);
}

// A cut begins with the put animation while particles and parts still wait; onPutAnimationEnd then
// switches them to work. m_current has to be set before a cut is entered, while going idle clears
// it here.
void cGMCutHouse::setCutterState(int32_t state)
{
    if (state == CUTTER_IDLE) {
        m_current = nullptr;
        m_cutter->setOnAnimationEnd(nullptr, nullptr, 0);
        // With the flag cleared, a late end of the put animation has no effect.
        m_put_playing = false;
        m_cutter_set->setAnimationIndex(WAIT);
        m_particle_set->setAnimationIndex(WAIT);
        setParts(PART_WAIT);
    } else {
        m_cutter_set->setAnimationIndex(state == CUTTER_SHEEP ? PUT_SHEEP : PUT_PEACOCK);
        m_particle_set->setAnimationIndex(WAIT);
        m_put_playing = true;
        m_cutter->setOnAnimationEnd(&cGMCutHouse::onPutAnimationEnd, this, 0);
        // The countdown starts together with the put animation, which is therefore part of the
        // cutting time: 10 with a put of 2 leaves 8 for the cut itself.
        m_countdown = m_cutting_time;
        iGMFarmHost::current().playSound(
            state == CUTTER_SHEEP ? u"CUT_HOUSE_SHEEP_CUTTING" : u"CUT_HOUSE_PEACOCK_CUTTING", getPosition());
        setParts(PART_WAIT);
        refreshQueue();
    }
    m_state = state;
}

void cGMCutHouse::onPutAnimationEnd(void* data)
{
    auto* house = static_cast<cGMCutHouse*>(data);
    // The end can be reported by the picture's callback or by process; the flag lets only the
    // first report through.
    if (!house->m_put_playing)
        return;
    house->m_put_playing = false;
    house->m_cutter->setOnAnimationEnd(nullptr, nullptr, 0);
    const uint32_t entry = house->m_state == CUTTER_PEACOCK ? CUT_PEACOCK : CUT_SHEEP;
    house->m_cutter_set->setAnimationIndex(entry);
    house->m_particle_set->setAnimationIndex(entry);
    house->setParts(PART_WORK);
}

void cGMCutHouse::refreshQueue()
{
    // Hiding both first covers a queue that has shrunk. At most the first two animals are drawn,
    // so a longer queue holds more than can be seen.
    m_queue1->hide();
    m_queue2->hide();
    const auto entryOf = [](const iGMAnimal* animal) {
        return animal->getAnimalType() == ANIMAL_PEACOCK ? QUEUE_PEACOCK : QUEUE_SHEEP;
    };
    if (!m_queue.empty()) {
        m_queue1_set->setAnimationIndex(entryOf(m_queue[0]));
        m_queue1->show();
    }
    if (m_queue.size() >= 2) {
        m_queue2_set->setAnimationIndex(entryOf(m_queue[1]));
        m_queue2->show();
    }
}

void cGMCutHouse::release(iGMAnimal* animal)
{
    animal->show();
    animal->enable();
    animal->setPosition(getExitPos());
}

void cGMCutHouse::finishCut()
{
    // Kept in a local, because going idle clears m_current.
    iGMAnimal* animal = m_current;
    const bool sheep = m_state == CUTTER_SHEEP;
    iGMTray* tray = sheep ? m_wool_tray : m_feather_tray;
    // The tray had room for one when the cut began; what does not fit is lost
    // rather than put past its last slot.
    uint32_t amount = sheep ? m_amount_wool : m_amount_feathers;
    // Trims one by one to what fits: an amount of 3 with room for 2 puts 2.
    while (amount > 0 && !tray->canPut(amount))
        --amount;
    // The state is still cutting here, so a tryStartCutting reached through the tray's change
    // event returns at once instead of replacing m_current.
    tray->put(amount);
    iGMFarmHost::current().playSound(sheep ? u"CUT_HOUSE_FLEECE_READY" : u"CUT_HOUSE_PLUMAGE_READY", getPosition());
    if (animal != nullptr) {
        animal->takeProduct();
        release(animal);
    }
    // Going idle must come before tryStartCutting, which refuses to start while a cut is set.
    setCutterState(CUTTER_IDLE);
    refreshQueue();
    tryStartCutting();
}

void cGMCutHouse::onObjectRemoved(iGMTerrainObject* object)
{
    if (object == this) {
        // The animals inside come out where they would have left.
        for (iGMAnimal* animal : m_queue)
            release(animal);
        m_queue.clear();
        if (m_current != nullptr)
            release(m_current);
        setCutterState(CUTTER_IDLE);
        refreshQueue();
        return;
    }
    // An animal that is removed itself is only forgotten, not released, so that no pointer to it
    // stays in the queue.
    const auto it = std::find(m_queue.begin(), m_queue.end(), object);
    if (it != m_queue.end()) {
        m_queue.erase(it);
        refreshQueue();
    }
    if (m_current != nullptr && object == m_current) {
        // The cut of an animal that left the field ends without a product.
        setCutterState(CUTTER_IDLE);
        m_wool_progress->setValue(0.0f);
        m_feather_progress->setValue(0.0f);
    }
}

void cGMCutHouse::process()
{
    iGMTerrainObject::process();
    const float dt = getTickTimeGame();
    m_cutter_set->update(dt);
    // The put animation ends in the picture's end callback when it is drawn;
    // a house that is not drawn (off screen, headless) ends it here.
    if (m_put_playing && !m_cutter->getAnimLooped(0) && m_cutter->getAnimPosition(0) >= m_cutter->getAnimLength(0))
        onPutAnimationEnd(this);
    m_particle_set->update(dt);
    if (!m_queue.empty())
        m_queue1_set->update(dt);
    if (m_queue.size() >= 2)
        m_queue2_set->update(dt);
    if (m_state == CUTTER_SHEEP || m_state == CUTTER_PEACOCK) {
        m_countdown -= dt;
        cGMProgress* progress = m_state == CUTTER_SHEEP ? m_wool_progress : m_feather_progress;
        // The bar shows elapsed time: a cutting time of 10 with 4 left gives 6. A last step that
        // overshoots to -0.1 would give 10.1 and is held at 10.
        progress->setValue(std::min(m_cutting_time, m_cutting_time - m_countdown));
        if (m_countdown <= 0.0f)
            finishCut();
    } else {
        // Retried on each idle pass, which also starts the next animal after onObjectRemoved has
        // ended a cut.
        tryStartCutting();
    }
    const bool highlight = isHighlighted();
    for (cPictureHL* picture : {m_back, m_base, m_cutter})
        picture->setHighLight(highlight);
    for (sPart& part : m_parts) {
        part.picture->setHighLight(highlight);
        part.set->update(dt);
    }
    // A bar gets true only while its own product is being cut and the house or that tray is
    // highlighted.
    m_wool_progress->update(m_state == CUTTER_SHEEP && (highlight || m_wool_tray->isHighlighted()));
    m_feather_progress->update(m_state == CUTTER_PEACOCK && (highlight || m_feather_tray->isHighlighted()));
    // While feathers wait, the tutorial is asked for its hint (shown once).
    if (m_feather_tray->getCount() > 0)
        iGMLessonHost::current().onEvent(EVENT_C_FIRST_PLUMAGE, this);
}

void cGMCutHouse::save(sSerializationRecord& record)
{
    // Feathers come before wool, and load has to keep that order. The queue, the animal being cut
    // and the countdown are not written.
    savePosition(record);
    m_feather_tray->save(record);
    m_wool_tray->save(record);
}

void cGMCutHouse::load(sSerializationRecord& record)
{
    loadPosition(record);
    m_feather_tray->load(record);
    m_wool_tray->load(record);
}

// Unlike the overload for animals, this one refuses null, as well as objects that are not animals.
bool cGMCutHouse::canPutAnimal(iGMTerrainObject* animal)
{
    const auto* beast = dynamic_cast<const iGMAnimal*>(animal);
    return beast != nullptr && canPutAnimal(beast);
}

iGMTray* cGMCutHouse::getProductTray(int32_t item)
{
    // Other items give nullptr, so callers have to check the result.
    switch (item) {
    case ITEM_WOOL: return m_wool_tray;
    case ITEM_FEATHERS: return m_feather_tray;
    default: return nullptr;
    }
}
