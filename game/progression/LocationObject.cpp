/*
 * Builds a decorative terrain picture from one ini section and turns it at a steady rate. The
 * constructor pins the object into the terrain panel, and the destructor switches it off and
 * unpins it again. loadUIni reads the object's own keys first, then adds the numbered set pictures
 * and the scroller as pinned children, so they follow its transform. process advances the angle
 * before the base class processes the picture.
 */
#include "progression/LocationObject.h"

#include "core/Convert.h"
#include "core/Math.h"
#include "core/UIni.h"
#include "shell/TextureScroller.h"
#include "world/Terrain.h"

#include <cmath>

cLocationObject::cLocationObject() : cGIPicture(cGMTerrain::getInstance())
{
    if (cGMTerrain* terrain = cGMTerrain::getInstance())
        terrain->pinChild(this, false);
}

cLocationObject::~cLocationObject()
{
    hide();
    disable();
    deactivate();
    if (cGMTerrain* terrain = cGMTerrain::getInstance())
        terrain->unpinChild(this, true);
}

void cLocationObject::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cGIPicture::loadUIni(ini, section);
    const WString prefix = ini->get(section, u"set_prefix");
    bool randomize = false;
    Utils::fromWString(randomize, ini->get(section, u"randomize"));
    Utils::fromWString(m_rotation_speed, ini->get(section, u"rotation_speed"));

    if (!prefix.empty()) {
        // Counting stops at the first missing number: with sections 1, 2 and 4 present, section 4
        // is not read.
        for (uint32_t n = 1;; ++n) {
            const WString setSection = prefix + Utils::toWString(n);
            if (!ini->hasSection(setSection))
                break;
            auto* picture = new cGIPicture(this);
            picture->loadUIni(ini, setSection);
            pinChild(picture, true);
            m_set.push_back(picture);
            bool own = randomize;
            Utils::fromWString(own, ini->get(setSection, u"randomize"));
            if (own)
                picture->setProgress(Math::random());
        }
    }

    if (!ini->get(section, u"scroll_speed").empty()) {
        const WString texture = ini->get(section, u"texture");
        m_scroller = new cTextureScroller(this);
        pinChild(m_scroller, true);
        m_scroller->setTextureName(texture, 0);
        m_scroller->loadUIni(ini, section);
        // The scroller has just read the same section as this object, placement keys included. As
        // a pinned child it would apply them a second time, so its own transform goes back to
        // neutral.
        m_scroller->setDeep(0.0f);
        m_scroller->setPosition(Vector2(0.0f, 0.0f));
        m_scroller->setScale(Vector2(1.0f, 1.0f));
        m_scroller->setAngle(0.0f);
        m_scroller->setAlpha(1.0f);
        m_scroller->setTransformOffset(Vector2(0.0f, 0.0f));
        m_scroller->setAutoFiltering(true);
    }
}

void cLocationObject::process()
{
    if (m_rotation_speed != 0.0f)
        // Kept within one turn, so that hours of play lose no precision.
        setAngle(std::fmod(getAngle() + m_rotation_speed * getTickTimeMenu(), 360.0f));
    cGIPicture::process();
}
