#pragma once

// A stage for the persistence tests: the real file manager over a private
// temporary folder (program, data, user and documents folders inside it),
// settings in memory, a string table of a few keys and a log that records
// its lines.

#include "core/FileManager.h"
#include "core/UIni.h"
#include "platform/Files.h"
#include "resources/StringManager.h"
#include "support/FileFixtures.h"
#include "support/MemorySettings.h"
#include "support/UIFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Fixtures
{
// Texts by key; a key it does not hold stands for itself.
class TestStrings : public iStringManager
{
public:
    const WString& get(const WString& key) override
    {
        const auto it = texts.find(key);
        if (it != texts.end())
            return it->second;
        return m_asked[key] = key;
    }
    void load() override {}
    std::map<WString, WString> texts;

private:
    std::map<WString, WString> m_asked;
};

class PersistStage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            m_saved.push_back({name, value != nullptr ? std::optional<std::string>(value) : std::nullopt});
        }
        setenv("HOME", (temp / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (temp / "share").c_str(), 1);
        setenv("XDG_STATE_HOME", (temp / "state").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (temp / "config").c_str(), 1);
        writeText(temp / "config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
        writeBytes(temp / "prog/Data/Config/Config.ini",
                   cUIni::encodeText(u"[Game]\r\napp_folder=\"TestApp\"\r\n"));
        strings.texts[u"window_title"] = u"Palmstead";
        startFiles();
    }

    void TearDown() override
    {
        files.reset();
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

    // A new file manager over the folders, as at a program start (the user
    // folder is indexed anew).
    void startFiles()
    {
        files.reset();
        files = std::make_unique<cFileManager>(u"arf", u"Data", ANSI::fromUTF8(temp / "prog"));
    }

    std::string userFile(const std::string& name) const { return temp / ("share/TestApp/" + name); }
    std::string documents(const std::string& name) const { return temp / ("home/Documents/" + name); }

    // The lines of one level on the log.
    std::vector<std::string> logged(int level) const
    {
        std::vector<std::string> out;
        for (const auto& [l, text] : logs.log.lines)
            if (l == level)
                out.push_back(text);
        return out;
    }
    bool wasLogged(int level, const std::string& text) const
    {
        for (const std::string& line : logged(level))
            if (line == text)
                return true;
        return false;
    }

    TempFolder temp;
    MemorySettings settings;
    TestStrings strings;
    RecordingLogs logs;
    std::unique_ptr<cFileManager> files;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};
} // namespace Fixtures
