// The shop's upgrades: each bought once, told to every object that
// registered for it, at once to objects that register later, and carried
// in the level's save block.

#include "core/Exception.h"
#include "shell/ByteStream.h"
#include "shell/TypeNames.h"
#include "support/RaisedMessage.h"
#include "support/StrictProgressHost.h"
#include "support/UIFixtures.h"
#include "world/UpgradeManager.h"
#include "world/Upgrade.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// An upgradable object that writes down what it was told, and may do
// something to the manager while it is upgraded.
class Listener : public iUpgrade
{
public:
    Listener(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    void applyUpgrade(int32_t kind) override
    {
        m_log.push_back(m_name + ":" + std::to_string(kind));
        iUpgrade::applyUpgrade(kind);
        if (onApply)
            onApply();
    }
    std::function<void()> onApply;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

class UpgradeManagerTest : public Fixtures::UIStage
{
protected:
    size_t warnings() const
    {
        size_t n = 0;
        for (const auto& [level, text] : logs.log.lines)
            n += level == LOG_WARNING && text.find("cGMUpgradeManager") != std::string::npos ? 1 : 0;
        return n;
    }

    void SetUp() override
    {
        UIStage::SetUp();
        trophies.on.checkUpgradeMaster = [this] { ++upgradeChecks; };
        iGMProgressTrophies::install(&trophies);
    }
    void TearDown() override
    {
        iGMProgressTrophies::install(nullptr);
        UIStage::TearDown();
    }

    StrictProgressTrophies trophies;
    int upgradeChecks = 0;
    std::vector<std::string> log;
};
} // namespace

TEST_F(UpgradeManagerTest, ABoughtUpgradeReachesItsListenersOnceInOrder)
{
    cGMUpgradeManager upgrades;
    Listener goat("goat", log), sheep("sheep", log), farmer("farmer", log);
    upgrades.addListener(&goat, UPGRADE_ANIMAL);
    upgrades.addListener(&farmer, UPGRADE_CHARACTER_MOVE_SPEED);
    upgrades.addListener(&sheep, UPGRADE_ANIMAL);
    EXPECT_TRUE(log.empty());

    upgrades.buyUpgrade(UPGRADE_ANIMAL);
    upgrades.buyUpgrade(UPGRADE_ANIMAL);
    EXPECT_EQ(log, (std::vector<std::string>{"goat:3", "sheep:3"}));
    // The trophies hear of the purchase once (they count upgrades).
    EXPECT_EQ(upgradeChecks, 1);
    EXPECT_TRUE(goat.isUpgraded());
    EXPECT_FALSE(farmer.isUpgraded());
    EXPECT_TRUE(upgrades.isBought(UPGRADE_ANIMAL));

    // An animal bought after the upgrade is upgraded as it registers.
    Listener peacock("peacock", log);
    upgrades.addListener(&peacock, UPGRADE_ANIMAL);
    EXPECT_EQ(log.back(), "peacock:3");

    // Only the first entry of a listener leaves; one that is not there, nothing.
    upgrades.addListener(&goat, UPGRADE_ANIMAL);
    upgrades.removeListener(UPGRADE_ANIMAL, &goat);
    upgrades.removeListener(UPGRADE_BUCKET, &goat);
    EXPECT_EQ(upgrades.getListeners(UPGRADE_ANIMAL), (std::vector<iUpgrade*>{&sheep, &peacock, &goat}));

    EXPECT_EQ(Fixtures::raisedMessage([] { cGMUpgradeManager second; }), "Object already exists.");
}

TEST_F(UpgradeManagerTest, ListenersMayLeaveWhileTheUpgradeGoesRound)
{
    cGMUpgradeManager upgrades;
    Listener first("first", log), second("second", log), third("third", log);
    // The first one's upgrade makes the second one leave, and itself.
    first.onApply = [&] {
        upgrades.removeListener(UPGRADE_FACTORY, &second);
        upgrades.removeListener(UPGRADE_FACTORY, &first);
    };
    for (Listener* l : {&first, &second, &third})
        upgrades.addListener(l, UPGRADE_FACTORY);
    upgrades.buyUpgrade(UPGRADE_FACTORY);
    EXPECT_EQ(log, (std::vector<std::string>{"first:1", "third:1"}));
    EXPECT_EQ(upgrades.getListeners(UPGRADE_FACTORY), (std::vector<iUpgrade*>{&third}));
}

TEST_F(UpgradeManagerTest, UnknownKindsAreIgnoredWithAWarning)
{
    cGMUpgradeManager upgrades;
    Listener helper("helper", log);
    for (int32_t kind : {7, -1, 1000}) {
        logs.log.lines.clear();
        upgrades.addListener(&helper, kind);
        upgrades.buyUpgrade(kind);
        upgrades.removeListener(kind, &helper);
        EXPECT_EQ(warnings(), 3u) << kind;
        EXPECT_FALSE(upgrades.isBought(kind));
        EXPECT_TRUE(upgrades.getListeners(kind).empty());
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(UpgradeManagerTest, TheSaveBlockBuysAgainWhatItSays)
{
    sByteStream block;
    {
        cGMUpgradeManager upgrades;
        upgrades.buyUpgrade(UPGRADE_WOOD);
        upgrades.buyUpgrade(UPGRADE_BUCKET);
        upgrades.save(block);
    }
    ASSERT_EQ(block.size(), 28u);
    const int32_t* flags = reinterpret_cast<const int32_t*>(block.data());
    EXPECT_EQ(std::vector<int32_t>(flags, flags + 7), (std::vector<int32_t>{0, 0, 0, 0, 0, 1, 1}));

    cGMUpgradeManager upgrades;
    Listener hands("hands", log), grass("grass", log);
    upgrades.addListener(&hands, UPGRADE_BUCKET);
    upgrades.addListener(&grass, UPGRADE_GRASS);
    upgrades.buyUpgrade(UPGRADE_GRASS);
    log.clear();
    upgrades.load(block);
    // The bucket holder is upgraded; grass reads 0: not bought any more,
    // and nobody is told (what it did stays done).
    EXPECT_EQ(log, (std::vector<std::string>{"hands:6"}));
    EXPECT_TRUE(upgrades.isBought(UPGRADE_BUCKET));
    EXPECT_TRUE(upgrades.isBought(UPGRADE_WOOD));
    EXPECT_FALSE(upgrades.isBought(UPGRADE_GRASS));
    EXPECT_TRUE(grass.isUpgraded());

    // A blob that ends before the block (or inside a value) leaves every
    // kind not bought.
    sByteStream cut;
    cut.writeValue(int32_t(1));
    cut.bytes.resize(3);
    upgrades.load(cut);
    for (int32_t kind = 0; kind < cGMUpgradeManager::KIND_COUNT; ++kind)
        EXPECT_FALSE(upgrades.isBought(kind)) << kind;
}
