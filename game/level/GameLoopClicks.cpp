// Clicks on the terrain and the interaction modes (normal, move, sell).

#include "core/Input.h"
#include "hud/ConfirmPanel.h"
#include "hud/EscPanel.h"
#include "hud/FailPanel.h"
#include "hud/LevelEffects.h"
#include "hud/Message.h"
#include "hud/NotifyPanel.h"
#include "hud/ShopPanel.h"
#include "hud/StartPanel.h"
#include "hud/StatusPanel.h"
#include "hud/SunPanel.h"
#include "hud/TaskRequestPanel.h"
#include "hud/TrophyPanel.h"
#include "hud/WinPanel.h"

#include "level/GameLoop.h"

#include "progression/ThiefManager.h"
#include "progression/TutorialManager.h"
#include "progression/TutorialPointers.h"
#include "shell/Cursor.h"
#include "level/GeneralLoop.h"
#include "shell/SoundPlayer.h"
#include "level/LevelWorld.h"
#include "world/Terrain.h"
#include "world/TerrainObject.h"
#include "zora/Animal.h"
#include "zora/ProductArrow.h"
#include "zora/Slave.h"

#include <utility>

namespace
{
cGMTutorialManager* tutorial()
{
    return cGMTutorialManager::getInstance();
}

cCursor* cursor()
{
    const cGeneralLoop* top = cGeneralLoop::getInstance();
    return top != nullptr ? top->getCursor() : nullptr;
}

// The tutorial backs out of the steps that a mode change or a dropped
// purchase undoes.
void rewindPlacingSteps()
{
    if (cGMTutorialManager* lesson = tutorial()) {
        lesson->rewindStep(STEP_L2_PLACE_STRAWBERRY_SEEDS);
        lesson->rewindStep(STEP_L4_PLACE_POPCORN_MACHINE);
        lesson->rewindStep(STEP_L4_PLACE_BAG_SOIL);
    }
}

const char16_t* animalSound(int32_t type)
{
    switch (type) {
    case ANIMAL_GOAT: return u"CLICK_GOAT";
    case ANIMAL_SHEEP: return u"CLICK_SHEEP";
    case ANIMAL_PEACOCK: return u"CLICK_PEACOCK";
    case ANIMAL_CHICKEN: return u"CLICK_HEN";
    default: return nullptr;
    }
}

const char16_t* slaveSound(int32_t type)
{
    switch (type) {
    case iGMSlave::SLAVE_DONKEY: return u"CLICK_DONKEY";
    case iGMSlave::SLAVE_HAMSTER: return u"CLICK_HAMSTER";
    default: return nullptr;
    }
}

// The click sound of a kind whose click queues an order.
const char16_t* queuedSound(int32_t kind)
{
    switch (kind) {
    case OBJECT_KIND_STOREHOUSE: return u"CLICK_WAREHOUSE";
    case OBJECT_KIND_CRATES: return u"CLICK_CRATE";
    case OBJECT_KIND_BUCKETS: return u"CLICK_BUCKET";
    case OBJECT_KIND_COOPS: return u"CLICK_COOPS";
    case OBJECT_KIND_TOOLS: return u"CLICK_TOOLS";
    case OBJECT_KIND_WOOD: return u"CLICK_WOOD";
    case OBJECT_KIND_WELL: return u"CLICK_WATER";
    default: return nullptr;
    }
}
} // namespace

bool cGMGameLoop::isObjectAllowed(const iGMTerrainObject* object)
{
    const cGMTutorialManager* lesson = tutorial();
    if (lesson == nullptr || !lesson->isTutorialLevel())
        return true;
    return lesson->isObjectAllowed(object);
}

// A lesson's arrow under the cursor stands for what it points at: a click
// on the arrow's body goes to its target, not to what the body covers.
iGMTerrainObject* cGMGameLoop::getLessonArrowTarget() const
{
    iInput* input = iInput::getInstance();
    return input != nullptr ? cGMTutorialArrow::targetAt(input->getCursorPos()) : nullptr;
}

bool cGMGameLoop::isCursorOverHud() const
{
    // Reading where the cursor is changes nothing of the loop.
    const Vector2 at = const_cast<cGMGameLoop*>(this)->getCursorPos();
    for (cGamePanel* panel : {static_cast<cGamePanel*>(m_panels.status), static_cast<cGamePanel*>(m_panels.shop),
                              static_cast<cGamePanel*>(m_panels.goalStrip)}) {
        if (panel != nullptr && panel->isPointInside(at))
            return true;
    }
    return cGMTutorialHint::handleClick(at) || cGMTutorialHint::stoodAt(at) || cProductArrow::ownerAt(at) != nullptr;
}

void cGMGameLoop::onLeftPress()
{
    const Vector2 at = getCursorPos();
    m_press_on_hint = cGMTutorialHint::takePress(at);
    m_press_off_field = m_press_on_hint || !isOnField(at);
}

bool cGMGameLoop::isOnField(const Vector2& at) const
{
    return m_terrain != nullptr && m_state == STATE_PLAY && !isModalWindowOpen() && !isCursorOverHud() &&
           m_terrain->isCursorInViewport() && m_terrain->isInViewport(at);
}

void cGMGameLoop::onLeftClick()
{
    const bool pressedOffField = std::exchange(m_press_off_field, false);
    if (std::exchange(m_press_on_hint, false)) {
        updateCursor();
        return;
    }
    if (m_terrain == nullptr || m_terrain->getDragState() == cGMTerrain::DRAG_DRAGGING)
        return;
    if (m_swallow_next_click) {
        m_swallow_next_click = false;
        return;
    }
    const Vector2 at = getCursorPos();
    // The arrow at the screen's edge stands for something off the screen:
    // a click on it brings that into view, and is no order on the field
    // behind the arrow. Where a lesson holds the view, which would then
    // stay there for the rest of the day, it is a click on what it stands
    // for.
    if (iGMTerrainObject* pointed = cProductArrow::ownerAt(at); pointed != nullptr && !isModalWindowOpen() &&
                                                                 m_state == STATE_PLAY) {
        const cGMTutorialManager* lesson = tutorial();
        if (lesson != nullptr && lesson->isViewLocked()) {
            if (m_mode == MODE_NORMAL && world().getCarried() == nullptr)
                onObjectClick(pointed);
        } else {
            m_terrain->scrollTo(pointed->getTerrainOrigin());
        }
        updateCursor();
        return;
    }
    if (pressedOffField || !isOnField(at)) {
        updateCursor();
        return;
    }

    iGMLevelWorld& field = world();
    if (cGMTutorialManager* lesson = tutorial(); lesson != nullptr && m_mode == MODE_NORMAL)
        lesson->onFieldOrder();
    // A quick move and click can arrive together, after this frame's hover
    // pass: the click acts on what lies under it, not on what lay under the
    // cursor before it moved. A cursor at rest keeps the pass's answer,
    // which matches the picture on screen.
    // So does the object in hand: it goes down where it is let go.
    if (m_hover_cursor != at && field.getMoved() == nullptr && field.getCarried() == nullptr)
        field.aimAt(m_terrain->screenToTerrain(at));
    else if (m_hover_cursor != at)
        field.holdAt(m_terrain->screenToTerrain(at));
    switch (m_mode) {
    case MODE_NORMAL:
        if (field.getCarried() != nullptr) {
            const cGMTutorialManager* lesson = tutorial();
            if (field.buyCarriedObject() && m_panels.shop->isVisible() && m_panels.shop->isReady() &&
                !(lesson != nullptr && lesson->isShopButtonLocked()))
                m_panels.shop->appear(false);
        } else {
            // A click on a thief drawn in front of what lies under it
            // chases it and sends the farmer nowhere.
            iGMTerrainObject* hovered = field.getHovered();
            const Vector2 point = m_terrain->screenToTerrain(at);
            cThiefManager* thieves = cThiefManager::getInstance();
            const bool onThief = thieves != nullptr && thieves->takeClick(point, hovered);
            if (!onThief && hovered != nullptr) {
                onObjectClick(hovered);
            } else if (!onThief) {
                const cGMTutorialManager* lesson = tutorial();
                if (lesson == nullptr || lesson->isPlaceAllowed(point))
                    field.addWaypoint(point);
            }
            if (m_panels.shop->isVisible())
                m_panels.shop->disappear(false);
        }
        break;
    case MODE_MOVE:
        if (iGMTerrainObject* moved = field.getMoved()) {
            field.placeObject(moved, true);
        } else if (iGMTerrainObject* hovered = field.getHovered()) {
            field.takeObject(hovered);
        }
        break;
    case MODE_SELL:
        if (iGMTerrainObject* hovered = field.getHovered())
            field.sellObject(hovered);
        break;
    default:
        break;
    }
    updateCursor();
}

void cGMGameLoop::onObjectClick(iGMTerrainObject* object)
{
    // A tree stands on its bed and hides most of it: a click on the tree
    // is a click on the bed, which is what the farmer works on (harvest,
    // water, plant).
    if (object->getKind() == OBJECT_KIND_PLANT && object->getOwner() != nullptr &&
        object->getOwner()->getKind() == OBJECT_KIND_SOIL)
        object = object->getOwner();
    const char16_t* sound = nullptr;
    bool queue = true;
    iGMLevelWorld& field = world();
    switch (object->getKind()) {
    case OBJECT_KIND_ANIMAL:
        if (auto* animal = dynamic_cast<iGMAnimal*>(object)) {
            const bool collectable = animal->canBeCollected();
            if (animal->getAnimalType() == ANIMAL_SHEEP && collectable) {
                if (cGMTutorialManager* lesson = tutorial())
                    lesson->completeStep(STEP_C_SHEEP_READY);
            }
            if (!collectable) {
                queue = false;
                // A ready animal the farmer cannot take now (a goat and no
                // bucket) is only chased or left alone: he says why. A goat
                // the lesson asks to kick to its meadow does not go there
                // while its milk waits, and he says so too.
                if (animal->isReady())
                    field.refuseOrder(object, !isObjectAllowed(object));
                if (!animal->isFree())
                    return;
                animal->onKick();
            }
            sound = animalSound(animal->getAnimalType());
        }
        break;
    case OBJECT_KIND_SLAVE:
        if (auto* slave = dynamic_cast<iGMSlave*>(object)) {
            slave->wakeUp();
            sound = slaveSound(slave->getSlaveType());
        }
        queue = false;
        break;
    case OBJECT_KIND_BELL:
        field.ringBell(object);
        queue = false;
        break;
    case OBJECT_KIND_STAR:
        field.collectStar(object);
        sound = u"CLICK_STAR";
        queue = false;
        break;
    case OBJECT_KIND_COCONUT_PALM:
        field.shakePalm(object);
        sound = u"CLICK_COCONUT_PALM";
        queue = false;
        break;
    default:
        break;
    }

    if (queue && isObjectAllowed(object)) {
        field.addWaypoint(object);
        object->playClickAnim();
        if (const char16_t* kindSound = queuedSound(object->getKind()))
            sound = kindSound;
    } else if (queue) {
        // A click that silently did nothing left the player guessing; the
        // animal's own sound still plays.
        field.refuseOrder(object, true);
    }
    if (sound != nullptr) {
        if (cSoundPlayer* sounds = cSoundPlayer::getInstance())
            sounds->play(sound, object->getPosition());
    }
}

void cGMGameLoop::onRightClick()
{
    if (!isModalWindowOpen()) {
        iGMLevelWorld& field = world();
        const cGMTutorialManager* lesson = tutorial();
        switch (m_mode) {
        case MODE_NORMAL:
            if (field.getCarried() == nullptr) {
                if (!m_panels.shop->isVisible())
                    field.cancelLastOrder();
                else if (m_panels.shop->isReady())
                    m_panels.shop->disappear(false);
            } else {
                rewindPlacingSteps();
                field.cancelPlacing();
            }
            break;
        case MODE_MOVE:
            if (lesson == nullptr || !lesson->isMoveModeLocked())
                setInteractionMode(MODE_NORMAL);
            break;
        case MODE_SELL:
            if (lesson == nullptr || !lesson->isSellModeLocked())
                setInteractionMode(MODE_NORMAL);
            break;
        default:
            break;
        }
    }
    updateCursor();
}

void cGMGameLoop::setInteractionMode(int32_t mode)
{
    if ((mode == MODE_MOVE || mode == MODE_SELL) && mode == m_mode)
        mode = MODE_NORMAL;
    iGMLevelWorld& field = world();
    switch (mode) {
    case MODE_MOVE:
        if (m_mode == MODE_NORMAL)
            rewindPlacingSteps();
        field.cancelPlacing();
        pauseTimer(true);
        setCursorKind(cCursor::MOVE);
        break;
    case MODE_SELL:
        if (m_mode == MODE_NORMAL) {
            rewindPlacingSteps();
            field.cancelPlacing();
        } else if (m_mode == MODE_MOVE) {
            field.cancelMove();
        }
        pauseTimer(true);
        setCursorKind(cCursor::SELL);
        break;
    case MODE_NORMAL:
        if (m_mode == MODE_SELL) {
            pauseTimer(false);
            setCursorKind(cCursor::NORMAL);
        } else if (m_mode == MODE_MOVE) {
            field.cancelMove();
            pauseTimer(false);
            setCursorKind(cCursor::NORMAL);
            if (cGMTutorialManager* lesson = tutorial())
                lesson->completeStep(STEP_L3_TURN_OFF_MOVE_MODE);
        }
        break;
    default:
        break;
    }
    m_mode = mode;
    updateCursor();
}

void cGMGameLoop::setCursorKind(int kind)
{
    cCursor* pointer = cursor();
    if (pointer != nullptr && pointer->getKind() != kind)
        pointer->setKind(kind);
}

void cGMGameLoop::updateCursor()
{
    if (m_mode == MODE_MOVE)
        setCursorKind(cCursor::MOVE);
    else if (m_mode == MODE_SELL)
        setCursorKind(cCursor::SELL);
    if (m_terrain != nullptr && m_terrain->getDragState() == cGMTerrain::DRAG_DRAGGING)
        setCursorKind(cCursor::DRAG_TERRAIN);
}
