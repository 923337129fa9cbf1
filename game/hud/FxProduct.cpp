/*
 * Carries delivered items from the terrain to the goal strip in three stages, each creating the
 * next and then discarding itself. The emitter releases one terrain product a period, the product
 * plays its curves, and the flight takes the item across the screen. Only the end of the flight
 * tells the strip that the item has been collected. When the emitter runs out it activates a
 * waiting component, which it does not own and which must withdraw through forgetWaiting() if it
 * dies first.
 */
#include "hud/FxProduct.h"

#include "ui/Scavenger.h"
#include "hud/Decorations.h"
#include "hud/DialogHost.h"
#include "hud/FxMoution.h"
#include "hud/LevelPanels.h"
#include "hud/TaskRequestPanel.h"
#include "core/UIni.h"
#include "shell/CurveController.h"
#include "ui/Picture.h"

// ------------------------------------------------------------ cFxProductEmitter

cFxProductEmitter::cFxProductEmitter(const Vector2& position, const std::list<eItemType>& products,
                                     cComponent* onFinished)
    : iGMTerrainEffect(position), m_products(products), m_on_finished(onFinished)
{
    loadUIni(Effects::config(CONFIG), u"EMITTER");
}

cFxProductEmitter::~cFxProductEmitter()
{
    hide();
    disable();
    deactivate();
}

// Goes through all live emitters, since several may wait on the same component. They carry on
// releasing their products and merely activate nothing at the end.
void cFxProductEmitter::forgetWaiting(const cComponent* onFinished)
{
    for (cFxProductEmitter* emitter : getLive())
        if (emitter->m_on_finished == onFinished)
            emitter->m_on_finished = nullptr;
}

void cFxProductEmitter::loadUIni(iUIni* ini, const WString& section)
{
    iGMTerrainEffect::loadUIni(ini, section);
    Effects::readKey(ini, section, u"period", m_period);
    Vector2 offset(0.0f, 0.0f);
    Effects::readKey(ini, section, u"offset", offset);
    setPosition(getPosition() + offset);
}

// At most one product leaves per tick, as the timer restarts from the full period. A queued
// emitter does nothing more, so the waiting component is activated once.
void cFxProductEmitter::process()
{
    m_timer -= getTickTimeMenu();
    if (m_timer <= 0.0f && !cScavenger::isQueued(this)) {
        // An empty list (which a storehouse never hands over) ends at once.
        if (!m_products.empty()) {
            new cFxProduct(getPosition(), m_products.front());
            m_products.pop_front();
        }
        m_timer = m_period;
        if (m_products.empty()) {
            // This happens as the last product is released, not when it arrives: earlier products
            // may still be in flight.
            if (m_on_finished != nullptr)
                m_on_finished->activate();
            cScavenger::discard(this);
        }
    }
    UI::cPanel::process();
}

// ------------------------------------------------------------------- cFxProduct

cFxProduct::cFxProduct(const Vector2& position, eItemType item) : iGMTerrainEffect(position), m_item(item)
{
    // Has to come before loadUIni(), which uses the picture unchecked.
    m_picture = Effects::newPinnedPicture(this);
    loadUIni(Effects::config(cFxProductEmitter::CONFIG), u"PRODUCT");
}

cFxProduct::~cFxProduct()
{
    hide();
    disable();
    deactivate();
}

void cFxProduct::loadUIni(iUIni* ini, const WString& section)
{
    iGMTerrainEffect::loadUIni(ini, section);
    // Loading again replaces the old curves; on the first load the pointer is null and the delete
    // does nothing.
    delete m_controller;
    m_controller = Effects::startCurves(this, ini, section);
    if (ini == nullptr)
        return;
    m_picture->loadUIni(ini, u"PRODUCT_PICTURE");
    m_picture->setTextureName(Effects::itemTexture(ini, u"PRODUCT_PICTURE", m_item), 0);
    Decorations::loadFamily(ini, u"PRODUCT_PICTURE_", Decorations::PICTURE, this, false);
}

void cFxProduct::process()
{
    // The queue test lets one product start one flight only, even if it is processed again before
    // it is removed.
    if (m_controller != nullptr && m_controller->getEndTime() <= m_controller->getTime() &&
        !cScavenger::isQueued(this)) {
        // The flight hangs under the level loop, so the place reached on the terrain has to be
        // converted to screen coordinates.
        new cFxProductFly(Effects::terrainToScreen(getPosition()), iGMDialogHost::current().getLevelLoop(), m_item);
        cScavenger::discard(this);
    }
    UI::cPanel::process();
}

// ---------------------------------------------------------------- cFxProductFly

cFxProductFly::cFxProductFly(const Vector2& start, cComponent* parent, eItemType item)
    : UI::cTmpPanel(parent), m_item(item)
{
    // Must be set before loadUIni(), which builds the path from it.
    m_path.start = start;
    m_overlay = Effects::newPinnedPicture(this);
    loadUIni(Effects::config(cFxProductEmitter::CONFIG), u"FLY");
    show();
    enable();
    activate();
}

// Nothing is credited here: a flight destroyed before it arrives does not reach collectProduct().
cFxProductFly::~cFxProductFly()
{
    hide();
    disable();
    deactivate();
}

void cFxProductFly::loadUIni(iUIni* ini, const WString& section)
{
    if (ini != nullptr) {
        UI::cTmpPanel::loadUIni(ini, section);
        m_overlay->loadUIni(ini, section + u"_OVERLAY");
        setTextureName(Effects::itemTexture(ini, u"PRODUCT_PICTURE", m_item), 0);
    }
    Effects::readKey(ini, section, u"end_offset", m_end_offset);
    m_path.readKeys(ini, section);
    Effects::readKey(ini, section, u"angle_speed", m_angle_speed);
    // Made on the first load only, so loading again does not add a second trail. It copies the
    // overlay, which is loaded by now, and not the product's own texture.
    if (m_trail == nullptr) {
        m_trail = new cFxMoutionEmitter(this, m_overlay, ini, section);
        pinChild(m_trail, true);
    }
    Decorations::loadFamily(ini, u"FLY_PICTURE_", Decorations::PICTURE, this, false);
    // The strip is asked for the item's place once, at loading; the flight does not follow it if
    // that place moves later.
    cGMTaskRequestPanel* strip = sLevelPanels::current().goalStrip;
    const Vector2 end = (strip != nullptr ? strip->getItemPoint(m_item) : Vector2()) + m_end_offset;
    m_path.setUp(m_path.start, end, false);
    setPosition(m_path.start);
}

void cFxProductFly::process()
{
    if (!cScavenger::isQueued(this)) {
        const float dt = getTickTimeMenu();
        const bool arrived = m_path.advance(dt);
        setPosition(m_path.getPoint());
        setAngle(getAngle() + m_angle_speed * dt);
        if (arrived) {
            // The strip is looked up afresh, because it may have gone during the flight; the
            // product then just disappears.
            if (cGMTaskRequestPanel* strip = sLevelPanels::current().goalStrip)
                strip->collectProduct(m_item);
            cScavenger::discard(this);
        }
    }
    UI::cPanel::process();
}
