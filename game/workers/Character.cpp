#include "workers/Character.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "shell/PictureHL.h"
#include "shell/ScreenBox.h"
#include "shell/SoundPlayer.h"
#include "ui/Picture.h"
#include "ui/Text.h"
#include "workers/CharacterHands.h"
#include "workers/ItemsTablet.h"
#include "workers/TaskWait.h"
#include "workers/Waypoint.h"
#include "workers/WaypointManager.h"
#include "workers/WorkTargets.h"
#include "workers/WorkerTask.h"
#include "workers/WorkerHost.h"
#include "world/Feeder.h"
#include "world/ItemSource.h"
#include "world/FieldHost.h"
#include "world/LessonHost.h"
#include "world/ProgressHost.h"
#include "world/TutorialStep.h"
#include "world/UpgradeManager.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{
void completeStep(eTutorialStep step)
{
    iGMLessonHost::current().completeStep(step);
}

// The chains of milking and cutting, and the watering run, start again.
void resetChains(bool withChains)
{
    iGMProgressTrophies& trophies = iGMProgressTrophies::current();
    if (withChains) {
        trophies.setCounter(TROPHY_CHAIN_MAKER, 0);
        trophies.setCounter(TROPHY_CHAIN_MASTER, 0);
    }
    trophies.setCounter(TROPHY_SILVER_BUCKET, 0);
    trophies.setCounter(TROPHY_GOLD_BUCKET, 0);
}

// The sections of the refusal signs, in the order of eRefusal.
const char16_t* const REFUSAL_SECTIONS[cGMCharacter::REFUSAL_COUNT] = {
    u"REFUSED",
    u"REFUSED_CRATE",
    u"REFUSED_WATER",
    u"REFUSED_BUCKET",
};

iGMWorkPlant* plantOf(iGMTerrainObject* target)
{
    return cGMWaypoint::workPlantOf(target);
}

// Why goods were not put into a factory, a feeder, a trough or the night
// stall: an input that would take one of them but has no room is full;
// otherwise none of them goes there.
cGMCharacter::eReason loadReason(const std::vector<int32_t>& items, iGMTerrainObject* target)
{
    if (items.empty())
        return cGMCharacter::REASON_EMPTY;
    auto* factory = dynamic_cast<iGMWorkFactory*>(target);
    if (factory != nullptr && factory->isBroken())
        return cGMCharacter::REASON_TOOLS;
    auto* forage = dynamic_cast<iGMWorkForage*>(factory != nullptr ? factory->getFeeder(ITEM_NONE) : target);
    for (int32_t item : items) {
        if (factory != nullptr && factory->getFeeder(item) != nullptr)
            return cGMCharacter::REASON_FULL;
        if (auto* feeder = dynamic_cast<iGMFeeder*>(target); feeder != nullptr && feeder->getItemType() == item)
            return cGMCharacter::REASON_FULL;
        if ((forage != nullptr || dynamic_cast<iGMWorkStall*>(target) != nullptr) && ItemKinds::isFruit(item))
            return cGMCharacter::REASON_FULL;
    }
    return cGMCharacter::REASON_NOT_TAKEN;
}
} // namespace

const char16_t* const cGMCharacter::REASON_TEXTS[REASON_COUNT] = {
    u"refused_other",     u"refused_crate",     u"refused_crate_full", u"refused_water",
    u"refused_bucket",    u"refused_seeds",     u"refused_bed_taken",  u"refused_not_ripe",
    u"refused_not_ready", u"refused_full",      u"refused_not_taken",  u"refused_empty",
    u"refused_nothing_left", u"refused_hands_full", u"refused_tools",  u"refused_lesson",
    u"refused_marked_place", u"refused_milk_first", u"refused_no_room", u"refused_in_the_way",
    u"refused_coop",
};

std::set<const cGMCharacter*> cGMCharacter::ms_live;

cGMCharacter::cGMCharacter(UI::cPanel* parent) : iGMWorker(parent)
{
    ms_live.insert(this);
    for (UI::cPicture*& sign : m_refusal_signs) {
        sign = new UI::cPicture(this);
        pinChild(sign, true);
        sign->hide();
    }
    m_reason_plate = new UI::cPicture(this);
    pinChild(m_reason_plate, true);
    m_reason_plate->hide();
    m_reason_text = new UI::cText(this);
    pinChild(m_reason_text, true);
    m_reason_text->hide();
}

cGMCharacter::~cGMCharacter()
{
    ms_live.erase(this);
    hide();
    disable();
    deactivate();
    if (m_listening) {
        if (cGMUpgradeManager* upgrades = cGMUpgradeManager::getInstance())
            upgrades->removeListener(UPGRADE_CHARACTER_MOVE_SPEED, this);
    }
    for (UI::cPicture*& sign : m_refusal_signs) {
        delete sign;
        sign = nullptr;
    }
    delete m_reason_text;
    m_reason_text = nullptr;
    delete m_reason_plate;
    m_reason_plate = nullptr;
}

void cGMCharacter::loadUIni(iUIni* ini, const WString& section)
{
    iGMWorker::loadUIni(ini, section);
    if (ini == nullptr)
        return;
    readKey(ini, u"COMMON", u"speed_upgraded", m_upgraded_speed);
    readKey(ini, u"COMMON", u"work_speed_upgraded", m_upgraded_work_speed);
    readKey(ini, REFUSAL_SECTIONS[REFUSAL_OTHER], u"time", m_refusal_time);
    for (int32_t which = 0; which < REFUSAL_COUNT; ++which) {
        m_refusal_signs[which]->loadUIni(ini, REFUSAL_SECTIONS[which]);
        m_refusal_signs[which]->hide();
    }
    m_reason_plate->loadUIni(ini, u"REFUSED_PLATE");
    m_reason_text->loadUIni(ini, u"REFUSED_REASON");
    m_sign_home = m_refusal_signs[REFUSAL_OTHER]->getPosition();
    m_plate_home = m_reason_plate->getPosition();
    m_text_home = m_reason_text->getPosition();
    m_reason_plate->hide();
    m_reason_text->hide();
    m_refusal_left = 0.0f;
    m_refusals = 0;
    m_orders_done = 0;
    cGMUpgradeManager* upgrades = cGMUpgradeManager::getInstance();
    if (upgrades != nullptr && !m_listening) {
        m_listening = true;
        upgrades->addListener(this, UPGRADE_CHARACTER_MOVE_SPEED);
    }
}

void cGMCharacter::applyUpgrade(int32_t kind)
{
    if (kind != UPGRADE_CHARACTER_MOVE_SPEED)
        return;
    m_upgraded = true;
    setSpeed(m_upgraded_speed);
    setBaseWorkSpeed(m_upgraded_work_speed);
}

void cGMCharacter::cancelLastOrder()
{
    if (isAIEnabled())
        return;
    cGMWaypointManager* waypoints = cGMWaypointManager::getInstance();
    if (waypoints == nullptr || waypoints->countWaypoints(this) < 2) {
        // The player took the order back: its end says nothing.
        m_cancelling = true;
        getCancelEvent().fire();
        finishTask();
        m_cancelling = false;
    }
    if (waypoints != nullptr && waypoints->countWaypoints(this) > 0)
        waypoints->removeLastWaypoint(this);
}

void cGMCharacter::clearHands()
{
    getHands().clear();
}

void cGMCharacter::onTaskFinished(int32_t taskType, int32_t result)
{
    if (result == iGMTask::RESULT_DONE) {
        if (getCurrentWaypoint() != nullptr)
            ++m_orders_done;
        reactToSuccess(taskType);
    } else if (result == iGMTask::RESULT_FAILED && !isAIEnabled()) {
        refuseOrder(taskType);
    } else if (result == iGMTask::RESULT_NOTHING && !isAIEnabled() && !m_cancelling && !isReplanning() &&
               standingOrder() != nullptr) {
        // The job ended with nothing done while its order still stands: its
        // object left the field under him, or there was no way to it. The
        // order goes now; without a word the player would see it vanish.
        refuseLostOrders(1, isTargetLeaving() ? REASON_NOTHING_LEFT : REASON_OTHER);
    }
    iGMWorker::onTaskFinished(taskType, result);
}

cGMWaypoint* cGMCharacter::standingOrder() const
{
    // The order he works may have been cleared from under his task (the
    // lesson's reset); only one still at the head of his queue is his.
    cGMWaypoint* order = getCurrentWaypoint();
    const cGMWaypointManager* waypoints = cGMWaypointManager::getInstance();
    if (order == nullptr || waypoints == nullptr)
        return nullptr;
    return waypoints->getCurrentWaypoint(const_cast<cGMCharacter*>(this)) == order ? order : nullptr;
}

void cGMCharacter::refuseLostOrders(uint32_t count, eReason reason)
{
    if (count == 0 || isAIEnabled())
        return;
    if (cSoundPlayer* sounds = cSoundPlayer::getInstance())
        sounds->play(REFUSED_SOUND, getPosition());
    // One sign shows; each lost order counts as refused.
    for (uint32_t n = 0; n < count; ++n)
        showRefusal(signOf(reason), reason);
    holdRefusal();
}

void cGMCharacter::clearOrders(eReason reason)
{
    cGMWaypointManager* waypoints = cGMWaypointManager::getInstance();
    if (waypoints == nullptr)
        return;
    // The order whose success is being reported is done, not lost; so is
    // the one whose work has its effect right now, which may itself end the
    // lesson's step that clears the orders (the fourth tangerine put into
    // the jam kitchen): he did what the player asked.
    // The latter counts as done here: its order leaves the queue before its
    // task ends, and the task's end then answers for no order.
    const auto* job = dynamic_cast<const iGMWorkerTask*>(getTask());
    const bool effect = job != nullptr && job->getStep() >= iGMWorkerTask::WORK_EFFECT_STEP;
    uint32_t lost = waypoints->countWaypoints(this);
    if ((m_reporting_done || effect) && lost > 0 && standingOrder() != nullptr) {
        --lost;
        if (!m_reporting_done)
            ++m_orders_done;
    }
    waypoints->clearWaypoints(this);
    refuseLostOrders(lost, reason);
}

void cGMCharacter::holdRefusal()
{
    m_refusal_left = m_refusal_time;
    const cGMWaypointManager* waypoints = cGMWaypointManager::getInstance();
    m_orders_at_refusal = waypoints != nullptr ? waypoints->countOrdersGiven(this) : 0;
}

void cGMCharacter::process()
{
    if (m_refusal_left > 0.0f) {
        // The sign stands until it is read, or until the player has moved
        // on to his next order.
        const cGMWaypointManager* waypoints = cGMWaypointManager::getInstance();
        const bool ordered = waypoints != nullptr && waypoints->countOrdersGiven(this) > m_orders_at_refusal;
        m_refusal_left -= getTickTimeGame();
        if (m_refusal_left <= 0.0f || ordered) {
            m_refusal_left = 0.0f;
            showRefusal(REFUSAL_COUNT, REASON_OTHER);
        } else {
            placeRefusal();
        }
    }
    iGMWorker::process();
}

cGMCharacter::eRefusal cGMCharacter::refusalOf(int32_t taskType) const
{
    // A crate bubble over a farmer holding a crate with room sends the
    // player for a crate he already has.
    const cGMCharacterHands& hands = *getHands();
    const int32_t held = hands.getContainer();
    const bool room = hands.getItems().size() < hands.getCapacity(held);
    switch (taskType) {
    case TASK_TYPE_HARVESTING:
        return held == cGMCharacterHands::CONTAINER_CRATE && room ? REFUSAL_OTHER : REFUSAL_CRATE;
    case TASK_TYPE_FILL_WATER:
        return held == cGMCharacterHands::CONTAINER_WATER ? REFUSAL_OTHER : REFUSAL_WATER;
    case TASK_TYPE_MILKING:
        return held == cGMCharacterHands::CONTAINER_BUCKET || (held == cGMCharacterHands::CONTAINER_MILK && room)
                   ? REFUSAL_OTHER
                   : REFUSAL_BUCKET;
    default:
        return REFUSAL_OTHER;
    }
}

UI::cPicture* cGMCharacter::getRefusalSign() const
{
    for (UI::cPicture* sign : m_refusal_signs)
        if (sign->isVisible())
            return sign;
    return nullptr;
}

cGMCharacter::eReason cGMCharacter::reasonOf(int32_t taskType, iGMTerrainObject* target) const
{
    const cGMCharacterHands& hands = *getHands();
    const eRefusal lacking = refusalOf(taskType);
    const bool crate = hands.getContainer() == cGMCharacterHands::CONTAINER_CRATE;
    auto* animal = dynamic_cast<iGMFieldAnimal*>(target);
    switch (taskType) {
    case TASK_TYPE_HARVESTING: {
        // Seeds sent to a bed that grows something: he was meant to plant.
        if (hands.holdsSeeds())
            return REASON_BED_TAKEN;
        // A thirsty plant bears nothing until watered: water is what he
        // lacks, not a crate for a harvest that is not there.
        iGMWorkPlant* plant = plantOf(target);
        const bool bare = plant != nullptr && !plant->hasItem();
        if (bare && plant->getState() == iGMPlantGrowth::STATE_NEED_WATER)
            return REASON_WATER;
        if (lacking == REFUSAL_CRATE)
            return crate ? REASON_CRATE_FULL : REASON_CRATE;
        return bare ? REASON_NOT_RIPE : REASON_OTHER;
    }
    case TASK_TYPE_FILL_WATER:
        return lacking == REFUSAL_WATER ? REASON_WATER : REASON_FULL;
    case TASK_TYPE_MILKING:
        if (lacking == REFUSAL_BUCKET)
            return hands.getContainer() == cGMCharacterHands::CONTAINER_MILK ? REASON_HANDS_FULL : REASON_BUCKET;
        return animal != nullptr && !animal->isReady() ? REASON_NOT_READY : REASON_OTHER;
    case TASK_TYPE_PLANTING:
        return hands.holdsSeeds() ? REASON_OTHER : REASON_SEEDS;
    case TASK_TYPE_TAKE: {
        auto* source = dynamic_cast<iGMItemSource*>(target);
        if (source != nullptr && !source->hasItem())
            return REASON_NOTHING_LEFT;
        if (source == nullptr || hands.canTake(source->getItemType()))
            return REASON_OTHER;
        // Water is drawn into a bucket: hands without one (empty ones too)
        // lack the bucket, they are not full.
        if (source->getItemType() == ITEM_WATER && hands.getContainer() != cGMCharacterHands::CONTAINER_WATER)
            return REASON_BUCKET;
        return REASON_HANDS_FULL;
    }
    case TASK_TYPE_LOAD_RAW:
    case TASK_TYPE_REPAIR:
    case TASK_TYPE_LOAD_STALL:
    case TASK_TYPE_LOAD_FORAGE:
        return loadReason(hands.getItems(), target);
    case TASK_TYPE_STORE_ITEMS:
        return hands.getItems().empty() ? REASON_EMPTY : REASON_OTHER;
    case TASK_TYPE_TAKE_CHICKEN:
        // A chicken is carried off in a coop: hands without one (empty ones
        // too) lack the coop, they are not full.
        if (hands.getContainer() != cGMCharacterHands::CONTAINER_CHICKEN)
            return REASON_COOP;
        return REASON_HANDS_FULL;
    case TASK_TYPE_LEAD_SHEEP:
    case TASK_TYPE_TAKE_PEACOCK:
        return animal != nullptr && !animal->isReady() ? REASON_NOT_READY : REASON_HANDS_FULL;
    default:
        return REASON_OTHER;
    }
}

void cGMCharacter::refuseOrder(int32_t taskType)
{
    // The player sent him to a job his hands or the target could not do
    // (a tree without a crate, the nest with a crate, a hen house without
    // water): he tells so, or the player sees him stand and wonders why.
    // The bubble says it where the sound is off, the line under it why.
    if (cSoundPlayer* sounds = cSoundPlayer::getInstance())
        sounds->play(REFUSED_SOUND, getPosition());
    eReason reason = reasonOf(taskType, getCurrentTarget());
    // What the target offered at the order went before he came (a thief,
    // the helper or an earlier order took it): not "not ripe", "not ready"
    // or the water a stripped plant now wants, there is nothing left for
    // him.
    const cGMWaypoint* order = standingOrder();
    const bool targetsLack = reason == REASON_OTHER || reason == REASON_NOT_RIPE || reason == REASON_NOT_READY ||
                             reason == REASON_WATER;
    if (targetsLack && order != nullptr && order->wasOffered() && !cGMWaypoint::offersWork(order->getTarget()))
        reason = REASON_NOTHING_LEFT;
    showRefusal(signOf(reason), reason);
    holdRefusal();
}

void cGMCharacter::refuseClick(iGMTerrainObject* target, bool lessonLocked)
{
    if (isAIEnabled() || target == nullptr)
        return;
    // The job the click would have given, judged without walking there.
    int32_t job = TASK_TYPE_NONE;
    if (auto* animal = dynamic_cast<iGMFieldAnimal*>(target)) {
        switch (animal->getAnimalType()) {
        case ANIMAL_GOAT: job = TASK_TYPE_MILKING; break;
        case ANIMAL_SHEEP: job = TASK_TYPE_LEAD_SHEEP; break;
        case ANIMAL_PEACOCK: job = TASK_TYPE_TAKE_PEACOCK; break;
        case ANIMAL_CHICKEN: job = TASK_TYPE_TAKE_CHICKEN; break;
        default: break;
        }
    } else if (plantOf(target) != nullptr && plantOf(target)->hasItem()) {
        job = TASK_TYPE_HARVESTING;
    } else if (target->getKind() == OBJECT_KIND_DRINKING_BOWL || target->getKind() == OBJECT_KIND_HEN_HOUSE) {
        job = TASK_TYPE_FILL_WATER;
    }
    eReason reason = job != TASK_TYPE_NONE ? reasonOf(job, target) : REASON_OTHER;
    // The lesson sends the hungry goat to its meadow with a click: one whose
    // milk waits goes nowhere until it is milked, which needs the bucket.
    if (reason == REASON_BUCKET && iGMLessonHost::current().isAnimalLesson())
        reason = REASON_MILK_FIRST;
    // What his hands lack says more than the lesson's lock.
    if (lessonLocked && signOf(reason) == REFUSAL_OTHER)
        reason = REASON_LESSON;
    if (cSoundPlayer* sounds = cSoundPlayer::getInstance())
        sounds->play(REFUSED_SOUND, getPosition());
    // The player looks at what he clicked, which may lie far from the
    // farmer, off the screen even.
    refuseAt(reason, lookPointOf(target));
}

void cGMCharacter::refuseAt(eReason reason, const Vector2& terrainPoint)
{
    refuseAt(reason, LookBox{terrainPoint, terrainPoint});
}

void cGMCharacter::refuseAt(eReason reason, const LookBox& seen)
{
    showRefusal(signOf(reason), reason, seen);
    holdRefusal();
}

bool cGMCharacter::refuseBedAt(const Vector2& terrainPoint)
{
    if (isAIEnabled() || getHands().countItems(ITEM_SOIL) == 0)
        return false;
    const eBedPlace place = WorkerField::bedPlaceAt(terrainPoint);
    if (place == BED_FITS)
        return false;
    if (cSoundPlayer* sounds = cSoundPlayer::getInstance())
        sounds->play(REFUSED_SOUND, getPosition());
    refuseAt(place == BED_NO_ROOM ? REASON_NO_ROOM : REASON_IN_THE_WAY, terrainPoint);
    return true;
}

Vector2 cGMCharacter::lookPointOf(iGMTerrainObject* object)
{
    const LookBox box = lookBoxOf(object);
    return (box[0] + box[1]) * 0.5f;
}

cGMCharacter::LookBox cGMCharacter::lookBoxOf(iGMTerrainObject* object)
{
    std::array<float, 4> drawn{1e30f, 1e30f, -1e30f, -1e30f};
    auto add = [&](iGMTerrainObject* part) {
        auto* picture = dynamic_cast<UI::cPicture*>(part != nullptr ? part->getMainPicture() : nullptr);
        if (picture == nullptr || !part->isVisible())
            return;
        const std::array<float, 4> box = Shell::screenBox(picture);
        if (box[2] <= box[0])
            return;
        drawn = {std::min(drawn[0], box[0]), std::min(drawn[1], box[1]), std::max(drawn[2], box[2]),
                 std::max(drawn[3], box[3])};
    };
    add(object);
    for (int32_t i = 0; i < object->getLinkedCount(); ++i)
        add(object->getLinked(i));
    if (drawn[2] <= drawn[0])
        return {object->getPosition(), object->getPosition()};
    return {iGMTerrainObject::toTerrain(Vector2(drawn[0], drawn[1])),
            iGMTerrainObject::toTerrain(Vector2(drawn[2], drawn[3]))};
}

void cGMCharacter::withdrawRefusal(eReason reason)
{
    if (m_refusal_left <= 0.0f || m_reason != reason)
        return;
    m_refusal_left = 0.0f;
    showRefusal(REFUSAL_COUNT, REASON_OTHER);
}

bool cGMCharacter::refusalCovers(const std::array<float, 4>& box)
{
    for (const cGMCharacter* character : ms_live)
        if (character->m_reason_plate->isVisible() && character->isVisible() &&
            Shell::overlaps(Shell::screenBox(character->m_reason_plate), box))
            return true;
    return false;
}

std::vector<std::array<float, 4>> cGMCharacter::figureBoxes()
{
    std::vector<std::array<float, 4>> boxes;
    for (const cGMCharacter* character : ms_live) {
        auto* body = dynamic_cast<UI::cPicture*>(character->getMainPicture());
        if (body == nullptr || !character->isVisible() || !body->isVisible())
            continue;
        const std::array<float, 4> frame = Shell::screenBox(body);
        const float width = frame[2] - frame[0];
        if (width <= 0.0f || frame[3] <= frame[1])
            continue;
        const float side = width * (1.0f - FIGURE_WIDTH_SHARE) / 2.0f;
        boxes.push_back({frame[0] + side, frame[1] + (frame[3] - frame[1]) * FIGURE_TOP_SHARE, frame[2] - side,
                         frame[3]});
    }
    return boxes;
}

cGMCharacter::eRefusal cGMCharacter::signOf(eReason reason)
{
    switch (reason) {
    case REASON_CRATE:
    case REASON_CRATE_FULL: return REFUSAL_CRATE;
    case REASON_WATER: return REFUSAL_WATER;
    case REASON_BUCKET:
    case REASON_MILK_FIRST: return REFUSAL_BUCKET;
    default: return REFUSAL_OTHER;
    }
}

// Only the sign given shows, with the reason's line; REFUSAL_COUNT hides
// them all.
void cGMCharacter::showRefusal(eRefusal which, eReason reason, const std::optional<LookBox>& lookAt)
{
    m_look_at = lookAt;
    for (int32_t n = 0; n < REFUSAL_COUNT; ++n) {
        if (n == which)
            m_refusal_signs[n]->show();
        else
            m_refusal_signs[n]->hide();
    }
    m_reason = reason;
    if (which == REFUSAL_COUNT) {
        m_reason_plate->hide();
        m_reason_text->hide();
        return;
    }
    ++m_refusals;
    m_reason_text->setTextID(REASON_TEXTS[reason]);
    m_reason_plate->show();
    m_reason_text->show();
    placeRefusal();
}

void cGMCharacter::placeRefusal()
{
    UI::cPicture* sign = getRefusalSign();
    if (sign == nullptr)
        return;
    sign->setPosition(m_sign_home);
    m_reason_plate->setPosition(m_plate_home);
    m_reason_text->setPosition(m_text_home);
    const std::array<float, 4> signBox = Shell::screenBox(sign);
    const std::array<float, 4> plateBox = Shell::screenBox(m_reason_plate);
    std::array<float, 4> group{std::min(signBox[0], plateBox[0]), std::min(signBox[1], plateBox[1]),
                               std::max(signBox[2], plateBox[2]), std::max(signBox[3], plateBox[3])};
    if (group[2] <= group[0])
        return;
    const std::array<float, 4> body = Shell::screenBox(getBody());
    // Words over a farmer far from what the player clicked, or off the
    // screen, go unread: they stand over what he looks at instead, just
    // above its top (the top of a building near the screen's top lies
    // under the bars). So they do too where, over the farmer, they would
    // cover it.
    Vector2 toLook(0.0f, 0.0f);
    std::vector<std::array<float, 4>> keepOff;
    if (m_look_at) {
        const Vector2 corner = iGMTerrainObject::toScreen((*m_look_at)[0]);
        const Vector2 across = iGMTerrainObject::toScreen((*m_look_at)[1]);
        const std::array<float, 4> looked{corner.x, corner.y, across.x, across.y};
        const Vector2 look((looked[0] + looked[2]) * 0.5f, looked[1]);
        const Vector2 head((body[0] + body[2]) * 0.5f, body[1]);
        const auto [width, height] = Shell::screenSize();
        const bool seen = Shell::overlaps(body, {0.0f, 0.0f, width, height});
        const float dx = look.x - head.x;
        const float dy = look.y - head.y;
        if (!seen || dx * dx + dy * dy > NEAR_LOOK * NEAR_LOOK || Shell::overlaps(group, looked)) {
            toLook = Vector2(look.x - (group[0] + group[2]) * 0.5f, look.y - group[3]);
            group = {group[0] + toLook.x, group[1] + toLook.y, group[2] + toLook.x, group[3] + toLook.y};
        }
        if (looked[2] > looked[0])
            keepOff.push_back(looked);
    }
    const std::vector<std::array<float, 4>> avoid{body};
    // What his hands hold (his items board), what a factory nearby lacks
    // (its sign) and what a plant by him asks for (its water bubble, which
    // his crossed-out water answers) are read beside his words, never under
    // them.
    if (getTablet()->isVisible())
        keepOff.push_back(Shell::screenBox(getTablet()->getPicture()));
    for (UI::cPicture* plate : WorkerField::buildingSigns())
        keepOff.push_back(Shell::screenBox(plate));
    for (UI::cPicture* bubble : WorkerField::plantBubbles())
        keepOff.push_back(Shell::screenBox(bubble));
    // Their places are counted in his units, which the field's zoom scales
    // on the screen.
    const Vector2 scale = getAbsoluteScale();
    if (scale.x == 0.0f || scale.y == 0.0f)
        return;
    const Vector2 step =
        Vector2(toLook.x / scale.x, toLook.y / scale.y) + Shell::clearStep(group, scale, avoid, keepOff);
    sign->setPosition(m_sign_home + step);
    m_reason_plate->setPosition(m_plate_home + step);
    m_reason_text->setPosition(m_text_home + step);
}

void cGMCharacter::reactToSuccess(int32_t taskType)
{
    m_reporting_done = true;
    reactToSuccessSteps(taskType);
    m_reporting_done = false;
}

void cGMCharacter::reactToSuccessSteps(int32_t taskType)
{
    cGMCharacterHands& hands = getHands();
    iGMTerrainObject* target = getCurrentTarget();
    switch (taskType) {
    case TASK_TYPE_MOVE:
    case TASK_TYPE_WAIT:
        break;
    case TASK_TYPE_DIGGING:
        // The lesson lays out the four beds its soil makes: a farm with empty
        // beds of its own would end it at the first, the farmer's hands
        // still full of soil and no room in them for the seeds to plant.
        if (hands.countItems(ITEM_SOIL) == 0 && iGMFieldHost::current().getSoilWithPlant(ITEM_NONE, 4) != nullptr)
            completeStep(STEP_L4_MAKE_SOILS);
        resetChains(true);
        break;
    case TASK_TYPE_PLANTING:
        if (target != nullptr && target->getKind() == OBJECT_KIND_SOIL) {
            for (eTutorialStep step : {STEP_L2_PLANT_GRASS_SEED, STEP_L2_PLANT_STRAWBERRY_SEEDS, STEP_L1_PLANT_CORN_2,
                                       STEP_L1_PLANT_CORN_1})
                completeStep(step);
            // The lesson ends once every bed it points at is planted.
            completeStep(STEP_L4_PLANT_CORN);
        }
        resetChains(true);
        break;
    case TASK_TYPE_WATERING:
        iGMProgressTrophies::current().countBucketTask(false);
        break;
    case TASK_TYPE_HARVESTING:
        if (hands.countItems(ITEM_TANGERINE) > 0)
            completeStep(STEP_L1_HARVEST_CORN);
        resetChains(false);
        break;
    case TASK_TYPE_MILKING:
        completeStep(STEP_L1_MILK_COW);
        resetChains(false);
        break;
    case TASK_TYPE_TAKE: {
        const int32_t kind = target != nullptr ? target->getKind() : OBJECT_KIND_NONE;
        if (hands.countItems(ITEM_TANGERINE_SEED) == 2) {
            completeStep(STEP_L1_TAKE_CORN_SEED);
        } else if (kind == OBJECT_KIND_CRATES) {
            completeStep(STEP_L1_TAKE_CRATE);
        } else if (kind == OBJECT_KIND_BUCKETS) {
            completeStep(STEP_L3_TAKE_BUCKET);
            completeStep(STEP_L1_TAKE_BUCKET);
        } else if (hands.countItems(ITEM_YAVAN_APPLE_SEED) == 4) {
            completeStep(STEP_L2_TAKE_STRAWBERRY_SEEDS);
        } else if (hands.countItems(ITEM_GRASS_SEED) == 1) {
            completeStep(STEP_L2_TAKE_GRASS_SEED);
        } else if (hands.countItems(ITEM_WATER) > 0) {
            completeStep(STEP_L3_TAKE_WATER);
        } else if (hands.countItems(ITEM_SOIL) == 4) {
            completeStep(STEP_L4_TAKE_BAG_SOIL);
        } else if (hands.countItems(ITEM_WOOD) > 0) {
            completeStep(STEP_L4_TAKE_WOOD);
        }
        resetChains(true);
        break;
    }
    case TASK_TYPE_STORE_ITEMS:
        for (eTutorialStep step :
             {STEP_L1_MILK_TO_STOREHOUSE, STEP_L1_CORN_TO_STOREHOUSE, STEP_L4_POPCORN_TO_STOREHOUSE})
            completeStep(step);
        resetChains(false);
        break;
    case TASK_TYPE_FILL_WATER:
        completeStep(STEP_L3_FILL_DRINKING_BOWL);
        resetChains(true);
        break;
    case TASK_TYPE_TAKE_CHICKEN:
        resetChains(true);
        break;
    default:
        resetChains(false);
        break;
    }
}
