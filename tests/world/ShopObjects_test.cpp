// Every object the campaign's shop sells, built from the shipped data inside
// a running level, has a click area, so a player who bought it can use it;
// every product of the shop and every object the farm starts with is a type
// the field's factory makes.

#include "shell/SplitString.h"
#include "level/LevelStage.h"
#include "ui/Animation.h"
#include "ui/Picture.h"
#include "world/ObjectFactory.h"
#include "core/StringUtils.h"
#include "world/ObjectManager.h"
#include "shell/ObjectTypes.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace
{
class ShopObjectsTest : public Fixtures::LevelStage
{
protected:
    // The name is a type of the registry, and the field's factory builds an
    // object of that type.
    void expectMadeByTheFactory(const WString& name)
    {
        const int32_t type = cGMObjectCreator::typeByName(name);
        ASSERT_TRUE(cGMObjectCreator::isValidType(type));
        iGMTerrainObject* object = cGMObjectCreator::create(game()->getTerrain(), type);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->getClid(), type);
        delete object;
    }
    // Each farm object the player buys and places (plants grow from seeds,
    // the farmer and helper come with the level, palms and shells with the
    // map), made on the field of a running level, then deleted.
    template <class Check>
    void forEachObjectForSale(Check check)
    {
        startWithPlayer();
        enterLevel(1);
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
        // The shop's run, storehouse to yarn factory, and the free id once a
        // new type has taken it; plants (by name, wherever a new one stands)
        // grow from their seeds.
        std::vector<int32_t> types;
        for (int32_t type = OBJECT_TYPE_STOREHOUSE; type <= OBJECT_TYPE_FACTORY_YARN; ++type)
            types.push_back(type);
        if (cGMObjectCreator::isValidType(OBJECT_TYPE_FREE_ID))
            types.push_back(OBJECT_TYPE_FREE_ID);
        for (int32_t type : types) {
            if (Utils::stringStartsWith(cGMObjectCreator::typeName(type), u"PLANT_"))
                continue;
            SCOPED_TRACE("type " + std::to_string(type));
            iGMTerrainObject* object = cGMObjectCreator::create(game()->getTerrain(), type);
            ASSERT_NE(object, nullptr);
            check(object);
            delete object;
        }
    }
};

TEST_F(ShopObjectsTest, EveryObjectForSaleHasAClickArea)
{
    forEachObjectForSale([](iGMTerrainObject* object) {
        Poly area;
        EXPECT_TRUE(object->getClickPolyAt(area, 0.0f, 0.0f));
        EXPECT_GE(area.getPointCount(), 3u);
    });
}

// A bought object follows the cursor before it is placed, drawn as it was
// made: a picture cut from a sheet shows one cell of it there too, never the
// whole sheet (a factory's machine was seen as its fourteen frames at once).
TEST_F(ShopObjectsTest, AnObjectForSaleDrawsOneCellOfEachSheetBeforeItIsPlaced)
{
    const Vector2 noSheet = UI::sAnimation().frameSize;
    int sheets = 0;
    forEachObjectForSale([&](iGMTerrainObject* object) {
        std::vector<cComponent*> open{object};
        while (!open.empty()) {
            cComponent* component = open.back();
            open.pop_back();
            for (cComponent* child : component->getOwned())
                open.push_back(child);
            auto* picture = dynamic_cast<UI::cPicture*>(component);
            // A picture not cut from a sheet has no frame size of its own.
            if (picture == nullptr || !picture->isVisible() || picture->getAnimFrameSize(0) == noSheet ||
                picture->getAnimFrameSize(0) == Vector2(0.0f, 0.0f))
                continue;
            ++sheets;
            EXPECT_EQ(picture->getSpriteSize(), picture->getAnimFrameSize(0))
                << "a picture of " << std::string(picture->getTextureName(0).begin(), picture->getTextureName(0).end());
        }
    });
    EXPECT_GT(sheets, 10);
}

// Every product a tab of the shop lists is an upgrade or an object the field
// can make: a name the registry does not know, or a type it cannot build,
// would be a button that takes the player's click and brings nothing.
TEST_F(ShopObjectsTest, EveryProductOfTheShopIsAnObjectTheFieldMakes)
{
    startWithPlayer();
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    iUIni* products = iResourceManager::getInstance()->getUIni(u"Config/Game/Shop/sh_products.ini");
    ASSERT_NE(products, nullptr);
    size_t objects = 0;
    for (const char16_t* tab : {u"TAB_SEEDS", u"TAB_ANIMALS", u"TAB_BUILDINGS", u"TAB_FACTORIES", u"TAB_UPGRADES"}) {
        std::vector<WString> names;
        Utils::splitString(names, products->get(tab, u"product"), u",");
        EXPECT_FALSE(names.empty()) << toUTF8(tab);
        for (const WString& name : names) {
            SCOPED_TRACE(toUTF8(tab) + " " + toUTF8(name));
            if (name.rfind(u"UPG_", 0) == 0)
                continue;
            expectMadeByTheFactory(name);
            ++objects;
        }
    }
    EXPECT_GT(objects, 30u);
}

// What the farm starts with names types of the registry that the factory
// builds: a start object it cannot make would vanish from every new farm.
TEST_F(ShopObjectsTest, EveryStartObjectIsAnObjectTheFieldMakes)
{
    startWithPlayer();
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    iUIni* start = iResourceManager::getInstance()->getUIni(cGMObjectManager::START_FILE);
    ASSERT_NE(start, nullptr);
    std::list<WString> sections;
    start->getSections(sections);
    size_t objects = 0;
    for (const WString& section : sections) {
        const WString name = start->get(section, u"object_type");
        if (name.empty())
            continue;
        SCOPED_TRACE(toUTF8(section) + " " + toUTF8(name));
        expectMadeByTheFactory(name);
        ++objects;
    }
    EXPECT_GT(objects, 5u);
}
} // namespace
