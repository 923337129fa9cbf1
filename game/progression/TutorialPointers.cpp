#include "progression/TutorialPointers.h"

#include "core/Convert.h"
#include "ui/Scavenger.h"
#include "progression/TutorialManager.h"
#include "core/UIni.h"
#include "shell/ConfigCheck.h"
#include "shell/PictureFX.h"
#include "shell/ScreenBox.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "world/FieldQueries.h"
#include "world/NeedBubble.h"
#include "world/ObjectManager.h"
#include "world/ShopPort.h"
#include "world/Terrain.h"
#include "world/TerrainObject.h"
#include "shell/SplitString.h"
#include "shell/PictureHL.h"
#include "zora/Bag.h"
#include "zora/Plant.h"
#include "zora/Soil.h"
#include "ui/Picture.h"

#include <algorithm>

#include <vector>

namespace
{
// The section of the n-th pointer (from 1) of a step: the step's name, then
// the name with "_02", "_03", ...
WString pointerSection(const WString& step, int n)
{
    if (n == 1)
        return step;
    WString number = Utils::toWString(n);
    if (n < 10)
        number = u"0" + number;
    return step + u"_" + number;
}

// Snapshot of a live set: hiding may change it.
template <class T>
std::vector<T*> liveCopy(const std::set<T*>& live)
{
    return std::vector<T*>(live.begin(), live.end());
}

// How far an arrow beside its target stands from the target's middle, how
// far below the foot an arrow under it keeps, and half the arrow's length.
constexpr float SIDE_REACH = 72.0f;
constexpr float SIDE_GAP = 8.0f;
constexpr float ARROW_HALF = 38.0f;
// How far into the drawn top of its target an arrow's tip reaches at rest:
// the bob lifts it 16 px, and the tip stays on the target, where a click
// on it is a click on the target.
constexpr float TIP_INTO_TOP = 20.0f;

using Shell::overlaps;
using Shell::screenBox;

// The bubble an object of the field shows over itself while it wants
// something or has something ready (an animal's wish or product, a thirsty
// plant's drop, a factory's sign), or null.
UI::cPicture* bubbleOf(const iGMTerrainObject* object)
{
    if (const auto* animal = dynamic_cast<const iGMFieldAnimal*>(object))
        return animal->getNeedBubble();
    if (const auto* asking = dynamic_cast<const iGMNeedBubble*>(object))
        return asking->getNeedBubble();
    return nullptr;
}

// The top of what is drawn of a target, in its own coordinates: a plant's
// crown (on its bed, from the bed), a low vine far below a tree. False for
// any other target, or a bed without a plant.
bool drawnTop(const cComponent* target, Vector2& top)
{
    const cGMPlant* plant = dynamic_cast<const cGMPlant*>(target);
    Vector2 from(0.0f, 0.0f);
    if (const auto* bed = dynamic_cast<const cGMSoil*>(target)) {
        plant = bed->getPlant();
        if (plant != nullptr)
            from = plant->getPosition();
    }
    if (plant == nullptr)
        return false;
    top = from + Vector2(0.0f, plant->getCrownTop());
    return true;
}

bool readBool(iUIni* ini, const WString& section, const char16_t* key)
{
    bool value = false;
    Utils::fromWString(value, ini->get(section, WString(key)));
    return value;
}
} // namespace

template <class T>
T* tTutorialPointer<T>::place(iUIni* ini, const WString& section, iGMTerrainObject* target)
{
    const WString type = ini->get(section, u"type");
    UI::cPanel* panel = nullptr;
    if (type == u"object") {
        // Nothing to point at (the object is not on the field): no pointer.
        if (target == nullptr)
            return nullptr;
        panel = target;
    }
    else if (type == u"terrain")
        panel = cGMTerrain::getInstance();

    if (panel != nullptr) {
        T* pointer = new T(panel);
        panel->pinChild(pointer, false);
        pointer->m_pinned = true;
        return pointer;
    }
    cComponent* layer = nullptr;
    if (cGMTutorialManager* manager = cGMTutorialManager::getInstance())
        layer = manager->host().getScreenLayer();
    T* pointer = new T(layer);
    pointer->setAlign(cAlignedPanel::NORMALIZED, cAlignedPanel::NORMALIZED);
    return pointer;
}

template <class T>
tPicturePointer<T>::tPicturePointer(cComponent* parent) : tTutorialPointer<T>(parent)
{
    m_picture = new cPictureFX(this);
    this->pinChild(m_picture, true);
}

template <class T>
void tPicturePointer<T>::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cGamePanel::loadUIni(ini, u"COMMON");
    cGamePanel::loadUIni(ini, section);
    m_picture->loadUIni(ini, u"PICTURE");
}

template <class T>
void tPicturePointer<T>::createNumbered(const char16_t* file, const WString& step, iGMTerrainObject* target,
                                        void (*ready)(T*))
{
    iUIni* ini = Shell::findConfig(file);
    if (ini == nullptr || step.empty())
        return;
    for (int n = 1;; ++n) {
        const WString section = pointerSection(step, n);
        if (!ini->hasSection(section))
            break;
        if (T* pointer = tTutorialPointer<T>::place(ini, section, target)) {
            pointer->loadUIni(ini, section);
            ready(pointer);
        }
    }
}

template class tTutorialPointer<cGMTutorialArrow>;
template class tTutorialPointer<cGMTutorialCircle>;
template class tTutorialPointer<cGMTutorialHint>;
template class tPicturePointer<cGMTutorialArrow>;
template class tPicturePointer<cGMTutorialCircle>;

// ------------------------------------------------------------------- arrow

cGMTutorialArrow::cGMTutorialArrow(cComponent* parent) : tPicturePointer(parent)
{
}

cGMTutorialArrow::~cGMTutorialArrow() = default;

void cGMTutorialArrow::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    tPicturePointer::loadUIni(ini, section);
    Utils::fromWString(m_appear_delay, ini->get(section, u"appear_delay"));
    m_above = getAlignedPosition();
    // "at_top": the tip on the top of what the target shows (a low vine or
    // a tree on the same bed), not at one height for every target.
    Vector2 top;
    if (m_pinned && readBool(ini, section, u"at_top") && drawnTop(getParent(), top))
        m_above = Vector2(top.x, top.y + TIP_INTO_TOP - ARROW_HALF);
    m_keep_clear.clear();
    std::vector<WString> rects;
    Utils::splitString(rects, ini->get(u"COMMON", u"keep_clear"), u";");
    for (const WString& text : rects) {
        std::vector<WString> numbers;
        Utils::splitString(numbers, text, u",");
        if (numbers.size() != 4)
            continue;
        std::array<float, 4> rect{};
        for (size_t i = 0; i < 4; ++i)
            Utils::fromWString(rect[i], numbers[i]);
        m_keep_clear.push_back(rect);
    }
    hide();
}

std::array<float, 4> cGMTutorialArrow::getScreenBox()
{
    return screenBox(m_picture != nullptr ? m_picture->getPicture() : nullptr);
}

void cGMTutorialArrow::applyPlace(ePlace place)
{
    // The picture points down; below the target it is turned over, beside
    // it a quarter turn towards the target, level with the target's middle
    // (half the height the configured place stands above its foot).
    const float up = -m_above.y;
    switch (place) {
    case PLACE_ABOVE:
        setAlignedPosition(m_above);
        setAngle(0.0f);
        break;
    case PLACE_BELOW:
        setAlignedPosition(Vector2(m_above.x, SIDE_GAP + ARROW_HALF));
        setAngle(180.0f);
        break;
    case PLACE_LEFT:
        setAlignedPosition(Vector2(m_above.x - SIDE_REACH, -up * 0.5f));
        setAngle(-90.0f);
        break;
    case PLACE_RIGHT:
        setAlignedPosition(Vector2(m_above.x + SIDE_REACH, -up * 0.5f));
        setAngle(90.0f);
        break;
    }
    m_place = place;
}

bool cGMTutorialArrow::standsClear(bool offOthers)
{
    const std::array<float, 4> box = getScreenBox();
    if (box[2] <= box[0])
        return true;
    const auto [width, height] = Shell::screenSize();
    if (box[0] < 0.0f || box[1] < 0.0f || box[2] > width || box[3] > height)
        return false;
    for (const std::array<float, 4>& rect : m_keep_clear)
        if (overlaps(box, rect))
            return false;
    for (cGMTutorialHint* hint : cGMTutorialHint::getLive())
        if (!hint->isDismissed() && hint->isVisible() && hint->getPicture() != nullptr &&
            overlaps(box, screenBox(hint->getPicture())))
            return false;
    // Standing on another tree's crown it reads as pointing at that tree.
    const cGMObjectManager* field = cGMObjectManager::getInstance();
    if (field == nullptr)
        return true;
    const cComponent* target = getParent();
    // Standing on a seed bag it reads as pointing at the bag, and hides the
    // packets the player takes next. Standing on another object's bubble
    // (the goat's ready milk, a factory's sign) it hides what that object
    // asks for, and reads as pointing at it.
    auto coversBubble = [&](const iGMTerrainObject* object) {
        UI::cPicture* bubble = object != target && object->isVisible() ? bubbleOf(object) : nullptr;
        return bubble != nullptr && bubble->isVisible() && overlaps(box, screenBox(bubble));
    };
    for (iGMTerrainObject* object : field->getObjects()) {
        if (!offOthers)
            break;
        if (coversBubble(object))
            return false;
        auto* bag = dynamic_cast<cGMBag*>(object);
        if (bag == nullptr || bag == target || !bag->isVisible())
            continue;
        if (overlaps(box, screenBox(bag->getBagPicture())))
            return false;
        for (cPictureHL* packet : bag->getPortionPictures())
            if (packet->isVisible() && overlaps(box, screenBox(packet)))
                return false;
    }
    for (iGMTerrainObject* object : field->getPlants()) {
        if (offOthers && object->getParent() != target && coversBubble(object))
            return false;
        auto* tree = dynamic_cast<cGMPlant*>(object);
        if (tree == nullptr || !tree->isVisible() || !tree->isTree() || tree == target || tree->getParent() == target)
            continue;
        if (tree->coversMuchOf(box))
            return false;
    }
    return true;
}

void cGMTutorialArrow::choosePlace()
{
    if (!m_pinned)
        return;
    const ePlace current = m_place;
    // Off the seed bags and the other objects' bubbles where a place leaves
    // them in sight; where none does (a target among the bags), a place
    // clear of the rest.
    for (const bool offOthers : {true, false}) {
        applyPlace(current);
        if (standsClear(offOthers))
            return;
        // A transition plays from the place the arrow had when it began:
        // it ends first, so that the new place holds.
        if (!isIdle())
            finishTransition();
        for (ePlace place : {PLACE_ABOVE, PLACE_BELOW, PLACE_LEFT, PLACE_RIGHT}) {
            if (place == current)
                continue;
            applyPlace(place);
            if (standsClear(offOthers))
                return;
        }
    }
    // Nowhere clear: over the target, as configured.
    applyPlace(PLACE_ABOVE);
}

void cGMTutorialArrow::process()
{
    if (!m_dismissed)
        choosePlace();
    if (m_dismissed && isIdle()) {
        cScavenger::discard(this);
    } else if (m_appear_delay > 0.0f) {
        m_appear_delay -= getTickTimeMenu();
    } else if (!(isVisible() && isEnabled()) && isIdle() && !m_dismissed) {
        choosePlace();
        appear(true);
    }
    cGamePanel::process();
}

void cGMTutorialArrow::createFromConfig(const WString& step, iGMTerrainObject* target)
{
    createNumbered(CONFIG_FILE, step, target, [](cGMTutorialArrow* arrow) {
        // Active while hidden: it counts its delay down itself.
        arrow->activate();
        if (arrow->m_appear_delay == 0.0f) {
            arrow->choosePlace();
            arrow->appear(true);
        }
    });
}

void cGMTutorialArrow::hideAll()
{
    for (cGMTutorialArrow* arrow : liveCopy(getLive()))
        arrow->goAway(true);
}

void cGMTutorialArrow::hideForObject(const iGMTerrainObject* object)
{
    if (object == nullptr)
        return;
    for (cGMTutorialArrow* arrow : liveCopy(getLive()))
        if (arrow->getParent() == object)
            arrow->goAway(true);
}

bool cGMTutorialArrow::pointsAt(const iGMTerrainObject* object)
{
    const std::set<cGMTutorialArrow*>& live = getLive();
    return object != nullptr && std::any_of(live.begin(), live.end(), [object](cGMTutorialArrow* arrow) {
               return !arrow->isLeaving() && arrow->getParent() == object;
           });
}

iGMTerrainObject* cGMTutorialArrow::targetAt(const Vector2& screenPoint)
{
    for (cGMTutorialArrow* arrow : getLive()) {
        if (!arrow->isPinned() || arrow->isLeaving() || !arrow->isVisible())
            continue;
        const std::array<float, 4> box = arrow->getScreenBox();
        if (screenPoint.x >= box[0] && screenPoint.x <= box[2] && screenPoint.y >= box[1] && screenPoint.y <= box[3])
            if (auto* target = dynamic_cast<iGMTerrainObject*>(arrow->getParent()))
                return target;
    }
    return nullptr;
}

// ------------------------------------------------------------------ circle

cGMTutorialCircle::cGMTutorialCircle(cComponent* parent) : tPicturePointer(parent)
{
}

cGMTutorialCircle::~cGMTutorialCircle() = default;

void cGMTutorialCircle::process()
{
    if (m_dismissed)
        cScavenger::discard(this);
    cGamePanel::process();
}

void cGMTutorialCircle::createFromConfig(const WString& step, iGMTerrainObject* target)
{
    createNumbered(CONFIG_FILE, step, target, [](cGMTutorialCircle* circle) { circle->appear(true); });
}

void cGMTutorialCircle::hideAll()
{
    for (cGMTutorialCircle* circle : liveCopy(getLive()))
        circle->goAway(false);
}

// -------------------------------------------------------------------- hint

cGMTutorialHint::cGMTutorialHint(cComponent* parent) : tTutorialPointer(parent)
{
    iUIni* ini = Shell::requireConfig(CONFIG_FILE, {u"COMMON", u"TEXT", u"BUTTON_CLOSE", u"BUTTON_BUY"});
    m_close = UI::iButton::Create(ini, u"BUTTON_CLOSE", this);
    m_buy = UI::iButton::Create(ini, u"BUTTON_BUY", this);
    m_text = new UI::cText(this);
    m_text->loadUIni(ini, u"TEXT");
    for (UI::cControl* control : {static_cast<UI::cControl*>(m_close), static_cast<UI::cControl*>(m_buy),
                                  static_cast<UI::cControl*>(m_text)}) {
        pinChild(control, true);
        control->show();
        control->enable();
        control->activate();
    }
    m_close->setOnClick(&cGMTutorialHint::onButton);
    m_buy->setOnClick(&cGMTutorialHint::onButton);
    cGamePanel::loadUIni(ini, u"COMMON");
    m_text_scale = m_text->getScale();
    m_line_spacing = m_text->getLineSpacing();
    hide();
    disable();
    deactivate();
}

cGMTutorialHint::~cGMTutorialHint() = default;

void cGMTutorialHint::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cGamePanel::loadUIni(ini, section);
    const bool showClose = readBool(ini, section, u"show_close");
    const bool showBuy = readBool(ini, section, u"show_buy");
    m_shop_tab = ini->get(section, u"shop_tab");

    if (showClose) {
        const WString background = ini->get(u"COMMON", u"picture_close");
        if (!background.empty())
            setTextureName(background, 0);
        Vector2 textPosition = m_text->getPosition();
        Utils::fromWString(textPosition, ini->get(u"TEXT", u"position_close"));
        m_text->setPosition(textPosition);
        if (showBuy) {
            Vector2 closePosition = m_close->getPosition();
            Utils::fromWString(closePosition, ini->get(u"BUTTON_CLOSE", u"position_with_buy"));
            m_close->setPosition(closePosition);
        }
        m_close->show();
        m_close->activate();
        m_close->enable();
    } else {
        m_close->hide();
    }
    if (showBuy) {
        m_buy->show();
        m_buy->activate();
        m_buy->enable();
    } else {
        m_buy->hide();
    }

    m_text->setTextID(ini->get(section, u"text"));
    Utils::fromWString(m_text_scale, ini->get(section, u"text_scale"));
    Utils::fromWString(m_line_spacing, ini->get(section, u"line_spacing"));
    m_text->setScale(m_text_scale);
    m_text->setLineSpacing(m_line_spacing);
    hide();
}

void cGMTutorialHint::process()
{
    if (m_dismissed)
        cScavenger::discard(this);
    cursorHasMoved();
    cGamePanel::process();
}

bool cGMTutorialHint::cursorHasMoved()
{
    if (!m_cursor_moved && getCursorPos() != m_cursor_at_start)
        m_cursor_moved = true;
    return m_cursor_moved;
}

void cGMTutorialHint::createFromConfig(iGMTerrainObject* target, const WString& step)
{
    iUIni* ini = Shell::findConfig(CONFIG_FILE);
    if (ini == nullptr || step.empty() || !ini->hasSection(step))
        return;
    if (cGMTutorialHint* hint = place(ini, step, target)) {
        hint->loadUIni(ini, step);
        hint->m_cursor_at_start = hint->getCursorPos();
        hint->m_age = 0.0f;
        hint->appear(true);
    }
}

void cGMTutorialHint::hideAll()
{
    for (cGMTutorialHint* hint : liveCopy(getLive()))
        hint->leave();
}

std::vector<cGMTutorialHint::sGonePlace> cGMTutorialHint::ms_gone;

void cGMTutorialHint::leave()
{
    if (!m_leaving && isVisible())
        m_stood = getScreenBounds();
    goAway(false);
}

void cGMTutorialHint::onDisappeared()
{
    // The guard counts from the moment the hint is gone: until then it
    // takes the clicks on it itself.
    if (m_stood[2] > m_stood[0] && m_stood[3] > m_stood[1])
        ms_gone.push_back({m_stood, GONE_GUARD});
    m_stood = Box{0.0f, 0.0f, 0.0f, 0.0f};
    tTutorialPointer::onDisappeared();
}

bool cGMTutorialHint::stoodAt(const Vector2& point)
{
    return std::any_of(ms_gone.begin(), ms_gone.end(), [&](const sGonePlace& place) {
        return point.x >= place.box[0] && point.x <= place.box[2] && point.y >= place.box[1] &&
               point.y <= place.box[3];
    });
}

void cGMTutorialHint::ageGonePlaces(float seconds)
{
    for (sGonePlace& place : ms_gone)
        place.left -= seconds;
    std::erase_if(ms_gone, [](const sGonePlace& place) { return place.left <= 0.0f; });
    for (cGMTutorialHint* hint : getLive())
        hint->m_age += seconds;
}

bool cGMTutorialHint::isAwaitingAnswer()
{
    for (const cGMTutorialHint* hint : getLive())
        if (!hint->m_leaving && (hint->m_buy->isVisible() || hint->m_close->isVisible()))
            return true;
    return false;
}

bool cGMTutorialHint::isAwaitingAnswerAWhile()
{
    for (const cGMTutorialHint* hint : getLive())
        if (!hint->m_leaving && hint->m_age >= GONE_GUARD && (hint->m_buy->isVisible() || hint->m_close->isVisible()))
            return true;
    return false;
}

bool cGMTutorialHint::takesClickAt(const Vector2& point)
{
    return !m_dismissed && isPointInside(point);
}

bool cGMTutorialHint::handleClick(const Vector2& point)
{
    const std::set<cGMTutorialHint*>& live = getLive();
    return std::any_of(live.begin(), live.end(), [&](cGMTutorialHint* hint) { return hint->takesClickAt(point); });
}

bool cGMTutorialHint::takePress(const Vector2& point)
{
    bool taken = false;
    for (cGMTutorialHint* hint : getLive()) {
        if (hint->takesClickAt(point)) {
            hint->m_cursor_moved = true;
            taken = true;
        }
    }
    return taken;
}

bool cGMTutorialHint::isReadUnderCursor()
{
    for (cGMTutorialHint* hint : getLive())
        if (!hint->m_leaving && hint->cursorHasMoved() && hint->isPointInside(hint->getCursorPos()))
            return true;
    return false;
}

bool cGMTutorialHint::isShowing()
{
    for (const cGMTutorialHint* hint : getLive())
        if (!hint->m_dismissed && hint->isVisible())
            return true;
    return false;
}

void cGMTutorialHint::addCoveredBoxes(std::vector<Box>& boxes)
{
    if (!m_dismissed)
        addBox(boxes, getScreenBounds());
}

void cGMTutorialHint::onButton(cComponent* button)
{
    auto* hint = dynamic_cast<cGMTutorialHint*>(button != nullptr ? button->getParent() : nullptr);
    cGMTutorialManager* manager = cGMTutorialManager::getInstance();
    if (hint == nullptr || manager == nullptr)
        return;
    if (button == hint->m_buy) {
        if (!hint->m_shop_tab.empty())
            iGMShop::current().switchShopTab(hint->m_shop_tab);
        manager->host().showShop();
    }
    if (button == hint->m_close)
        manager->dismissHint(manager->currentStep);
    manager->expireStepTimer();
    // Got it on a step that outlasts its hint puts the hint away; the step
    // still ends as it would have.
    if (button == hint->m_close && manager->outlastsItsHint(manager->currentStep))
        hint->leave();
    manager->host().consumeClick();
}
