#pragma once

// A headless stage for the progression: files and settings in memory, the
// resource manager, a recording log, a string table of a few keys, a
// profile store that never touches the disk with no players (keys land in
// its global record), the player's progress record, and builders for the
// level workbooks and configuration files the managers read. The string
// table is the persistence tests' one (shell/PersistStage.h).

#include "core/Convert.h"
#include "core/UIni.h"
#include "progression/LevelTaskManager.h"
#include "progression/ProgressionSound.h"
#include "resources/ResourceManager.h"
#include "shell/PersistStage.h"
#include "shell/Prefs.h"
#include "shell/UserData.h"
#include "support/MemoryFiles.h"
#include "support/MemorySettings.h"
#include "support/Workbook.h"
#include "support/UIFixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Progression
{
using Sheet = Fixtures::Sheet;
using Fixtures::tasksHeader;
using Fixtures::UNLOCK_HEADER;
using Fixtures::workbook;

class ProgressionStage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        files.read_chunk = UINT32_MAX;
        files.putUTF16(u"Config/texture.description", u"[Default]\r\nAUTO\r\n");
        resources = std::make_unique<cResourceManager>();
        prefs = std::make_unique<cPrefs>(false);
        progress = std::make_unique<cUserData>();
        ProgressionSound::setPlayer([this](const WString& name) { sounds.push_back(toUTF8(name)); });
    }
    void TearDown() override
    {
        ProgressionSound::setPlayer(nullptr);
        goals.reset();
        progress.reset();
        prefs.reset();
        resources.reset();
    }

    // A configuration file from readable UTF-8 text (one key = value a line),
    // loaded under the path.
    void addIni(const WString& path, const std::string& utf8)
    {
        files.put(path, cUIni::convertSource(utf8));
        resources->load(path, 0);
    }
    void addXml(const WString& path, const std::string& text)
    {
        files.put(path, text);
        resources->load(path, 0);
    }
    // Both level tables, then the goal tables over them.
    void makeGoals(const std::string& campaign, const std::string& freePlay)
    {
        addXml(cGMLevelTaskManager::TASKS_FILE, campaign);
        addXml(cGMLevelTaskManager::FREEPLAY_TASKS_FILE, freePlay);
        goals = std::make_unique<cGMLevelTaskManager>();
    }
    // The lines the log got at a level, as UTF-8.
    std::vector<std::string> logged(int level) const
    {
        std::vector<std::string> out;
        for (const auto& [l, text] : logs.log.lines)
            if (l == level)
                out.push_back(text);
        return out;
    }

    MemorySettings settings;
    MemoryFileManager files;
    Fixtures::RecordingLogs logs;
    Fixtures::TestStrings strings;
    std::unique_ptr<cResourceManager> resources;
    std::unique_ptr<cPrefs> prefs;
    std::unique_ptr<cUserData> progress;
    std::unique_ptr<cGMLevelTaskManager> goals;
    // Every sound the progression asked for, in order.
    std::vector<std::string> sounds;
};
} // namespace Progression
