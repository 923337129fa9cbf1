// The sections the game reads are in the data it ships: the real program
// plays the first lesson headless on the build's Data folder (its dialogs,
// the goal strip, the tutorial's arrows, circles and hints, the product
// arrows of the farm, the shop and the pause panel) and builds every object
// type of the registry, while every key read from a section that its file
// lacks is recorded. A section the code asks for and the data lacks is a
// behaviour that is built and never reaches the player.

#include "core/MissingSections.h"
#include "game/CampaignPlayer.h"
#include "hud/EscPanel.h"
#include "progression/TutorialPointers.h"
#include "shell/SplitString.h"
#include "world/ObjectFactory.h"
#include "core/StringUtils.h"
#include "shell/ObjectTypes.h"

#include <gtest/gtest.h>

#include <list>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Read = std::pair<std::string, std::string>;
std::set<Read> missing;

void recordMissing(const WString& file, const WString& section)
{
    missing.emplace(toUTF8(file.lower()), toUTF8(section));
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.rfind(prefix, 0) == 0;
}
bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

class ShippedSectionsTest : public Fixtures::CampaignPlayer
{
protected:
    void SetUp() override
    {
        CampaignPlayer::SetUp();
        missing.clear();
        MissingSections::setObserver(&recordMissing);
    }
    void TearDown() override
    {
        MissingSections::setObserver(nullptr);
        CampaignPlayer::TearDown();
    }

    // The shop's products, by the section names of its price file.
    std::set<std::string> soldProducts() const
    {
        std::set<std::string> out;
        iUIni* products = iResourceManager::getInstance()->getUIni(iGMTerrainObject::PRICE_FILE);
        for (const char16_t* tab : {u"TAB_SEEDS", u"TAB_ANIMALS", u"TAB_BUILDINGS", u"TAB_FACTORIES", u"TAB_UPGRADES"}) {
            std::vector<WString> names;
            Utils::splitString(names, products->get(tab, u"product"), u",");
            for (const WString& name : names)
                out.insert(toUTF8(name));
        }
        return out;
    }

    // Reads of a missing section that mean "nothing here" by design.
    static bool optional(const Read& read, const std::set<std::string>& sold)
    {
        const auto& [file, section] = read;
        // An object without an interactive picture stands still.
        if (section == "INTERACTIVE_idle")
            return true;
        // The range marks of the step table are no steps.
        if (file == "config/game/tutorial.ini")
            return section == "CONTEXT_BEGIN" || section == "CONTEXT_END";
        // An object type the shop does not sell has no price list.
        if (file == "config/game/shop/sh_products.ini")
            return sold.count(section) == 0;
        // Counter icons: items no goal counts (seeds, tools, containers,
        // water) show the NONE picture; the owner's section name may hold
        // the counter's own icon scale.
        if (file == "config/game/products.ini")
            return section == "ITEMS" || section == "ITEMS_POSITIONS" || endsWith(section, "_SEED") ||
                   startsWith(section, "EMPTY_") ||
                   std::set<std::string>{"BUCKET", "COOP", "CRATE", "GRASS", "PEACOCK", "REPAIR", "SOIL", "WATER",
                                         "WOOD"}
                       .count(section) != 0;
        return false;
    }
};

TEST_F(ShippedSectionsTest, EverySectionTheFirstLessonAndTheObjectTypesReadIsShipped)
{
    startWithPlayer(false);
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000));
    // The lesson's first steps point at the seed bag and the beds, once
    // its welcome is answered.
    ASSERT_TRUE(frameUntil(600, [&] { return !cGMTutorialArrow::getLive().empty() || (pressGotIt(), false); }));
    for (int i = 0; i < 120; ++i)
        frame();
    cGMTerrain* terrain = game()->getTerrain();
    for (int32_t type = 0; type < OBJECT_TYPE_NONE; ++type) {
        // Plants grow from seeds on their beds, never from the factory alone.
        if (!cGMObjectCreator::isValidType(type) ||
            Utils::stringStartsWith(cGMObjectCreator::typeName(type), u"PLANT_"))
            continue;
        SCOPED_TRACE("type " + std::to_string(type));
        iGMTerrainObject* object = cGMObjectCreator::create(terrain, type);
        ASSERT_NE(object, nullptr);
        delete object;
    }
    openShop();
    closeShop();
    key(SDL_SCANCODE_ESCAPE, true);
    frame();
    key(SDL_SCANCODE_ESCAPE, false);
    ASSERT_TRUE(frameUntil(120, [&] { return game()->getEscPanel()->isVisible(); }));

    // The watch is live: optional reads were seen.
    ASSERT_NE(missing.count({"config/game/character.ini", "INTERACTIVE_idle"}), 0u);
    const std::set<std::string> sold = soldProducts();
    std::string lacking;
    for (const Read& read : missing)
        if (startsWith(read.first, "config/game/") && !optional(read, sold))
            lacking += "\n  " + read.first + " [" + read.second + "]";
    EXPECT_TRUE(lacking.empty()) << "sections read and not shipped:" << lacking;
}
} // namespace
