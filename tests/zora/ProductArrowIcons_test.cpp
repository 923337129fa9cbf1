// The product arrows of the shipped objects: every product a shipped tray or
// animal offers shows an icon in the arrow's plate, a loaded picture small
// enough to sit inside the plate's ring and big enough to be read. Runs on
// the data set the build made.

#include "core/Convert.h"
#include "render/Texture.h"
#include "shell/TypeNames.h"
#include "ui/Picture.h"
#include "world/ObjectFactory.h"
#include "shell/ObjectTypes.h"
#include "zora/ProductArrow.h"
#include "zora/ShippedFarmStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
class ProductArrowIconsTest : public Farm::ShippedFarmStage
{
protected:
    void SetUp() override
    {
        ShippedFarmStage::SetUp();
        loadFolders({"config/Game", "config/Curves", "Game/Objects", "Game/Animals", "Game/Items", "Game/Interface",
                     "Game/Effects", "fonts"},
                    {".png", ".ini", ".crv", ".tkf"});
    }
};

void collectArrows(cComponent* component, std::vector<cProductArrow*>& out)
{
    if (auto* arrow = dynamic_cast<cProductArrow*>(component))
        out.push_back(arrow);
    for (cComponent* child : component->getOwned())
        collectArrows(child, out);
}

// The plate is 52 across; the animal's plate has a ring 35 across inside.
constexpr float LARGEST_ICON = 35.0f;
// The badge drawings are 28 across: an icon much smaller is not read.
constexpr float SMALLEST_ICON = 20.0f;
} // namespace

TEST_F(ProductArrowIconsTest, EveryOfferedProductShowsItsIconInThePlate)
{
    // What the shipped objects offer, by the arrow's kind (animal or tray):
    // the goods the goal asks for that a tray holds, and the animals'.
    std::set<std::pair<bool, int32_t>> expected = {{true, ITEM_MILK}, {true, ITEM_WOOL}, {true, ITEM_FEATHERS},
                                                   {false, ITEM_EGG}, {false, ITEM_WOOL}, {false, ITEM_FEATHERS}};
    for (int32_t item = ITEM_ICE; item <= ITEM_VEER; ++item)
        expected.insert({false, item});

    std::set<std::pair<bool, int32_t>> offered;
    // Every object but the two workers (the farmer and the helper offer
    // nothing, and need the whole level to be built).
    for (int32_t type = OBJECT_TYPE_STOREHOUSE; type < OBJECT_TYPE_NONE; ++type) {
        std::unique_ptr<iGMTerrainObject> made(cGMObjectCreator::create(nullptr, type));
        if (made == nullptr)
            continue;
        std::vector<cProductArrow*> arrows;
        collectArrows(made.get(), arrows);
        for (cProductArrow* arrow : arrows) {
            const std::string item = toUTF8(cGMTypeNames::ms_item_types.getName(
                                         static_cast<eItemType>(arrow->getProduct()))) +
                                     (arrow->isOverAnimal() ? " of an animal" : " on a tray");
            SCOPED_TRACE("object type " + std::to_string(type) + ": " + item);
            offered.insert({arrow->isOverAnimal(), arrow->getProduct()});
            UI::cPicture* icon = arrow->getIcon();
            iTexture* texture = icon->getTextureName(0).empty() ? nullptr : icon->getTexture(0);
            if (texture == nullptr) {
                ADD_FAILURE() << "a blank plate: \"" << toUTF8(icon->getTextureName(0)) << "\"";
                continue;
            }
            const float width = static_cast<float>(texture->getSize().x) * icon->getScale().x;
            const float height = static_cast<float>(texture->getSize().y) * icon->getScale().y;
            EXPECT_LE(std::max(width, height), LARGEST_ICON) << width << " x " << height;
            EXPECT_GE(std::min(width, height), SMALLEST_ICON) << width << " x " << height;
        }
    }
    // Every one of them was met on a shipped object.
    for (const auto& [animal, item] : expected)
        EXPECT_TRUE(offered.count({animal, item}) != 0)
            << toUTF8(cGMTypeNames::ms_item_types.getName(static_cast<eItemType>(item)))
            << (animal ? " of an animal" : " on a tray") << " has no arrow";
}
