// The shipped files of the level's dialogs and effects point only at what
// the build makes: every picture, curve set and sound they name exists in
// the Data folder, and every text key is in the string table.


#include "support/TestPaths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace
{
// Keys are read from the source tree, while the pictures and sounds they name are looked up in the
// build's output, so the build has to run first.
const std::filesystem::path DATA = std::filesystem::path(Fixtures::buildDir()) / "Data";
const std::filesystem::path SOURCE = std::filesystem::path(Fixtures::sourceDir()) / "data";

// Every "key = value" of the source files of the folder whose name starts
// with one of the prefixes.
std::vector<std::pair<std::string, std::string>> keysOf(const std::string& folder,
                                                        std::initializer_list<const char*> prefixes)
{
    std::vector<std::pair<std::string, std::string>> out;
    // Quotes around a value are optional and dropped. Section headers and comment lines don't
    // match, since a key must start with a letter, digit or underscore.
    const std::regex line(R"re(^\s*([A-Za-z0-9_]+)\s*=\s*"?([^"]*)"?\s*$)re");
    for (const auto& entry : std::filesystem::directory_iterator(SOURCE / folder)) {
        const std::string name = entry.path().filename().string();
        bool wanted = false;
        for (const char* prefix : prefixes)
            wanted = wanted || name.rfind(prefix, 0) == 0;
        if (!wanted)
            continue;
        std::ifstream in(entry.path());
        std::string text;
        std::smatch m;
        // The first half of a pair is "file: key". It serves as the failure message, and the text
        // test cuts the key out of it again.
        while (std::getline(in, text))
            if (std::regex_match(text, m, line))
                out.emplace_back(name + ": " + m[1].str(), m[2].str());
    }
    return out;
}

// Walks down from DATA one path part at a time and compares names in lower case, so a
// case-sensitive file system gives the same answer as any other. An empty path would count as
// found; the caller filters those out.
bool existsIgnoringCase(const std::string& relative)
{
    std::filesystem::path at = DATA;
    for (const auto& part : std::filesystem::path(relative)) {
        bool found = false;
        for (const auto& entry : std::filesystem::directory_iterator(at)) {
            std::string a = entry.path().filename().string();
            std::string b = part.string();
            // Both strings are copies, so lowering them leaves the path alone. The cast matters
            // because tolower is undefined for negative char values.
            for (auto* s : {&a, &b})
                for (char& c : *s)
                    c = char(std::tolower(static_cast<unsigned char>(c)));
            if (a == b) {
                // Descend by the spelling on disk, or the next directory might not open.
                at = entry.path();
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

std::vector<std::pair<std::string, std::string>> dialogKeys()
{
    auto keys = keysOf("config/Game/Interface",
                       {"gi_panel_start", "gi_panel_complete", "gi_panel_fail", "gi_panel_trophy", "gi_panel_esc",
                        "panel_confirm", "gi_dialog_look", "start_info", "end_info"});
    for (auto& pair : keysOf("config/Game/Effects", {"fx_"}))
        keys.push_back(pair);
    return keys;
}
} // namespace

TEST(DialogData, EveryPictureCurveAndIncludedFileExists)
{
    ASSERT_TRUE(std::filesystem::is_directory(DATA / "Game" / "Effects")) << "build the target \"data\" first";
    int checked = 0;
    for (const auto& [where, value] : dialogKeys()) {
        // Each extension has four characters, so the size check skips a bare ".png".
        const bool file = value.size() > 4 && (value.ends_with(".png") || value.ends_with(".crv") ||
                                               value.ends_with(".ini") || value.ends_with(".tkf"));
        if (!file)
            continue;
        EXPECT_TRUE(existsIgnoringCase(value)) << where << " = " << value;
        ++checked;
    }
    // Without this the test would pass if the prefixes or the pattern matched nothing; 50 files
    // still fail, 51 pass.
    EXPECT_GT(checked, 50);
}

TEST(DialogData, EveryTextKeyAndSoundIsThere)
{
    std::set<std::string> strings;
    {
        std::ifstream in(SOURCE / "config/strings.tsv");
        std::string line;
        // The key ends at the first tab; a line without one is taken whole.
        while (std::getline(in, line))
            if (!line.empty() && line[0] != '#')
                strings.insert(line.substr(0, line.find('\t')));
    }
    std::set<std::string> sounds;
    {
        std::ifstream in(SOURCE / "config/Audio/sounds.ini");
        std::string line;
        const std::regex section(R"(^\[([A-Z0-9_]+)\]\s*$)");
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_match(line, m, section))
                sounds.insert(m[1].str());
    }
    for (const auto& [where, value] : dialogKeys()) {
        // Skips the two characters of ": ", so "fx_a.ini: text" is cut at 8 + 2 and gives "text".
        const std::string key = where.substr(where.find(": ") + 2);
        // "button_type" shares the prefix of the button captions, so it is excluded by name.
        if (key == "string" || key == "text" || key == "title" || key == "message" || (key.rfind("button_", 0) == 0 && key != "button_type")) {
            EXPECT_EQ(strings.count(value), 1u) << where << " = " << value;
        }
        if (key == "appear_sound" || key == "disappear_sound") {
            EXPECT_EQ(sounds.count(value), 1u) << where << " = " << value;
        }
    }
    // These paths are checked as spelled, without the case folding used for pictures.
    for (const char* wav : {"Sound/UI/day_start.wav", "Sound/UI/trophy_show.wav"})
        EXPECT_TRUE(std::filesystem::is_regular_file(DATA / wav)) << wav;
}
