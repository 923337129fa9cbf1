/*
 * Builds a level's scenery from its configuration files and drives it frame by frame. The
 * constructor creates the decor first, then the managers, then the insects, whose places look up
 * their graphs by name. process() hands the game tick time to the bird and butterfly managers and
 * to each insect. Both the destructor and a failed construction take everything down through
 * clear().
 */
#include "progression/EnvironmentManager.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "progression/AmbientLife.h"
#include "progression/BirdManager.h"
#include "progression/ButterflyManager.h"
#include "progression/Dragonfly.h"
#include "progression/Firefly.h"
#include "progression/LocationObject.h"
#include "resources/ResourceManager.h"
#include "world/GraphManager.h"

cEnvironmentManager::cEnvironmentManager(cComponent* parent) : cSingleton<cEnvironmentManager>(), cComponent(parent)
{
    try {
        iResourceManager* resources = iResourceManager::getInstance();
        iUIni* ini = resources->getUIni(CONFIG_FILE);
        cComponent::loadUIni(ini, u"COMMON");

        std::list<WString> keys;
        ini->getKeys(u"LOCATION", keys);
        for (const WString& key : keys)
            loadLocation(resources->getUIni(ini->get(u"LOCATION", key)));

        // The graph manager has to exist before the insects are loaded, since loadInsects() finds
        // it through getInstance(). No pointer to the three managers is kept here; process() and
        // clear() fetch them the same way.
        new cGraphManager();
        new cGMButterflyManager();
        new cGMBirdManager();
        loadDragonflies();
        loadFireflies();
    } catch (...) {
        // A file that could not be read: what was built goes again, so that
        // the managers' places are free for the next level.
        clear();
        // C++ runs no destructor for an object whose own constructor throws, so clear() is called
        // by hand before the exception travels on.
        throw;
    }
    show();
    enable();
    activate();
}

cEnvironmentManager::~cEnvironmentManager()
{
    hide();
    disable();
    deactivate();
    clear();
}

void cEnvironmentManager::clear()
{
    // When the watch reports the children gone, the pointers are not touched, only dropped from
    // the lists below.
    if (m_terrain.childrenAlive()) {
        for (cLocationObject* object : m_location_objects)
            delete object;
        for (cGMDragonfly* dragonfly : m_dragonflies)
            delete dragonfly;
        for (cGMFirefly* firefly : m_fireflies)
            delete firefly;
    }
    delete cGMBirdManager::getInstance();
    delete cGMButterflyManager::getInstance();
    // The graphs go after the insects, because an insect's destructor still writes to the point it
    // holds.
    delete cGraphManager::getInstance();
    m_location_objects.clear();
    m_dragonflies.clear();
    m_fireflies.clear();
}

void cEnvironmentManager::loadLocation(iUIni* file)
{
    if (file == nullptr)
        return;
    // The first gap ends the list: with OBJECT_1, OBJECT_2 and OBJECT_4, the last is not read.
    for (uint32_t n = 1;; ++n) {
        const WString section = u"OBJECT_" + Utils::toWString(n);
        if (!file->hasSection(section))
            return;
        auto* object = new cLocationObject();
        // Listed before it is loaded, so that clear() also finds it when loading throws.
        m_location_objects.push_back(object);
        object->loadUIni(file, section);
    }
}

template <class Insect>
void cEnvironmentManager::loadInsects(const WString& path, std::list<Insect*>& out)
{
    iUIni* file = iResourceManager::getInstance()->getUIni(path);
    cGraphManager* graphs = cGraphManager::getInstance();
    for (uint32_t n = 1;; ++n) {
        const WString section = u"PLACE_" + Utils::toWString(n);
        if (!file->hasSection(section))
            break;
        const WString name = file->get(section, u"graph");
        cGraph* graph = graphs != nullptr ? graphs->getGraph(name) : nullptr;
        const uint32_t count = Ambient::parseCount(file->get(section, u"count"));
        // An insect lives on its graph's points: a place without them is left
        // empty.
        if (graph == nullptr || graph->getPointCount() == 0) {
            if (count > 0)
                Ambient::warn(u"cEnvironmentManager - " + path + u" " + section + u": no graph \"" + name +
                              u"\" with points; the place stays empty");
            continue;
        }
        for (uint32_t i = 0; i < count; ++i)
            out.push_back(new Insect(graph));
    }
    // An update makes at most one change of state, so 120 steps of 1 s carry an insect through
    // several hovers and flights where one step of 120 s would not.
    for (float left = float(PRE_RUN_STEPS); left > 0.0f; left -= 1.0f)
        for (Insect* insect : out)
            insect->update(1.0f);
}

void cEnvironmentManager::loadDragonflies()
{
    loadInsects(cGMDragonfly::CONFIG_FILE, m_dragonflies);
}

void cEnvironmentManager::loadFireflies()
{
    loadInsects(cGMFirefly::CONFIG_FILE, m_fireflies);
}

void cEnvironmentManager::process()
{
    if (cGMButterflyManager* butterflies = cGMButterflyManager::getInstance())
        butterflies->update(getTickTimeGame());
    if (cGMBirdManager* birds = cGMBirdManager::getInstance())
        birds->update(getTickTimeGame());
    for (cGMDragonfly* dragonfly : m_dragonflies)
        dragonfly->update(getTickTimeGame());
    for (cGMFirefly* firefly : m_fireflies)
        firefly->update(getTickTimeGame());
    cComponent::process();
}
