#include "frontend/PlayerSetupScreen.h"

#include "core/Convert.h"
#include "frontend/FrontStage.h"
#include "progression/TrophyManager.h"
#include "shell/UserData.h"
#include "ui/Button.h"
#include "ui/EditBox.h"
#include "ui/ListBox.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
class PlayerSetupTest : public Fixtures::FrontStage
{
protected:
    void SetUp() override
    {
        FrontStage::SetUp();
        const std::u16string panel = u"align_hor = \"CENTER\"\nalign_ver = \"CENTER\"\n";
        ini(cPlayerSetupScreen::CONFIG,
            u"[COMMON]\n" + panel + u"users_limit = \"4\"\n[HEADER]\n[FADE]\n"
            u"[LISTBOX]\ncontainer_pos = \"-100, -100\"\ncontainer_size = \"200, 200\"\nitem_size = \"200, 40\"\n"
            u"[PANEL_PLAYER]\n[TEXT_PLAYER]\n[PIC_SELECT_PLAYER]\n" +
            button(u"BUTTON_OK", u"-100, 150") + button(u"BUTTON_NEW", u"0, 150") + button(u"BUTTON_DELETE", u"100, 150") +
            u"[PANEL_DELETE]\n" + panel + button(u"BUTTON_DELETE_YES", u"-50, 50") + button(u"BUTTON_DELETE_NO", u"50, 50") +
            u"[TEXT_DELETE_TOP]\n[TEXT_DELETE_NAME]\n[TEXT_DELETE_BOTTOM]\n"
            u"[PANEL_NEW]\n" + panel + u"[EDITBOX_NEW]\nsize = \"200, 30\"\nadd_letters = \"1\"\nadd_space = \"1\"\n" +
            button(u"BUTTON_NEW_OK", u"-50, 50") + button(u"BUTTON_NEW_CANCEL", u"50, 50") + u"[TEXT_NEW]\n"
            u"[PANEL_EXIST]\n" + panel + button(u"BUTTON_EXIST_OK", u"0, 50") + u"[TEXT_EXIST]\n");
        // The trophies, which follow the current player.
        ini(cGMTrophyManager::CONFIG_FILE, u"[COMMON]\n");
    }
    void TearDown() override
    {
        screen.reset();
        delete cGMTrophyManager::getInstance();
        FrontStage::TearDown();
    }

    // Players whose progress tells them apart: player i plays level 10 + i.
    void players(const std::vector<WString>& names)
    {
        for (size_t i = 0; i < names.size(); ++i) {
            addPlayer(names[i]);
            progress->load();
            progress->setLevel(10 + int(i));
            progress->save();
        }
    }
    void open(int current)
    {
        prefs->currentUser = current;
        progress->load();
        screen = std::make_unique<cPlayerSetupScreen>(nullptr);
        screen->appear(true);
        step(0.0f);
    }
    void choose(size_t item)
    {
        screen->getList()->deselectAll();
        screen->getList()->getItems()[item]->select();
    }
    std::vector<WString> listed() const
    {
        std::vector<WString> names;
        for (UI::cListBox::cItem* item : screen->getList()->getItems())
            names.push_back(static_cast<cPlayerSetupScreen::PlayerItem*>(item)->getPlayer()->getName());
        return names;
    }
    // The level stored in a player's own progress record.
    int storedLevel(const WString& name)
    {
        int level = -1;
        for (size_t i = 0; i < prefs->users.size(); ++i)
            if (prefs->users[i]->name == name)
                level = storedLevelAt(i);
        return level;
    }
    int storedLevelAt(size_t index)
    {
        const std::vector<uint8_t>& bytes = prefs->users[index]->chunks[cUserData::CHUNK_KEY].bytes;
        if (bytes.size() < 12)
            return -1;
        return int(bytes[8]) | int(bytes[9]) << 8 | int(bytes[10]) << 16 | int(bytes[11]) << 24;
    }
    void typeName(const std::u16string& text)
    {
        screen->getNameEdit()->setEditString(text);
    }

    std::unique_ptr<cPlayerSetupScreen> screen;
};

TEST_F(PlayerSetupTest, DeletingAnyPlayerLeavesEveryOtherPlayersProgressAlone)
{
    const std::vector<WString> names = {u"Ann", u"Ben", u"Cid"};
    for (int current = 0; current < 3; ++current) {
        for (size_t victim = 0; victim < 3; ++victim) {
            SCOPED_TRACE("current " + std::to_string(current) + ", deleting " + std::to_string(victim));
            prefs.reset();
            prefs = std::make_unique<cPrefs>(false);
            players(names);
            open(current);
            // The current player's progress has moved on since it was saved
            // (a level is never past the best one).
            progress->setLevel(40);
            ASSERT_EQ(listed(), names);
            choose(victim);
            screen->deletePlayer();

            std::vector<WString> left = names;
            left.erase(left.begin() + long(victim));
            EXPECT_EQ(listed(), left);
            ASSERT_EQ(prefs->users.size(), 2u);
            for (size_t i = 0; i < 3; ++i) {
                if (i == victim)
                    continue;
                // The current player's moved-on progress was saved to their
                // own record; the others' stay as they were.
                EXPECT_EQ(storedLevel(names[i]), int(i) == current ? 40 : 10 + int(i)) << toUTF8(names[i]);
            }
            // The first player left is chosen, current, and their progress loaded.
            EXPECT_EQ(prefs->currentUser, 0);
            EXPECT_TRUE(screen->getList()->getItems()[0]->isSelected());
            EXPECT_EQ(progress->getColumn(0).level, storedLevel(left[0]));
            screen.reset();
        }
    }
}

TEST_F(PlayerSetupTest, OnlyPlainSnapshotNamesUnderTheUserFolderAreDeleted)
{
    players({u"Ann", u"Ben"});
    const struct
    {
        const char16_t* name;
        bool deleted;
    } snapshots[] = {
        {u"level_1-end", true},
        {u"../../data/keep", false},
        {u"..", false},
        {u"sub/keep", false},
        {u"a b", false},
        {u"", false},
        {u"x2345678901234567890123456789012345678901234567890123456789012345", false}, // 65 characters
        {u"level_2", true},
    };
    prefs->currentUser = 0;
    for (size_t i = 0; i < std::size(snapshots); ++i) {
        const WString name = snapshots[i].name;
        prefs->set(u"END_SNAPSHOT_" + Utils::toWString(int(i) + 1), name);
        for (const char16_t* folder : {u"$user$/snap/", u"$user$/small/"})
            files.put(folder + name + u".jpg", std::string("picture"));
    }
    files.put(u"data/keep.jpg", std::string("somebody else's"));
    open(1);
    choose(0);
    screen->deletePlayer();
    for (const auto& s : snapshots) {
        for (const char16_t* folder : {u"$user$/snap/", u"$user$/small/"})
            EXPECT_EQ(files.fileExists(folder + WString(s.name) + u".jpg"), !s.deleted) << toUTF8(s.name);
    }
    EXPECT_TRUE(files.fileExists(u"data/keep.jpg"));
}

TEST_F(PlayerSetupTest, NewPlayersNeedAFreshNameAndTheLimitHolds)
{
    players({u"Ann"});
    open(0);
    // One player: nothing to delete.
    EXPECT_FALSE(screen->getDeleteButton()->isEnabled());
    EXPECT_TRUE(screen->getNewButton()->isEnabled());

    const struct
    {
        const char16_t* typed;
        const char16_t* added; // null: no player added
    } names[] = {
        {u"  Ben ", u"Ben"},
        {u"Ben", nullptr},     // exists: the exist panel's case
        {u"   ", nullptr},     // spaces only: ignored
        {u"ben", u"ben"},      // names are compared exactly
        {u"Cid", u"Cid"},
        {u"Dot", nullptr},     // four players is the limit
    };
    for (const auto& n : names) {
        SCOPED_TRACE(toUTF8(n.typed));
        const size_t before = prefs->users.size();
        typeName(n.typed);
        screen->createPlayer();
        EXPECT_EQ(screen->getNameEdit()->getEditString(), WString());
        if (n.added == nullptr) {
            EXPECT_EQ(prefs->users.size(), before);
            continue;
        }
        ASSERT_EQ(prefs->users.size(), before + 1);
        EXPECT_EQ(prefs->users.back()->name, WString(n.added));
        // The new player is chosen and current, starting from the defaults.
        EXPECT_EQ(prefs->currentUser, int(before));
        EXPECT_EQ(progress->getColumn(0).level, 1);
        EXPECT_EQ(listed().back(), WString(n.added));
        EXPECT_TRUE(screen->getList()->getItems().back()->isSelected());
    }
    EXPECT_EQ(screen->getPlayerCount(), 4);
    EXPECT_FALSE(screen->getNewButton()->isEnabled());
    EXPECT_TRUE(screen->getDeleteButton()->isEnabled());
    // Ann's progress was saved when Ben came.
    EXPECT_EQ(storedLevel(u"Ann"), 10);
}

TEST_F(PlayerSetupTest, ChoosingAPlayerSavesTheOneBeforeAndLoadsTheNewOne)
{
    players({u"Ann", u"Ben"});
    open(0);
    // The current player is chosen when the screen opens.
    EXPECT_TRUE(screen->getList()->getItems()[0]->isSelected());
    EXPECT_FALSE(screen->getList()->getItems()[1]->isSelected());
    progress->setLevel(33);
    ASSERT_NE(cGMTrophyManager::getInstance(), nullptr);
    cGMTrophyManager::getInstance()->earn(TROPHY_NOVICE);
    choose(1);
    click(screen->getOkButton());
    step(0.0f);
    EXPECT_EQ(prefs->currentUser, 1);
    EXPECT_EQ(progress->getColumn(0).level, 11);
    EXPECT_EQ(storedLevel(u"Ann"), 33);
    EXPECT_FALSE(screen->isVisible());
    // Ben has his own trophies; Ann's were kept in her profile.
    ASSERT_NE(cGMTrophyManager::getInstance(), nullptr);
    EXPECT_FALSE(cGMTrophyManager::getInstance()->earned[TROPHY_NOVICE]);
    screen->appear(true);
    step(0.0f);
    choose(0);
    screen->selectPlayer();
    EXPECT_TRUE(cGMTrophyManager::getInstance()->earned[TROPHY_NOVICE]);
}
// An older or hand-edited profile may hold two players of one name: the
// entry chosen in the list is the player acted on, not its last namesake.
TEST_F(PlayerSetupTest, TwinsAreChosenAndDeletedByTheirPlaceInTheList)
{
    players({u"Twin", u"Twin", u"Cid"});
    open(1);
    ASSERT_TRUE(screen->getList()->getItems()[1]->isSelected());
    choose(0);
    click(screen->getOkButton());
    step(0.0f);
    EXPECT_EQ(prefs->currentUser, 0);
    EXPECT_EQ(progress->getColumn(0).level, 10);

    screen->appear(true);
    step(0.0f);
    choose(0);
    screen->deletePlayer();
    ASSERT_EQ(prefs->users.size(), 2u);
    EXPECT_EQ(listed(), (std::vector<WString>{u"Twin", u"Cid"}));
    // The second twin, with their own progress, is the one left.
    EXPECT_EQ(storedLevelAt(0), 11);
    EXPECT_EQ(prefs->currentUser, 0);
    EXPECT_EQ(progress->getColumn(0).level, 11);
}
} // namespace
