/*
 * Runs one collectable through a cycle of idle, waiting, appearing and ready, driven by a single
 * countdown that process lowers by the game's tick time. startRespawn begins a cycle; vanish ends
 * it, whether the shell was taken or its time ran out, and tells listeners through the gone event.
 * writeRecord and readRecord carry the cycle over a saved game.
 */
#include "zora/Shell.h"

#include "core/Convert.h"
#include "core/Math.h"
#include "core/UIni.h"
#include "shell/ConfigCheck.h"
#include "shell/CurveController.h"
#include "shell/PictureHL.h"
#include "world/ObjectHost.h"
#include "zora/FarmIni.h"
#include "zora/FarmLevel.h"
#include "shell/Switch.h"

#include <cmath>

namespace
{
const WString PIC_SHELL = u"PIC_SHELL";
const WString PIC_SHELL_MIRRORED = u"PIC_SHELL_MIRRORED";
const WString SHELL = u"SHELL";
} // namespace

cGMShell::cGMShell(UI::cPanel* parent) : iGMItemSource(parent)
{
    m_item_type = ITEM_SHELL;
    pinToTerrain(parent);
    m_holder = new UI::cPanel(this);
    pinChild(m_holder, true);
    Shell::switchOn(m_holder);
    m_picture = new cPictureHL(m_holder);
    m_holder->pinChild(m_picture, true);
    setMainPicture(m_picture);
    // Loading writes to the holder and the picture, so both must exist by now. It leaves the shell
    // idle and does not use m_curve, which is still null here.
    loadUIni(Shell::findConfig(FILE), u"COMMON");
    m_curve = new cCurveControllerSimple(m_picture, true, WString(), false);
    Shell::switchOn(this);
}

cGMShell::~cGMShell()
{
    Shell::switchOff(this);
    delete m_curve;
    m_curve = nullptr;
    unpinFromTerrain();
}

void cGMShell::loadUIni(iUIni* ini, const WString& section)
{
    // The pointer is kept because setMirror and applyVariantTexture read it later, so the ini must
    // stay valid as long as they can be called.
    m_ini = ini;
    if (ini != nullptr) {
        iGMTerrainObject::loadUIni(ini, section);
        m_holder->loadUIni(ini, PIC_SHELL);
        m_picture->loadUIni(ini, PIC_SHELL);
        m_curves_container = FarmIni::getText(ini, SHELL, u"curves_container");
        m_folder = FarmIni::getText(ini, SHELL, u"folder");
        m_time_before_appear = FarmIni::getPair(ini, SHELL, u"time_before_appear", m_time_before_appear);
        m_time_appear = FarmIni::getPair(ini, SHELL, u"time_appear", m_time_appear);
        m_time_wait_for_take = FarmIni::getPair(ini, SHELL, u"time_wait_for_take", m_time_wait_for_take);
        // A file without variants still has the one picture.
        m_variants = static_cast<uint32_t>(std::max(1, FarmIni::getInt(ini, SHELL, u"variants", 1)));
    }
    // Variants count from 1: with 3 variants a random 7 gives 7 % 3 + 1 = 2 and the key
    // "picture_2". The minimum of 1 above keeps the divisor from being zero.
    m_variant = static_cast<uint32_t>(Math::rand()) % m_variants + 1;
    applyVariantTexture();
    m_picture->hide();
    m_state = STATE_IDLE;
}

void cGMShell::applyVariantTexture()
{
    if (m_ini == nullptr)
        return;
    const WString& section = m_holder->getTransformFlag(UI::cControl::TF_MIRROR_X) ? PIC_SHELL_MIRRORED : PIC_SHELL;
    const WString texture = FarmIni::getText(m_ini, section, u"picture_" + Utils::toWString(m_variant));
    if (!texture.empty())
        m_picture->setTextureName(texture, 0);
}

void cGMShell::setMirror(bool on, int32_t flag)
{
    const auto which = flag == 1 ? UI::cControl::TF_MIRROR_X : UI::cControl::TF_MIRROR_Y;
    m_holder->setTransformFlag(which, on);
    // Reloading the section can replace the texture, so the variant is applied again below. The
    // picture ends hidden, so a visible state has to be set after mirroring, as readRecord does.
    if (m_ini != nullptr)
        m_picture->loadUIni(m_ini, m_holder->getTransformFlag(UI::cControl::TF_MIRROR_X) ? PIC_SHELL_MIRRORED
                                                                                          : PIC_SHELL);
    m_picture->hide();
    applyVariantTexture();
}

void cGMShell::vanish()
{
    // The event fires while the state is still ready, so a pool looking for an idle shell in its
    // handler passes over this one. Were it picked there, the idle state set below would cancel
    // its new wait.
    m_gone.fire();
    m_picture->hide();
    m_state = STATE_IDLE;
}

void cGMShell::takeItem()
{
    vanish();
}

void cGMShell::startRespawn()
{
    m_picture->hide();
    m_timer = FarmIni::randomIn(m_time_before_appear);
    m_state = STATE_WAITING;
}

void cGMShell::setState(int32_t state)
{
    // Unlike vanish, going idle here fires no event, so the pool's count stays as it is. An
    // unknown state changes nothing.
    switch (state) {
    case STATE_IDLE:
        m_picture->hide();
        break;
    case STATE_WAITING:
        startRespawn();
        break;
    case STATE_APPEARING:
        m_timer = FarmIni::randomIn(m_time_appear);
        m_curve->start(m_curves_container, m_folder, m_timer);
        m_picture->show();
        break;
    case STATE_READY:
        m_timer = FarmIni::randomIn(m_time_wait_for_take);
        m_picture->setAnimLength(m_timer, 0);
        m_picture->show();
        break;
    default:
        return;
    }
    m_state = state;
}

bool cGMShell::testHover(const Vector2& terrainPoint)
{
    bool hover = false;
    if (iGMObjectHost::current().isNormalMode())
        hover = iGMTerrainObject::testHover(terrainPoint) && hasItem() && FarmLevel::isUnlocked(u"shell");
    // False is passed on too, so a hover left from an earlier mode or state is cleared.
    setHover(hover, false);
    return hover;
}

void cGMShell::process()
{
    iGMTerrainObject::process();
    const float dt = getTickTimeGame();
    switch (m_state) {
    case STATE_WAITING:
        m_picture->setAnimPosition(0.0f, 0);
        m_timer -= dt;
        if (m_timer <= 0.0f) {
            // Curve and countdown get the same length. Time left over from a tick is dropped: with
            // 0.2 left and a tick of 0.5, the next phase still gets its full draw.
            m_timer = FarmIni::randomIn(m_time_appear);
            m_curve->start(m_curves_container, m_folder, m_timer);
            m_picture->show();
            m_state = STATE_APPEARING;
        }
        break;
    case STATE_APPEARING:
        m_timer -= dt;
        if (m_timer <= 0.0f) {
            m_timer = FarmIni::randomIn(m_time_wait_for_take);
            m_picture->setAnimLength(m_timer, 0);
            m_picture->show();
            m_state = STATE_READY;
        }
        break;
    case STATE_READY:
        // The timer keeps falling below zero while a worker is on the way, so once expired the
        // shell vanishes on the first tick without a waypoint to it.
        m_timer -= dt;
        m_picture->rollAnimation(dt, 0);
        // A shell a worker is walking to stays until it is taken.
        if (m_timer <= 0.0f && ObjectCounts::countWaypointsTo(this) == 0)
            vanish();
        break;
    default:
        break;
    }
    m_picture->setHighLight(isHighlighted());
}

void cGMShell::writeRecord(sByteStream& out)
{
    // These fields make up 30 bytes; readRecord and the pool's SHELL_RECORD_SIZE must change
    // together with them.
    out.writeValue(getPosition());
    out.writeValue(m_variant);
    out.writeValue(static_cast<uint8_t>(m_holder->getTransformFlag(UI::cControl::TF_MIRROR_X) ? 1 : 0));
    out.writeValue(static_cast<uint8_t>(m_holder->getTransformFlag(UI::cControl::TF_MIRROR_Y) ? 1 : 0));
    out.writeValue(m_state);
    out.writeValue(m_picture->getAnimLength(0));
    out.writeValue(m_picture->getAnimPosition(0));
    out.writeValue(m_timer);
}

bool cGMShell::readRecord(sByteStream& in)
{
    Vector2 position;
    uint32_t variant = 0;
    uint8_t mirrorX = 0;
    uint8_t mirrorY = 0;
    int32_t state = 0;
    float length = 0.0f;
    float animPosition = 0.0f;
    float timer = 0.0f;
    // Everything is read before anything is applied, so a short record leaves the shell as it was.
    if (!in.readWhole(position) || !in.readWhole(variant) || !in.readWhole(mirrorX) || !in.readWhole(mirrorY) ||
        !in.readWhole(state) || !in.readWhole(length) || !in.readWhole(animPosition) || !in.readWhole(timer))
        return false;
    if (std::isfinite(position.x) && std::isfinite(position.y))
        setPosition(position);
    // A variant outside the file's keeps the drawn one.
    if (variant >= 1 && variant <= m_variants)
        m_variant = variant;
    setMirror(mirrorX != 0, 1);
    setMirror(mirrorY != 0, 2);
    if (state < STATE_IDLE || state > STATE_READY)
        state = STATE_IDLE;
    // setState draws fresh times, so the saved values are put back after it: a ready shell saved
    // with 3.5 seconds left gets 3.5 again, whatever was drawn. They must be finite, since a NaN
    // timer would never test as <= 0 and the shell would never move on.
    setState(state);
    if (std::isfinite(length) && length >= 0.0f)
        m_picture->setAnimLength(length, 0);
    if (std::isfinite(animPosition) && animPosition >= 0.0f)
        m_picture->setAnimPosition(animPosition, 0);
    // In state 2 the appear curve already runs over the drawn time.
    if (state != STATE_APPEARING && std::isfinite(timer))
        m_timer = timer;
    return true;
}
