/*
 * Loads the graphs that an ini section lists, once at construction, and hands them out by key. The
 * manager owns them in a map, so a pointer from getGraph holds only while the manager lives.
 */
#include "world/GraphManager.h"

#include "core/FileManager.h"
#include "core/UIni.h"
#include "resources/ResourceManager.h"
#include "resources/XML.h"

#include <list>

cGraphManager::cGraphManager()
{
    iUIni* ini = iResourceManager::getInstance()->getUIni(ENVIRONMENT_INI);
    std::list<WString> names;
    ini->getKeys(u"GRAPH", names);
    for (const WString& name : names)
    {
        const WString path = ini->get(u"GRAPH", name);
        if (!iFileManager::getInstance()->fileExists(path))
            continue;
        // Tested before loading, so a repeated name costs no second parse of its file.
        if (m_graphs.count(name) != 0)
            continue;
        auto graph = std::make_unique<cGraph>();
        graph->load(iResourceManager::getInstance()->getXML(path));
        m_graphs.emplace(name, std::move(graph));
    }
}

cGraphManager::~cGraphManager()
{
    m_graphs.clear();
}

cGraph* cGraphManager::getGraph(const WString& name) const
{
    const auto it = m_graphs.find(name);
    return it != m_graphs.end() ? it->second.get() : nullptr;
}
