// The shipped start of a level: every start object of the first farm stands
// on the net where the file puts it, none refused, one farmer among them.

#include "core/WString.h"
#include "world/PathFinder.h"
#include "resources/ResourceManager.h"
#include "shell/TypeNames.h"
#include "world/Net.h"
#include "world/ObjectManager.h"
#include "world/SoilNet.h"
#include "world/Terrain.h"
#include "world/TerrainObject.h"
#include "world/WorldStage.h"
#include "support/ShippedData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <memory>

class StartObjectsTest : public World::WorldStage
{
protected:
    void SetUp() override
    {
        WorldStage::SetUp();
        ASSERT_TRUE(Fixtures::shippedDataBuilt("config/Game"));
        ASSERT_EQ(Fixtures::loadShippedFolders(files, *resources,
                                               {"config/Game", "config/Curves", "Game/Terrain", "Game/Interface",
                                                "Game/Objects", "Game/Workers", "Game/Items", "Game/Effects",
                                                "Game/Animals", "fonts"}),
                  "");
        terrain = std::make_unique<cGMTerrain>(nullptr, u"Config/Game/Terrain/terrain.ini");
        manager = std::make_unique<cGMObjectManager>(nullptr);
    }
    void TearDown() override
    {
        manager.reset();
        terrain.reset();
        WorldStage::TearDown();
    }

    std::unique_ptr<cGMTerrain> terrain;
    std::unique_ptr<cGMObjectManager> manager;
};

TEST_F(StartObjectsTest, EveryStartObjectStandsWhereTheFilePutsIt)
{
    iUIni* start = resources->getUIni(cGMObjectManager::START_FILE);
    ASSERT_NE(start, nullptr);
    std::list<WString> sections;
    start->getSections(sections);
    size_t named = 0;
    for (const WString& section : sections)
        named += start->get(section, u"object_type").empty() ? 0 : 1;

    logs.log.lines.clear();
    manager->loadStartObjects();
    for (const auto& [level, text] : logs.log.lines)
        EXPECT_EQ(text.find("cGMObjectManager"), std::string::npos) << text;
    // The shell pools of the beach and their shells come from their own file.
    size_t beach = 0;
    for (iGMTerrainObject* object : manager->getObjects())
        beach += object->getKind() == OBJECT_KIND_SHELL_POOL || object->getKind() == OBJECT_KIND_SHELL ? 1 : 0;
    EXPECT_GT(beach, 0u);
    ASSERT_EQ(manager->getObjects().size() - beach, named);
    ASSERT_NE(manager->getCharacter(), nullptr);
    for (iGMTerrainObject* object : manager->getObjects()) {
        const bool footprint = object->getCellsAmount().x > 0 && object->getCellsAmount().y > 0;
        if (footprint) {
            EXPECT_TRUE(object->getHold().holdsCells()) << object->getClid() << " refused at " << object->getPosition().x
                                                        << "," << object->getPosition().y;
        }
        if (object->getKind() == OBJECT_KIND_SOIL) {
            EXPECT_TRUE(object->getHold().holdsSoilCell());
        }
        // The farmer stands where he can walk.
        if (object == manager->getCharacter()) {
            EXPECT_TRUE(terrain->getPathFinder()->isFree(object->getPosition()));
        }
    }
    // Two beds for the first lesson, the goat's meadow, four for the second.
    EXPECT_EQ(manager->getSoils().size(), 7u);
}
