#include "core/Checkup.h"
#include "core/FileManager.h"
#include "core/LogManager.h"
#include "core/TextTable.h"
#include "core/UIni.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/SystemInfo.h"
#include "resources/ResourceManager.h"
#include "support/FileFixtures.h"
#include "support/MemorySettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using Fixtures::TempFolder;

namespace
{
std::vector<uint8_t> iniFile(const std::string& utf8)
{
    return cUIni::convertSource(ANSI::String(utf8));
}

// A program folder with a small data set and the XDG folders inside a
// temporary folder; the file, log and resource managers run on it as in the
// engine's start-up.
class CheckupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            m_saved.push_back({name, value != nullptr ? std::optional<std::string>(value) : std::nullopt});
        }
        setenv("HOME", (m_temp / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_temp / "share").c_str(), 1);
        setenv("XDG_STATE_HOME", (m_temp / "state").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_temp / "config").c_str(), 1);

        m_data = m_temp / "prog/Data/";
        Fixtures::writeBytes(m_data + "config/config.ini", iniFile("[Game]\napp_folder=\"TestApp\"\n"));
        Fixtures::writeBytes(m_data + "Config/texture.description", iniFile("[Default]\nAUTO\n"));
        Fixtures::writeBytes(m_data + "Config/version.ini", iniFile("[UserData]\nversion=\"Harvest-2\"\n"));
        m_user = m_temp / "share/TestApp";

        Platform::setSleepHook([this](uint32_t ms) { m_sleeps.push_back(ms); });
        Platform::clearRecordedMessageBoxes();
    }

    void TearDown() override
    {
        stop();
        Platform::setSleepHook({});
        Platform::setHardwareOverride(std::nullopt);
        Platform::clearRecordedMessageBoxes();
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

    // The services the checks run among, in the engine's order; the log
    // "game" starts fresh in the user folder.
    void start()
    {
        m_files = std::make_unique<cFileManager>(u"arf", u"Data", ANSI::fromUTF8(m_temp / "prog"));
        m_logs = std::make_unique<cLogManager>();
        m_logs->getLog(u"game", true);
        m_resources = std::make_unique<cResourceManager>();
    }

    void stop()
    {
        m_resources.reset();
        m_logs.reset();
        m_files.reset();
    }

    std::string gameLog() { return Fixtures::readText(m_user + "/game.log"); }

    TempFolder m_temp;
    std::string m_data;
    std::string m_user;
    std::vector<uint32_t> m_sleeps;
    std::unique_ptr<cFileManager> m_files;
    std::unique_ptr<cLogManager> m_logs;
    std::unique_ptr<cResourceManager> m_resources;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

using StorageVersionTest = CheckupTest;

bool exists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}
} // namespace

// First run and a data update: the user folder's contents move into a
// dated backup folder inside it (profiles and settings are the player's),
// and the folder gets the shipped version file. The running log, dot-names,
// earlier backups and everything beside the user folder stay; a link moves
// as a link and what it points at is untouched.
TEST_F(StorageVersionTest, CleanUpMovesTheUserDataIntoADatedBackup)
{
    Platform::setLocalTimeSource([] { return Platform::LocalTime{2024, 3, 1, 9, 5, 7}; });
    struct Case
    {
        const char* name;
        std::optional<std::string> userVersion; // none: first run
        const char* warning;
        const char* backup;
    };
    const Case cases[] = {
        {"first run", std::nullopt, "Cannot determine the version of local storage, perform cleanup.",
         "/backup-20240301-090507"},
        // The same second again: the first backup stays and is not moved into the new one.
        {"older data", "Harvest-1", "Local storage is out of date, perform cleanup.", "/backup-20240301-090507-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixtures::writeText(m_user + "/profiles/anna.sav", "save");
        Fixtures::writeText(m_user + "/profiles/.lock", "kept");
        Fixtures::writeText(m_user + "/config.ini", "settings");
        Fixtures::writeText(m_user + "/.hidden/kept.txt", "kept");
        Fixtures::writeText(m_user + "/.dotfile", "kept");
        Fixtures::writeText(m_temp / "share/OtherGame/save.dat", "foreign");
        Fixtures::writeText(m_temp / "outside/precious.txt", "precious");
        ::unlink((m_user + "/outside-link").c_str());
        ASSERT_EQ(::symlink((m_temp / "outside").c_str(), (m_user + "/outside-link").c_str()), 0);
        if (c.userVersion)
            Fixtures::writeBytes(m_user + "/version.ini",
                                 iniFile("[UserData]\nversion=\"" + *c.userVersion + "\"\n"));
        else
            ::unlink((m_user + "/version.ini").c_str());

        start();
        m_logs->getLog(u"game")->write(LOG_NOTICE, u"before the check");
        Checkup::checkStorageVersion();
        m_logs->getLog(u"game")->write(LOG_NOTICE, u"after the check");

        const std::string backup = m_user + c.backup;
        EXPECT_EQ(Fixtures::readText(backup + "/profiles/anna.sav"), "save");
        EXPECT_EQ(Fixtures::readText(backup + "/config.ini"), "settings");
        EXPECT_FALSE(exists(m_user + "/profiles/anna.sav"));
        EXPECT_FALSE(exists(m_user + "/config.ini"));
        EXPECT_EQ(Fixtures::readText(m_user + "/profiles/.lock"), "kept");
        struct stat link {};
        EXPECT_EQ(::lstat((backup + "/outside-link").c_str(), &link), 0);
        EXPECT_TRUE(S_ISLNK(link.st_mode));
        EXPECT_FALSE(exists(m_user + "/outside-link"));
        if (c.userVersion) {
            EXPECT_NE(Fixtures::readText(backup + "/version.ini").size(), 0u) << "the old version goes with its data";
        }
        EXPECT_TRUE(exists(m_user + "/.hidden/kept.txt"));
        EXPECT_TRUE(exists(m_user + "/.dotfile"));
        EXPECT_TRUE(exists(m_user + "/backup-20240301-090507/config.ini")) << "earlier backups stay";
        EXPECT_EQ(Fixtures::readText(m_temp / "share/OtherGame/save.dat"), "foreign");
        EXPECT_EQ(Fixtures::readText(m_temp / "outside/precious.txt"), "precious");

        EXPECT_EQ(Fixtures::readBytes(m_user + "/version.ini"), Fixtures::readBytes(m_temp / "prog/Data/Config/version.ini"));
        EXPECT_TRUE(m_files->fileExists(u"$user$/version.ini"));

        // The log file is the one still written to: earlier and later lines.
        const std::string log = gameLog();
        EXPECT_NE(log.find("before the check"), std::string::npos);
        EXPECT_NE(log.find("WARNING\t  the earlier user data has been moved to " + backup + "\n"), std::string::npos)
            << log;
        EXPECT_NE(log.find(std::string("WARNING\t") + c.warning), std::string::npos) << log;
        EXPECT_NE(log.find("after the check"), std::string::npos);
        stop();
    }
    Platform::setLocalTimeSource({});
}

// A first run into an empty user folder moves nothing and makes no backup.
TEST_F(StorageVersionTest, NothingToMoveMakesNoBackup)
{
    start();
    Checkup::checkStorageVersion();
    std::vector<Platform::DirEntry> entries;
    ASSERT_TRUE(Platform::listDirectory(m_user, entries));
    for (const Platform::DirEntry& entry : entries)
        EXPECT_EQ(entry.name.rfind("backup-", 0), std::string::npos) << entry.name;
    EXPECT_EQ(gameLog().find("has been moved"), std::string::npos);
}

// The version texts are compared without regard to letter case; an equal
// version leaves the folder alone.
TEST_F(StorageVersionTest, MatchingVersionKeepsTheUserFolder)
{
    Fixtures::writeText(m_user + "/profiles/anna.sav", "save");
    Fixtures::writeBytes(m_user + "/version.ini", iniFile("[UserData]\nversion=\"HARVEST-2\"\n"));
    start();
    Checkup::checkStorageVersion();

    EXPECT_EQ(Fixtures::readText(m_user + "/profiles/anna.sav"), "save");
    EXPECT_NE(gameLog().find("NOTICE\t  local storage is up-to-date."), std::string::npos) << gameLog();
    // The version files are not held on to.
    EXPECT_FALSE(m_resources->isLoaded(u"$user$/version.ini"));
    EXPECT_FALSE(m_resources->isLoaded(u"Config/version.ini"));
}

// A version file that is no regular file (a named pipe, a link to a device)
// tells no version: the user folder moves to a backup as for a missing one,
// and the start goes on with the shipped version file.
TEST_F(StorageVersionTest, AVersionFileThatIsNoFileIsNoVersion)
{
    Platform::setLocalTimeSource([] { return Platform::LocalTime{2024, 3, 1, 9, 5, 7}; });
    const struct
    {
        const char* name;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"a named pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a link to a device", [](const std::string& path) { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixtures::writeText(m_user + "/profiles/anna.sav", "save");
        ::unlink((m_user + "/version.ini").c_str());
        c.make(m_user + "/version.ini");
        start();
        Checkup::checkStorageVersion();
        EXPECT_FALSE(exists(m_user + "/profiles/anna.sav"));
        EXPECT_EQ(Fixtures::readBytes(m_user + "/version.ini"), Fixtures::readBytes(m_data + "Config/version.ini"));
        const std::string log = gameLog();
        EXPECT_NE(log.find("WARNING\t  the version of local storage cannot be read: "), std::string::npos) << log;
        EXPECT_NE(log.find("WARNING\tCannot determine the version of local storage, perform cleanup."), std::string::npos)
            << log;
        stop();
    }
    Platform::setLocalTimeSource({});
}

// A copy that cannot be written is tried eleven times, 100 ms apart, and then
// reported instead of passing for done.
TEST_F(StorageVersionTest, FailedVersionCopyIsRetriedAndReported)
{
    // A folder where the file should go: no write can replace it.
    Fixtures::writeText(m_user + "/version.ini/blocker", "x");
    start();

    EXPECT_FALSE(Checkup::copyVersionFile());
    EXPECT_EQ(m_sleeps, std::vector<uint32_t>(10, 100u));
    EXPECT_NE(gameLog().find("WARNING\t  the version file could not be copied"), std::string::npos) << gameLog();

    ::unlink((m_user + "/version.ini/blocker").c_str());
    ::rmdir((m_user + "/version.ini").c_str());
    EXPECT_TRUE(Checkup::copyVersionFile());
}

namespace
{
class FixedStrings : public iTextTable
{
public:
    const WString& get(const WString& key) override
    {
        m_text = getQuietly(key);
        return m_text;
    }
    WString getQuietly(const WString& key) const override
    {
        return key == u"warning_low_performance" ? WString(u"This machine is slow.") : key;
    }

private:
    WString m_text;
};

// The hardware check on an injected machine, with the requirements of a
// small performance file and settings held in memory.
class HardwareTest : public CheckupTest
{
protected:
    void SetUp() override
    {
        CheckupTest::SetUp();
        // Desktops need 1000 MHz, 512 MB and 32 MB; laptops name only their
        // clock, so their memory sizes fall back to 512 MB and 32 MB.
        Fixtures::writeBytes(m_data + "Config/performance.ini",
                             iniFile("[HardwareRequirements_NTDesktop]\ncpu_frequency=\"1000\"\n"
                                     "system_memory=\"512\"\nvideo_memory=\"32\"\n"
                                     "[HardwareRequirements_NTLaptop]\ncpu_frequency=\"2000\"\n"
                                     "system_memory=\"lots\"\n"));
        start();
    }
};

constexpr int64_t MB = int64_t(1) << 20;

Platform::HardwareSnapshot machine(uint32_t mhz, int64_t memory, int64_t video, bool battery)
{
    Platform::HardwareSnapshot m;
    m.cpuKnown = m.memoryKnown = m.videoKnown = true;
    m.cpuMHz = mhz;
    m.memoryBytes = memory;
    m.videoBytes = video;
    m.hasSystemBattery = battery;
    return m;
}

Platform::HardwareSnapshot unknownVideo(Platform::HardwareSnapshot m)
{
    m.videoKnown = false;
    return m;
}
} // namespace

TEST_F(HardwareTest, WeakMachinesAreWarnedOnceAndLoseFullEffects)
{
    struct Case
    {
        const char* name;
        Platform::HardwareSnapshot machine;
        bool good;
    };
    const Case cases[] = {
        {"exactly the desktop requirement", machine(1000, 512 * MB, 32 * MB, false), true},
        {"clock 1 MHz short", machine(999, 512 * MB, 32 * MB, false), false},
        {"memory 1 byte short", machine(4000, 512 * MB - 1, 32 * MB, false), false},
        {"video memory 1 byte short", machine(4000, 8192 * MB, 32 * MB - 1, false), false},
        {"laptop reads its own section", machine(1000, 512 * MB, 32 * MB, true), false},
        {"laptop memory sizes default", machine(2000, 512 * MB, 32 * MB, true), true},
        {"laptop below the default memory", machine(2000, 512 * MB - 1, 32 * MB, true), false},
        // What the system cannot tell is not held against the machine: it is
        // judged on what is known and the verdict is kept, so the check does
        // not run (and probe) again at every start.
        {"video memory unknown", unknownVideo(machine(4000, 8192 * MB, 0, false)), true},
        {"slow, video memory unknown", unknownVideo(machine(500, 8192 * MB, 0, false)), false},
        {"nothing known", Platform::HardwareSnapshot(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySettings settings;
        FixedStrings strings;
        Platform::clearRecordedMessageBoxes();
        Platform::setHardwareOverride(c.machine);

        Checkup::checkHardwareRequirements();

        EXPECT_EQ(settings.values[u"Performance/check_hardware_requirements"], u"0");
        const auto& boxes = Platform::recordedMessageBoxes();
        if (c.good) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(settings.values.count(u"Performance/enable_full_effects"), 0u);
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "This machine is slow.");
            EXPECT_EQ(boxes[0].caption, "Warning");
            EXPECT_EQ(boxes[0].kind, Platform::MessageBoxKind::Warning);
            EXPECT_EQ(settings.values[u"Performance/enable_full_effects"], u"0");
        }
        EXPECT_FALSE(m_resources->isLoaded(u"Config/performance.ini"));
    }
    const std::string log = gameLog();
    EXPECT_NE(log.find("NOTICE\t  CPU frequency:        999\n"), std::string::npos) << log;
    EXPECT_NE(log.find("NOTICE\t  system memory size:   536870911\n"), std::string::npos);
    EXPECT_NE(log.find("NOTICE\t  video memory size:    33554431\n"), std::string::npos);
    EXPECT_NE(log.find("NOTICE\t  good performance."), std::string::npos);
    EXPECT_NE(log.find("NOTICE\t  bad performance."), std::string::npos);
    EXPECT_NE(log.find("NOTICE\t  video memory size:    unknown\n"), std::string::npos);
    EXPECT_NE(log.find("NOTICE\t  CPU frequency:        500\n"), std::string::npos);
    EXPECT_NE(log.find("WARNING\t  can't determine installed hardware: WMI servise is disabled."), std::string::npos);
}

// A finished check is not run again.
TEST_F(HardwareTest, FinishedCheckIsNotRunAgain)
{
    MemorySettings settings;
    FixedStrings strings;
    settings.values[u"Performance/check_hardware_requirements"] = u"0";
    Platform::setHardwareOverride(machine(100, MB, MB, false));
    Checkup::checkHardwareRequirements();
    EXPECT_TRUE(Platform::recordedMessageBoxes().empty());
    EXPECT_EQ(settings.values.count(u"Performance/enable_full_effects"), 0u);
    EXPECT_NE(gameLog().find("NOTICE\t  using previously stored values."), std::string::npos);
}

TEST(Checkup, RequirementSectionNamesTheKindOfMachine)
{
    EXPECT_EQ(Checkup::getRequirementSection(Checkup::WINDOWS_VISTA, Checkup::COMPUTER_LAPTOP),
              u"HardwareRequirements_VistaLaptop");
    EXPECT_EQ(Checkup::getRequirementSection(Checkup::WINDOWS_NT, Checkup::COMPUTER_DESKTOP),
              u"HardwareRequirements_NTDesktop");
}

// Video memory as the kernel tells it for any graphics card: the amdgpu
// size where there is one, else the card's largest memory window on the PCI
// bus; the largest card counts; connectors and cards without either are
// passed over.
TEST(SystemInfo, VideoMemoryFromTheKernelForEveryDriver)
{
    // A card of another driver: a 16 MiB register window, a 256 MiB
    // prefetchable video window, an I/O range and an empty slot.
    const std::string otherDriver = "0x00000000f6000000 0x00000000f6ffffff 0x0000000000040200\n"
                                    "0x0000000000000000 0x0000000000000000 0x0000000000000000\n"
                                    "0x00000000e0000000 0x00000000efffffff 0x000000000014220c\n"
                                    "0x000000000000e000 0x000000000000e07f 0x0000000000040101\n";
    // Resizable windows show the whole memory: 8 GiB above 4 GiB.
    const std::string wholeWindow = "0x0000006000000000 0x00000061ffffffff 0x000000000014220c\n";
    struct Card
    {
        const char* name;
        std::string vramTotal; // empty: no such file
        std::string resource;
    };
    struct Case
    {
        const char* name;
        std::vector<Card> cards;
        bool known;
        int64_t bytes;
    };
    const Case cases[] = {
        {"amdgpu", {{"card0", "4294967296\n", otherDriver}}, true, int64_t(4) << 30},
        {"another driver", {{"card0", "", otherDriver}}, true, 256 * MB},
        {"whole memory mapped", {{"card1", "", wholeWindow}}, true, int64_t(8) << 30},
        {"the largest card", {{"card0", "", otherDriver}, {"card1", "1073741824", ""}}, true, int64_t(1) << 30},
        {"connector only", {{"card0-HDMI-A-1", "", otherDriver}}, false, 0},
        {"no memory window", {{"card0", "", "0x000000000000e000 0x000000000000e07f 0x0000000000040101\n"}}, false, 0},
        {"no cards", {}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder root;
        Fixtures::writeText(root / "version", "1");
        for (const Card& card : c.cards) {
            const std::string device = root / (std::string(card.name) + "/device");
            Fixtures::writeText(device + "/class", "0x030000\n");
            if (!card.vramTotal.empty())
                Fixtures::writeText(device + "/mem_info_vram_total", card.vramTotal);
            if (!card.resource.empty())
                Fixtures::writeText(device + "/resource", card.resource);
        }
        int64_t bytes = 0;
        EXPECT_EQ(Platform::readVideoMemoryFromDrm(root.path(), bytes), c.known);
        EXPECT_EQ(bytes, c.bytes);
    }
}

// The kernel's texts, as different machines write them.
TEST(SystemInfo, ParsesProcessorClockAndMemorySize)
{
    struct CpuCase
    {
        const char* text;
        bool ok;
        uint32_t mhz;
    };
    const CpuCase cpus[] = {
        {"processor\t: 0\ncpu MHz\t\t: 2394.455\nprocessor\t: 1\ncpu MHz\t\t: 3600.012\n", true, 3600},
        {"cpu MHz\t\t: 799.6\n", true, 800},
        {"processor\t: 0\nBogoMIPS\t: 50.00\n", false, 0}, // machines without the line
        {"cpu MHz\t\t: unknown\n", false, 0},
    };
    for (const CpuCase& c : cpus) {
        uint32_t mhz = 0;
        EXPECT_EQ(Platform::parseCpuInfoMHz(c.text, mhz), c.ok) << c.text;
        EXPECT_EQ(mhz, c.mhz) << c.text;
    }

    struct MemCase
    {
        const char* text;
        bool ok;
        int64_t bytes;
    };
    const MemCase memories[] = {
        {"MemTotal:       16318480 kB\nMemFree:         1 kB\n", true, int64_t(16318480) * 1024},
        {"MemFree:         1 kB\nMemTotal:  2048 kB\n", true, 2048 * 1024},
        {"MemFree:         1 kB\n", false, 0},
        {"MemTotal:       -5 kB\n", false, 0},
    };
    for (const MemCase& c : memories) {
        int64_t bytes = 0;
        EXPECT_EQ(Platform::parseMemTotal(c.text, bytes), c.ok) << c.text;
        EXPECT_EQ(bytes, c.bytes) << c.text;
    }
}
