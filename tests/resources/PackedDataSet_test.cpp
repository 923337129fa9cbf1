// The shipped data set packed into one archive, as the build writes it under
// build/packed: the engine's start-up services read everything from the pack.

#include "support/TestPaths.h"
#include "core/FileManager.h"
#include "core/LogManager.h"
#include "core/PackKey.h"
#include "core/Settings.h"
#include "resources/ResourceManager.h"
#include "resources/StringManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

TEST(PackedDataSet, StartUpServicesReadEverythingFromThePack)
{
    const fs::path packed = fs::path(Fixtures::buildDir()) / "packed";
    // The packed set is a separate build target, so the test stops here with a hint when it has
    // not been built.
    ASSERT_TRUE(fs::exists(packed / "Data" / "data.arf")) << "build the target \"data_packed\" first";
    // Nothing of the data set lies beside the pack: only the archive.
    for (const auto& entry : fs::recursive_directory_iterator(packed / "Data"))
        EXPECT_EQ(entry.path().filename(), "data.arf");

    // HOME and the XDG variables below point into this fresh directory, so what is looked up
    // through them starts from an empty tree and not from the files of whoever runs the test.
    const fs::path home = fs::temp_directory_path() / ("tk-packed-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
    ::setenv("HOME", home.c_str(), 1);

    // The key is set before the file manager exists, since its constructor already finds the pack,
    // and is reset only after the block below has destroyed the manager.
    cPackKey::setup(cPackKey::configuredKey().c_str());
    {
        auto files = std::make_unique<cFileManager>(u"arf", u"Data", ANSI::fromUTF8(packed.string()));
        EXPECT_EQ(files->getPacks().size(), 1u);
        auto logs = std::make_unique<cLogManager>(ANSI::fromUTF8(home.string()));
        auto resources = std::make_unique<cResourceManager>();
        auto settings = std::make_unique<cSettings>();
        auto strings = std::make_unique<cStringManager>();

        EXPECT_EQ(settings->get(u"Graphics", u"width"), WString(u"1024"));
        EXPECT_EQ(strings->get(u"window_title"), WString(u"Palmstead"));
        EXPECT_TRUE(files->fileExists(u"fonts/regular.tkf"));
        // The mixed case shows that names inside the pack are looked up in normalised form too.
        EXPECT_TRUE(files->fileExists(u"Config/Texture.Description"));
        // Services go in the reverse of their construction. The log and file managers follow at
        // the end of the block, because the resource manager still writes to the log while it is
        // destroyed.
        strings.reset();
        settings.reset();
        resources.reset();
    }
    cPackKey::reset();
    fs::remove_all(home);
}
