#pragma once

#include "core/Singleton.h"
#include "core/WString.h"
#include "world/Graph.h"

#include <map>
#include <memory>

// The waypoint graphs of a level by name, loaded from the files that the
// section "GRAPH" of "Config/Game/Environment/environment.ini" names (each
// key a graph name, its value the graph file). Lives for one level.
class cGraphManager : public cSingleton<cGraphManager>
{
public:
    static constexpr const char16_t* ENVIRONMENT_INI = u"Config/Game/Environment/environment.ini";

    // Loads every graph whose file exists (files that do not are skipped;
    // a name given twice keeps its first graph). A second manager raises
    // "Object already exists.".
    cGraphManager();
    cGraphManager(const cGraphManager&) = delete;
    cGraphManager& operator=(const cGraphManager&) = delete;
    ~cGraphManager() override;

    // The graph of that name, or null.
    cGraph* getGraph(const WString& name) const;
    const std::map<WString, std::unique_ptr<cGraph>>& getGraphs() const { return m_graphs; }

private:
    std::map<WString, std::unique_ptr<cGraph>> m_graphs;
};
