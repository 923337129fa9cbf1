// The layer check on small trees: includes down the layers pass, an include
// that runs upward or between peers fails with its file and line, and an
// include of a folder outside the order fails wherever it stands.

#include "support/TestPaths.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
const std::string SCRIPT = std::string(Fixtures::sourceDir()) + "/scripts/check_layers.py";

struct sCheckRun
{
    // Stays -1 for a run that did not exit normally, which no test here accepts.
    int status = -1;
    std::string errors;
};

class CheckLayersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name keep test processes that run side by side out of each
        // other's trees.
        dir = fs::temp_directory_path() / ("check_layers_test_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process that was killed may have left a folder under the same id; its files would be
        // checked along with the new ones.
        fs::remove_all(dir);
        // A clean tree: each folder includes itself and folders below it.
        write("engine/platform/Window.h", "#pragma once\n#include <string>\n");
        write("engine/core/Log.h", "#pragma once\n#include \"platform/Window.h\"\n");
        write("engine/render/Graphics.cpp", "#include \"core/Log.h\"\n#include \"render/Graphics.h\"\n");
        // Several headers named in this tree, such as ui/Panel.h and shell/Top.h, are never
        // written. The tree must pass all the same, so the check has to judge an include by the
        // folder in its path and not by opening the file.
        write("game/world/Object.cpp", "#include \"ui/Panel.h\"\n#include \"shell/Top.h\"\n");
        write("game/level/GameLoop.cpp", "#include \"frontend/Menu.h\"\n#include \"world/Object.h\"\n");
        write("tests/support/Stage.h", "#pragma once\n");
        write("tests/world/Object_test.cpp", "#include \"support/Stage.h\"\n#include \"hud/Hud.h\"\n");
    }
    void TearDown() override { fs::remove_all(dir); }

    void write(const std::string& name, const std::string& text)
    {
        fs::create_directories((dir / name).parent_path());
        // The unnamed stream closes at the end of the statement, so the text is on disk before the
        // script starts.
        std::ofstream(dir / name) << text;
    }

    // The check on the small tree, or with no arguments on the project itself.
    sCheckRun run(bool onTree = true)
    {
        std::string command = "/usr/bin/python3 " + SCRIPT;
        if (onTree)
            command += " --root " + dir.string();
        // The errors land inside the small tree's folder even when the project itself is checked,
        // so SetUp's folder is needed in both modes.
        command += " 2> " + (dir / "err.txt").string();
        sCheckRun result;
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not an exit code: an exit with 1 has to be unpacked
        // before it can be compared with 1.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(dir / "err.txt");
        std::stringstream text;
        text << in.rdbuf();
        result.errors = text.str();
        return result;
    }

    fs::path dir;
};

TEST_F(CheckLayersTest, IncludesDownTheLayersPass)
{
    const sCheckRun result = run();
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
}

TEST_F(CheckLayersTest, IncludesUpwardOrBetweenPeersFailWithFileAndLine)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        // file, its text: the offending include is always on line 2
        {"engine/platform/Device.h", "#pragma once\n#include \"core/Log.h\"\n"},
        {"engine/core/Loop.cpp", "// the main loop\n#include \"ui/Component.h\"\n"},
        {"engine/render/Sound.cpp", "#include \"core/Log.h\"\n#include \"audio/Sound.h\"\n"},
        {"engine/ui/Panel.cpp", "\n#include \"world/Object.h\"\n"},
        {"game/workers/Task.cpp", "#include \"workers/Task.h\"\n  #  include \"zora/Plant.h\"\n"},
        {"game/frontend/Menu.cpp", "#include \"frontend/Menu.h\"\n#include \"level/GameLoop.h\"\n"},
        {"game/shell/Loader.cpp", "#include \"core/Log.h\"\n#include \"platform/Window.h\"\n"},
    };
    for (const auto& [file, text] : cases) {
        SCOPED_TRACE(file);
        write(file, text);
        const sCheckRun result = run();
        EXPECT_EQ(result.status, 1);
        // For the ui case this looks for "engine/ui/Panel.cpp:2: ", with the path relative to the
        // root.
        EXPECT_NE(result.errors.find(file + ":2: "), std::string::npos) << result.errors;
        // Removes the offender, so that the next run fails on its own file and not on this one.
        fs::remove(dir / file);
    }
}

TEST_F(CheckLayersTest, FoldersOutsideTheOrderFail)
{
    // The unknown folder appears as the target of an include, as the home of the including file,
    // and as a target from the tests' side.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"engine/core/Log.cpp", "#include \"gizmos/Thing.h\"\n"},
        {"engine/gizmos/Thing.cpp", "#include \"core/Log.h\"\n"},
        {"tests/core/Log_test.cpp", "#include \"gizmos/Thing.h\"\n"},
    };
    for (const auto& [file, text] : cases) {
        SCOPED_TRACE(file);
        write(file, text);
        const sCheckRun result = run();
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.errors.find("gizmos"), std::string::npos) << result.errors;
        // Only the folder's name and the word "not" are looked for, which leaves the rest of the
        // message free to change.
        EXPECT_NE(result.errors.find("not"), std::string::npos) << result.errors;
        fs::remove(dir / file);
    }
}

TEST_F(CheckLayersTest, TheProjectPassesAsItStands)
{
    // Without --root the script picks the tree itself; the small tree from SetUp plays no part in
    // the result.
    const sCheckRun result = run(false);
    EXPECT_EQ(result.status, 0) << result.errors;
}
} // namespace
