/*
 * Runs a dog house on the terrain: its body, the circle that shows the dog's watch area, the one
 * dog it owns and a list of stars. Loading the configuration builds the stars, and they light up
 * in list order, so m_lit is both the number of lit stars and the index of the next one. A save
 * holds only the position and that number, so the stars must exist before a save is loaded.
 */
#include "progression/DogHouse.h"

#include "core/Convert.h"
#include "progression/Dog.h"
#include "core/UIni.h"
#include "shell/ConfigCheck.h"
#include "shell/PictureHL.h"
#include "world/ObjectHost.h"
#include "world/ObjectManager.h"
#include "zora/FarmIni.h"
#include "shell/Switch.h"

#include <cmath>

namespace
{
// The dog's own default, so that the circle shows the area the dog watches
// also when its file leaves the key out.
constexpr float DEFAULT_SEEK_RADIUS = 600.0f;
constexpr float STAR_DEPTH_STEP = 0.001f;
} // namespace

cGMDogHouse::cGMDogHouse(UI::cPanel* parent) : iGMTerrainObject(parent)
{
    pinToTerrain(parent);
    m_body = new cPictureHL(this);
    m_circle = new UI::cPicture(this);
    pinChild(m_body, true);
    pinChild(m_circle, true);
    setMainPicture(m_body);
    m_body->show();
    m_circle->hide();
    Shell::switchOn(this);
}

cGMDogHouse::~cGMDogHouse()
{
    Shell::switchOff(this);
    // The base lets go of the main picture before the body behind it is deleted.
    setMainPicture(nullptr);
    // The cast gives both list elements the same pointer type, which the braced list needs.
    for (UI::cPicture* picture : {static_cast<UI::cPicture*>(m_body), m_circle}) {
        unpinChild(picture, true);
        delete picture;
    }
    m_body = nullptr;
    m_circle = nullptr;
    delete m_dog;
    m_dog = nullptr;
    deleteStars();
    unpinFromTerrain();
}

void cGMDogHouse::loadUIni(iUIni* ini, const WString& section)
{
    (void)section;
    if (ini == nullptr)
        return;
    iGMTerrainObject::loadUIni(ini, u"COMMON");
    m_body->loadUIni(ini, u"PIC_BASE");
    m_circle->loadUIni(ini, u"PIC_CIRCLE");
    m_dog_position = FarmIni::getPair(ini, u"COMMON", u"dog_position", m_dog_position);
    m_circle->setPosition(m_dog_position);
    // The radius comes from the dog's file, not the house's. The dog measures it from its home
    // point, which is where the circle is centred.
    const float radius = FarmIni::getFloat(Shell::findConfig(DOG_FILE), u"COMMON", u"seek_radius", DEFAULT_SEEK_RADIUS);
    m_circle->setScale(radius * CIRCLE_SCALE_PER_RADIUS);
    m_circle->hide();
    loadStars(ini);
}

void cGMDogHouse::deleteStars()
{
    for (UI::cPicture* star : m_stars) {
        unpinChild(star, true);
        delete star;
    }
    m_stars.clear();
    // The count indexes m_stars, so it must return to zero together with the list.
    m_lit = 0;
}

void cGMDogHouse::loadStars(iUIni* ini)
{
    // A second load (a reloaded configuration) starts a fresh list; the lit
    // count carries over.
    const uint32_t lit = m_lit;
    // The lit count had to be copied first, because this call sets it to zero.
    deleteStars();
    for (uint32_t n = 1;; ++n) {
        const WString suffix = Utils::toWString(n);
        const WString positionText = ini->get(u"STARS", u"position_" + suffix);
        // The first missing position ends the list: with position_1, position_2 and position_4
        // only two stars are made.
        if (positionText.empty())
            break;
        const Vector2 position = FarmIni::getPair(ini, u"STARS", u"position_" + suffix, Vector2(0.0f, 0.0f));
        const float rotation = FarmIni::getFloat(ini, u"STARS", u"rotation_" + suffix, 0.0f);
        const bool mirrorX = FarmIni::getFlag(ini, u"STARS", u"mirror_x_" + suffix, false);
        const bool mirrorY = FarmIni::getFlag(ini, u"STARS", u"mirror_y_" + suffix, false);
        const float scale = FarmIni::getFloat(ini, u"STARS", u"scale_" + suffix, 0.0f);
        auto* star = new UI::cPicture(this);
        star->loadUIni(ini, u"PIC_STAR");
        pinChild(star, true);
        star->setPosition(position);
        star->setAngle(rotation);
        star->setScale(scale);
        star->setTransformFlag(UI::cControl::TF_MIRROR_X, mirrorX);
        star->setTransformFlag(UI::cControl::TF_MIRROR_Y, mirrorY);
        // The star's number sets its depth apart from the others: star 3 lies 0.003 above the
        // depth loaded from PIC_STAR.
        star->setDeep(star->getDeep() + static_cast<float>(n) * STAR_DEPTH_STEP);
        star->hide();
        m_stars.push_back(star);
    }
    // If the new list is shorter, the surplus calls do nothing: 4 lit stars reloaded into a list
    // of 3 leave 3 lit.
    for (uint32_t i = 0; i < lit; ++i)
        lightNextStar();
}

Vector2 cGMDogHouse::getHomePoint() const
{
    // Worked out anew on each call, so the point follows the house: a house at (500, 300) with an
    // offset of (40, -20) gives (540, 280).
    return getPosition() + m_dog_position;
}

void cGMDogHouse::createDog()
{
    if (m_dog != nullptr)
        return;
    m_dog = new cGMDog(dynamic_cast<UI::cPanel*>(getParent()), this);
    // The dog counts as home only when its position equals this point exactly, so it starts right
    // on it.
    m_dog->setPosition(getHomePoint());
}

void cGMDogHouse::process()
{
    // The dog comes with the house's first frame on the field (not while the
    // bought house still hangs at the cursor).
    if (m_dog == nullptr && !isFlying())
        createDog();
    m_body->setHighLight(isHighlighted());
    if (cGMObjectManager::isDogHouseFlag())
        m_circle->show();
    else
        m_circle->hide();
    iGMTerrainObject::process();
}

bool cGMDogHouse::testHover(const Vector2& terrainPoint)
{
    // Any earlier hover is cleared first. In normal mode it stays cleared, and in other modes the
    // base test decides.
    setHover(false, false);
    if (iGMObjectHost::current().isNormalMode())
        return false;
    return iGMTerrainObject::testHover(terrainPoint);
}

void cGMDogHouse::onObjectRemoved(iGMTerrainObject* object)
{
    // The dog is not on the object manager's lists, so the house passes the removal on to it.
    if (m_dog != nullptr)
        m_dog->onObjectRemoved(object);
}

void cGMDogHouse::endOwnedTasks()
{
    if (m_dog != nullptr)
        m_dog->finishTask();
}

void cGMDogHouse::lightNextStar()
{
    if (m_lit >= m_stars.size())
        return;
    // With m_lit at 2 this shows the third star, and the count then becomes 3.
    m_stars[m_lit]->show();
    ++m_lit;
}

uint32_t cGMDogHouse::countLitStars() const
{
    return m_lit;
}

void cGMDogHouse::save(sSerializationRecord& record)
{
    // The loader reads these two values back in the same order.
    record.data.writeValue(getPosition());
    record.data.writeValue(countLitStars());
}

void cGMDogHouse::load(sSerializationRecord& record)
{
    Vector2 position;
    // An unreadable or non-finite position leaves the house where it is.
    if (record.data.readWhole(position) && std::isfinite(position.x) && std::isfinite(position.y))
        setPosition(position);
    uint32_t lit = 0;
    if (!record.data.readWhole(lit))
        return;
    // A count beyond the stars lights them all (and no more).
    const uint32_t count = lit < m_stars.size() ? lit : static_cast<uint32_t>(m_stars.size());
    // Lighting continues from m_lit, so the result equals the saved count only if no star was lit
    // before. A saved 7 with 5 stars runs the loop 5 times.
    for (uint32_t i = 0; i < count; ++i)
        lightNextStar();
}
