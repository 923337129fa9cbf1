/*
 * Runs the file manager against real folders, packs, links and pipes inside a temporary folder,
 * then checks cRealFile on its own. The fixture redirects HOME and the XDG variables there and
 * writes a settings file, but leaves starting the manager to each test. The index is built while
 * the manager is constructed, so what a test writes before start() is indexed, and what it writes
 * afterwards stands for files the manager has not seen. Results are checked from two sides:
 * through the manager's answers and by reading the disk directly.
 */
#include "core/Exception.h"
#include "core/FileManager.h"
#include "core/ForceLog.h"
#include "core/PackArchive.h"
#include "core/PackKey.h"
#include "core/PackWriter.h"
#include "core/RealFile.h"
#include "core/UIni.h"
#include "platform/Debugger.h"
#include "platform/Files.h"
#include "support/PackFixtures.h"
#include "support/RaisedMessage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

using Fixtures::raisedMessage;
using Fixtures::TempFolder;

namespace
{
// writePack encrypts with this key and SetUp hands the same one to cPackKey, so the two sides have
// to stay in step.
const char* const PACK_KEY = "fixture-pack-key!";

// Takes ownership of the file and closes it on return. It asks for getSize() bytes from the
// current position, so the file must be non-null and freshly opened; one already partly read would
// come up short and fail the check.
std::string readAll(iFile* file)
{
    std::unique_ptr<iFile> owned(file);
    std::string text(owned->getSize(), '\0');
    EXPECT_EQ(owned->read(text.data(), uint32_t(text.size())), text.size());
    return text;
}

// The settings reader takes a file without a byte-order mark as empty, so plain text will not do
// here: encodeText produces the form that begins with the bytes FF FE.
std::vector<uint8_t> configIni(const std::string& gameSection)
{
    return cUIni::encodeText(ANSI::fromUTF8("[Game]\r\n" + gameSection + "\r\n"));
}

// The path must contain a slash: the part before the last one is created as a folder, and without
// a slash the whole path would be.
void writePack(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    Platform::createDirectories(path.substr(0, path.rfind('/')));
    cPackWriter writer(PACK_KEY);
    for (const auto& [name, text] : entries)
        writer.addData(ANSI::fromUTF8(name), text.data(), text.size());
    // A failed ASSERT in a helper leaves only the helper. The calling test carries on and would
    // then fail on the pack it expected.
    ASSERT_TRUE(writer.write(path));
}

// A program folder with its data folder, and XDG/HOME pointed into the
// temporary folder so that every root lies inside it.
class FileManagerTest : public ::testing::Test
{
protected:
    // The manager is not started here, because tests first have to lay out the files that the
    // index pass should find.
    void SetUp() override
    {
        // With throw mode on, a raised error arrives as an exception that raisedMessage can catch;
        // with it off, an error shows a dialog and ends the process.
        Platform::setThrowMode(true);
        cPackKey::setup(PACK_KEY);
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            // An unset variable is kept as nullopt, apart from one set to an empty text, so that
            // TearDown can unset it again. This has to happen before the setenv calls below
            // overwrite the values.
            m_saved.push_back({name, value != nullptr ? std::optional<std::string>(value) : std::nullopt});
        }
        setenv("HOME", (m_temp / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_temp / "share").c_str(), 1);
        setenv("XDG_STATE_HOME", (m_temp / "state").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_temp / "config").c_str(), 1);
        // One entry is relative to $HOME and has a space in its name, the other is absolute. The
        // desktop gets no entry on purpose, so its fallback can be tested.
        Fixtures::writeText(m_temp / "config/user-dirs.dirs",
                            "XDG_DOCUMENTS_DIR=\"$HOME/My Documents\"\nXDG_PICTURES_DIR=\"" + (m_temp / "pics") +
                                "\"\n");
        // The trailing slash lets tests append relative names directly, and it matches the form in
        // which the manager reports its root path.
        m_data = m_temp / "prog/Data/";
        // TestApp becomes the last part of the user and common folders, which is why tests prepare
        // files under share/TestApp and state/TestApp.
        Fixtures::writeBytes(m_data + "Config/Config.ini", configIni("app_folder=\"TestApp\""));
    }

    void TearDown() override
    {
        // The manager goes first, while the pack key and the environment it was started with are
        // still in place.
        m_files.reset();
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        cPackKey::reset();
    }

    // May be called repeatedly in one test to start afresh after the files have changed.
    // References from an earlier call are dangling afterwards.
    cFileManager& start()
    {
        // The old manager must be gone before the new one is built. Assignment alone would
        // construct the second while the first still exists, and that raises "Object already
        // exists."
        m_files.reset();
        m_files = std::make_unique<cFileManager>(u"arf", u"Data", ANSI::fromUTF8(m_temp / "prog"));
        return *m_files;
    }

    TempFolder m_temp;
    std::string m_data;
    // Declared after m_temp, so even without TearDown it would be destroyed before the temporary
    // folder.
    std::unique_ptr<cFileManager> m_files;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};
} // namespace

// The data tree with mixed-case names, two packs and hidden entries.
TEST_F(FileManagerTest, IndexesDataTreeAndPacksWithPrecedence)
{
    // The same path is also put in the first pack with different text, so the text read back tells
    // which source won.
    Fixtures::writeText(m_data + "Textures/A.png", "real a");
    Fixtures::writeText(m_data + "Textures/Sub/Deep.TXT", "deep");
    writePack(m_data + "Packs/first.arf",
              {{"Textures/A.png", "packed a"}, {"textures/b.png", "first b"}, {"Sounds/Only.ogg", "ogg"}});
    // Both packs hold textures/b.png; the differing texts show which pack the index kept.
    writePack(m_data + "Packs/second.arf", {{"textures/b.png", "second b"}});
    Fixtures::writeText(m_data + "Extra.ARF", "not a pack");
    Fixtures::writeText(m_data + ".hidden/secret.txt", "hidden");
    Fixtures::writeText(m_data + "Textures/.dotfile", "hidden");

    cFileManager& files = start();
    EXPECT_EQ(iFileManager::getInstance(), &files);
    EXPECT_EQ(toUTF8(files.getRootPath()), m_data);
    ASSERT_EQ(files.getPacks().size(), 2u) << "upper-case ARF is no pack";
    EXPECT_EQ(toUTF8(files.getPacks()[0]->getPath()), m_data + "Packs/first.arf");

    // Keys ignore case and slash kind; the real names keep theirs.
    EXPECT_EQ(readAll(files.openFile(u"CONFIG\\Config.INI")).substr(0, 2), std::string("\xFF\xFE"));
    // A doubled slash counts as one as well: textures//sub\deep.txt ends up as the key
    // textures/sub/deep.txt.
    EXPECT_EQ(readAll(files.openFile(u"textures//sub\\deep.txt")), "deep");
    EXPECT_EQ(toUTF8(files.resolvePath(u"textures/sub/deep.txt")), m_data + "Textures/Sub/Deep.TXT");
    // A real file shadows the pack; the first pack found wins over the second.
    EXPECT_EQ(readAll(files.openFile(u"textures/a.png")), "real a");
    EXPECT_EQ(readAll(files.openFile(u"Textures/B.png")), "first b");
    EXPECT_EQ(readAll(files.openFile(u"sounds/only.ogg")), "ogg");
    // Refused as a pack because of its upper-case extension, the file is still indexed as an
    // ordinary one.
    EXPECT_EQ(readAll(files.openFile(u"extra.arf")), "not a pack");

    // A leading dot hides a single file as well as a whole folder, and a pack that was taken in is
    // not offered as a file itself.
    for (const char16_t* hidden : {u".hidden/secret.txt", u"textures/.dotfile", u"packs/first.arf"}) {
        std::string message = raisedMessage([&] { files.openFile(hidden); });
        EXPECT_EQ(message.rfind("File not found: ", 0), 0u) << message;
    }
    // A file written behind the file manager's back exists but is not indexed.
    Fixtures::writeText(m_data + "Later.txt", "later");
    // fileExists also looks at the disk, while openFile goes by the index alone, so the two may
    // disagree about the same path.
    EXPECT_TRUE(files.fileExists(u"later.txt"));
    EXPECT_EQ(raisedMessage([&] { files.openFile(u"later.txt"); }),
              "File not found: later.txt (" + m_data + "Later.txt: it was not there when the files were indexed)");
    files.deleteFile(u"later.txt");
    EXPECT_EQ(Fixtures::readText(m_data + "Later.txt"), "later") << "delete ignores paths not indexed";
    // The spelling differs from the name on disk, so the entry can only be made by finding
    // Later.txt without regard to case.
    files.addToIndex(u"LATER.TXT");
    EXPECT_EQ(readAll(files.openFile(u"later.txt")), "later");

    // An indexed file that vanished from disk cannot be opened.
    Fixtures::writeText(m_data + "Gone.txt", "x");
    files.addToIndex(u"gone.txt");
    // The index entry stays behind. The lookup therefore succeeds and the failure comes from
    // opening, which gives "Cannot open the file" in place of "File not found".
    std::remove((m_data + "Gone.txt").c_str());
    std::string message = raisedMessage([&] { files.openFile(u"gone.txt"); });
    EXPECT_EQ(message, "Cannot open the file " + m_data + "Gone.txt (" + m_data + "Gone.txt: No such file or directory)");

    // A named pipe in a file's place is refused, never waited on.
    ASSERT_EQ(::mkfifo((m_temp / "share/TestApp/data.ksgd").c_str(), 0600), 0);
    files.addToIndex(u"$user$/data.ksgd");
    // Existing and being openable are different answers: the pipe counts as present, yet
    // tryOpenFile returns null and openFile raises. Opening a pipe for reading the plain way would
    // block until a writer appears.
    EXPECT_TRUE(files.fileExists(u"$user$/data.ksgd"));
    EXPECT_EQ(files.tryOpenFile(u"$user$/data.ksgd"), nullptr);
    const std::string pipe = m_temp / "share/TestApp/data.ksgd";
    EXPECT_EQ(raisedMessage([&] { files.openFile(u"$user$/data.ksgd"); }),
              "Cannot open the file " + pipe + " (" + pipe + ": Not a regular file)");
}

TEST_F(FileManagerTest, RootsAndPrefixes)
{
    // These have to be on disk before start(), or the index pass would miss them and openFile
    // would fail below.
    Fixtures::writeText(m_temp / "share/TestApp/Saves/Slot1.SAV", "slot");
    Fixtures::writeText(m_temp / "state/TestApp/shared.ini", "common");
    Fixtures::writeText(m_temp / "share/TestApp/broken.arf", "no pack outside the data folder");

    cFileManager& files = start();
    EXPECT_EQ(toUTF8(files.getUserPath()), m_temp / "share/TestApp/");
    EXPECT_EQ(toUTF8(files.getCommonPath()), m_temp / "state/TestApp/");
    EXPECT_EQ(toUTF8(files.getDocumentsPath()), m_temp / "home/My Documents/");
    EXPECT_EQ(toUTF8(files.getPicturesPath()), m_temp / "pics/");
    // user-dirs.dirs names no desktop folder, so the home folder itself is used.
    EXPECT_EQ(toUTF8(files.getDesktopPath()), m_temp / "home/");
    EXPECT_EQ(files.getAppFolder(), WString(u"TestApp"));
    EXPECT_TRUE(Platform::directoryExists(m_temp / "share/TestApp")) << "the user folder is created";
    EXPECT_EQ(raisedMessage([&] { cFileManager second(u"arf", u"Data", ANSI::fromUTF8(m_temp / "prog")); }),
              "Object already exists.");
    // The second constructor failed after the first manager had registered; its clean-up must not
    // clear or replace that registration.
    EXPECT_EQ(iFileManager::getInstance(), &files);

    // The user and common folders are indexed under their prefixes; an "arf"
    // there is an ordinary file.
    EXPECT_EQ(readAll(files.openFile(u"$USER$/saves/slot1.sav")), "slot");
    EXPECT_EQ(readAll(files.openFile(u"$common$\\SHARED.ini")), "common");
    EXPECT_EQ(readAll(files.openFile(u"$user$/broken.arf")), "no pack outside the data folder");

    struct Case
    {
        const char16_t* path;
        // Parts that exist take their case from the disk, so slot1.sav becomes Slot1.SAV. Parts
        // that do not exist, such as new/file.txt, keep the caller's spelling.
        std::string real;
    };
    // A prefix counts only when a slash follows it: $user$x is an ordinary name below the data
    // folder. A path with a drive letter is passed through unchanged.
    const Case cases[] = {
        {u"$User$/Saves/slot1.sav", m_temp / "share/TestApp/Saves/Slot1.SAV"},
        {u"$user$/new/file.txt", m_temp / "share/TestApp/new/file.txt"},
        {u"$documents$/a.txt", m_temp / "home/My Documents/a.txt"},
        {u"$PICTURES$/shot.png", m_temp / "pics/shot.png"},
        {u"$desktop$/r.zip", m_temp / "home/r.zip"},
        {u"$common$/x", m_temp / "state/TestApp/x"},
        {u"$user$x", m_data + "$user$x"},
        {u"c:/games/x", "c:/games/x"},
        {u"config/config.ini", m_data + "Config/Config.ini"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toUTF8(files.resolvePath(c.path)), c.real) << toUTF8(c.path);
}

// A missing, empty or unsafe application folder never makes the user folder
// the whole application-data folder.
TEST_F(FileManagerTest, UnsafeAppFolderFallsBackToTheFixedName)
{
    // The starts below write their warnings and step lines to this log, which is read back at the
    // end of the test.
    TK::prepareForceLogIn(m_temp.path());
    // The name must be a single visible folder: a missing or empty value, "..", either kind of
    // slash and a leading dot all lead to the fallback. A space is allowed, so "My Farm" gives
    // share/My Farm/.
    const std::pair<std::string, std::u16string> cases[] = {
        {"other=1", u"Palmstead"},           {"app_folder=\"\"", u"Palmstead"},
        {"app_folder=\"..\"", u"Palmstead"}, {"app_folder=\"a/b\"", u"Palmstead"},
        {"app_folder=\"a\\b\"", u"Palmstead"}, {"app_folder=\".cache\"", u"Palmstead"},
        {"app_folder=\"My Farm\"", u"My Farm"},
    };
    for (const auto& [line, expected] : cases) {
        Fixtures::writeBytes(m_data + "Config/Config.ini", configIni(line));
        // start() drops the manager of the previous round, so the settings just written are read
        // anew.
        cFileManager& files = start();
        EXPECT_EQ(files.getAppFolder(), WString(expected)) << line;
        EXPECT_EQ(files.getUserPath(), ANSI::fromUTF8(m_temp / "share/") + expected + u"/") << line;
    }
    // Without the byte-order mark the file reads as empty: the same fallback.
    Fixtures::writeText(m_data + "Config/Config.ini", "[Game]\r\napp_folder=TestApp\r\n");
    EXPECT_EQ(start().getAppFolder(), WString(u"Palmstead"));

    std::string log = Fixtures::readText(TK::forceLogPath());
    EXPECT_NE(log.find("WARNING"), std::string::npos);
    // Each start step leaves its line, in order.
    size_t at = 0;
    for (const std::string& line :
         {std::string("cFileManager::cFileManager\n"), "cFileManager::cFileManager root " + m_data + "\n",
          std::string("cFileManager::cFileManager add root to index\n"),
          std::string("cFileManager::cFileManager add packs to index\n"),
          std::string("OK: cFileManager::cFileManager add packs to index\n"),
          std::string("cFileManager::cFileManager initSpecialFolder\n"),
          std::string("cFileManager::cFileManager create common data dir\n"),
          std::string("cFileManager::cFileManager add common to index\n"),
          std::string("cFileManager::cFileManager add user to index\n"),
          std::string("OK: cFileManager::cFileManager\n")}) {
        // Searching on from the end of the previous match is what checks the order. Other lines
        // may stand in between.
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line;
        at += line.size();
    }
}

TEST_F(FileManagerTest, ConfigMayComeFromAPackAndIsRequired)
{
    std::remove((m_data + "Config/Config.ini").c_str());
    // Keeps the data folder from being empty. Otherwise the start would report the missing data
    // pack and not the missing settings file.
    Fixtures::writeText(m_data + "Menu/menu.ini", "[COMMON]\n");
    // Before the string table exists the error still names the real path
    // and the cause.
    EXPECT_EQ(raisedMessage([&] { start(); }),
              "File not found: config/config.ini (" + m_data + "Config/config.ini: No such file or directory)");
    EXPECT_EQ(iFileManager::getInstance(), nullptr) << "a failed start leaves no instance";
    // A data folder with nothing in it has lost its pack: that is named.
    std::filesystem::remove_all(m_data);
    // remove_all took the folder itself too, and the case wanted here is a folder that exists but
    // holds nothing.
    std::filesystem::create_directories(m_data);
    EXPECT_EQ(raisedMessage([&] { start(); }),
              "The data pack " + m_data + "data.arf is missing: the game cannot start without it.");
    EXPECT_EQ(iFileManager::getInstance(), nullptr);

    std::vector<uint8_t> ini = configIni("app_folder=\"Packed\"");
    cPackWriter writer(PACK_KEY);
    // The settings now exist only inside the pack, so a start can work only if packs are indexed
    // before the application folder is read.
    writer.addData(u"Config/Config.ini", ini.data(), ini.size());
    ASSERT_TRUE(writer.write(m_data + "data.arf"));
    // The user folder is known before the engine's file manager exists, from
    // the packed settings as well, and the look leaves no file manager behind.
    EXPECT_EQ(toUTF8(cFileManager::findUserFolder(u"arf", u"Data", ANSI::fromUTF8(m_temp / "prog"))),
              m_temp / "share/Packed/");
    EXPECT_EQ(iFileManager::getInstance(), nullptr);
    EXPECT_EQ(start().getAppFolder(), WString(u"Packed"));
}

TEST_F(FileManagerTest, BrokenPackStopsTheStart)
{
    // The first two bytes, 52 41, are right; the next two are 01 01 where 00 00 is expected. Such
    // a pack is not skipped: the start fails as a whole.
    Fixtures::writeText(m_data + "bad.arf", "RA\x01\x01 not a pack");
    std::string message = raisedMessage([&] { start(); });
    EXPECT_EQ(message, "The data pack " + m_data + "bad.arf is damaged or is no data pack. (it does not begin with the "
                       "bytes 52 41 00 00)");
    EXPECT_EQ(iFileManager::getInstance(), nullptr);
}

TEST_F(FileManagerTest, CreateCopyDeleteThroughTheIndex)
{
    writePack(m_data + "data.arf", {{"textures/b.png", "packed b"}, {"Config/Version.ini", "v1"}});
    Fixtures::writeText(m_temp / "share/TestApp/Saves/Old.sav", "old");
    cFileManager& files = start();

    // Creating a path a pack holds shadows the packed entry.
    {
        // The caller owns the returned file. The scope closes it, so the text is on disk before it
        // is read back through the manager.
        std::unique_ptr<iFile> created(files.createFile(u"Textures/B.png"));
        EXPECT_EQ(created->write("new b", 5), 5u);
    }
    // No refresh is needed: createFile itself points the index entry at the new real file.
    EXPECT_EQ(readAll(files.openFile(u"textures/b.png")), "new b");

    // New files go into the existing folder whatever case the caller uses.
    delete files.createFile(u"$user$/saves/New.sav");
    EXPECT_TRUE(Platform::fileExists(m_temp / "share/TestApp/Saves/New.sav"));
    // Here the folder does not exist yet, so it is created, with the caller's spelling. The delete
    // closes the file that createFile returned.
    delete files.createFile(u"$user$/Profiles/Player.dat");
    EXPECT_TRUE(Platform::fileExists(m_temp / "share/TestApp/Profiles/Player.dat"));

    // Copy: from a packed source too, indexed on request.
    files.copyFile(u"config/version.ini", u"$user$/version.ini", true);
    EXPECT_EQ(readAll(files.openFile(u"$user$/VERSION.ini")), "v1");
    // With false the copy is made but not indexed: below, fileExists finds it on disk while
    // openFile still raises.
    files.copyFile(u"$user$/saves/old.sav", u"$user$/Backup/old.sav", false);
    EXPECT_EQ(Fixtures::readText(m_temp / "share/TestApp/Backup/old.sav"), "old");
    EXPECT_TRUE(files.fileExists(u"$user$/backup/old.sav"));
    EXPECT_EQ(raisedMessage([&] { files.openFile(u"$user$/backup/old.sav"); }).rfind(
                  "File not found: $user$/backup/old.sav (", 0),
              0u);

    // Delete removes the real file; a packed entry only leaves the index.
    files.deleteFile(u"$USER$/Saves/Old.sav");
    EXPECT_FALSE(Platform::fileExists(m_temp / "share/TestApp/Saves/Old.sav"));
    // Both the disk and the index have to be clear, since fileExists would answer true from
    // either.
    EXPECT_FALSE(files.fileExists(u"$user$/saves/old.sav"));
    files.deleteFile(u"config/version.ini");
    // A packed entry has no real file for fileExists to fall back on, so removing it from the
    // index makes it vanish while the pack stays untouched.
    EXPECT_FALSE(files.fileExists(u"config/version.ini"));
    EXPECT_TRUE(Platform::fileExists(m_data + "data.arf"));

    files.createDirectory(files.getUserPath() + u"A/B");
    EXPECT_TRUE(Platform::directoryExists(m_temp / "share/TestApp/A/B"));
}

// The operations that report failure instead of raising: what profile and
// report writers use when the disk may refuse.
TEST_F(FileManagerTest, NonRaisingOperationsReportFailure)
{
    writePack(m_data + "data.arf", {{"config/packed.ini", "p"}});
    Fixtures::writeText(m_temp / "share/TestApp/Saves/Old.sav", "old");
    cFileManager& files = start();

    EXPECT_EQ(readAll(files.tryOpenFile(u"$user$/saves/old.sav")), "old");
    EXPECT_EQ(readAll(files.tryOpenFile(u"config/packed.ini")), "p");
    EXPECT_EQ(files.tryOpenFile(u"$user$/missing.sav"), nullptr);
    // Leaving the root gives null here, just as a missing file does; the caller cannot tell the
    // two apart.
    EXPECT_EQ(files.tryOpenFile(u"$user$/../victim.txt"), nullptr);

    {
        // The inner scope closes the file before moveFile renames it further down.
        std::unique_ptr<iFile> temp(files.tryCreateFile(u"$user$/saves/temp.sav"));
        ASSERT_NE(temp, nullptr);
        EXPECT_EQ(temp->write("fresh", 5), 5u);
        EXPECT_TRUE(temp->flush());
    }
    EXPECT_EQ(files.tryCreateFile(u"$user$/../escape.txt"), nullptr);
    // The request below says "blocked" in lower case, so it meets this folder only because names
    // are matched without regard to case.
    Platform::createDirectories(m_temp / "share/TestApp/Blocked");
    EXPECT_EQ(files.tryCreateFile(u"$user$/blocked"), nullptr) << "a folder is in the way";

    // Rename over an existing file: the target takes the content and the
    // index follows both names.
    ASSERT_TRUE(files.moveFile(u"$user$/saves/temp.sav", u"$user$/Saves/Old.sav"));
    EXPECT_EQ(Fixtures::readText(m_temp / "share/TestApp/Saves/Old.sav"), "fresh");
    EXPECT_FALSE(files.fileExists(u"$user$/saves/temp.sav"));
    EXPECT_EQ(readAll(files.openFile(u"$user$/saves/old.sav")), "fresh");
    EXPECT_FALSE(files.moveFile(u"$user$/saves/temp.sav", u"$user$/saves/old.sav")) << "source gone";
    EXPECT_FALSE(files.moveFile(u"config/packed.ini", u"$user$/packed.ini")) << "packed entries have no file";
    EXPECT_FALSE(files.moveFile(u"$user$/saves/old.sav", u"$user$/../stolen.sav"));
    // The three refused moves must not have touched the target.
    EXPECT_EQ(Fixtures::readText(m_temp / "share/TestApp/Saves/Old.sav"), "fresh");

    // Appending creates the folders and the file, then adds to its end.
    ASSERT_TRUE(files.appendFile(u"$documents$/Game/Player/001.txt", "head\n", 5));
    // The lower-case path has to find the folders made by the first call. Otherwise a second file
    // would appear and the text below would lack "line".
    ASSERT_TRUE(files.appendFile(u"$documents$/game/player/001.txt", "line\n", 5));
    EXPECT_EQ(Fixtures::readText(m_temp / "home/My Documents/Game/Player/001.txt"), "head\nline\n");
    EXPECT_FALSE(files.appendFile(u"$documents$/../../escape.txt", "x", 1));

    // Listing a real folder gives its files, not its folders.
    Fixtures::writeText(m_temp / "home/My Documents/Game/Player/002.txt", "");
    Platform::createDirectories(m_temp / "home/My Documents/Game/Player/sub");
    std::vector<WString> names;
    ASSERT_TRUE(files.listFolder(u"$documents$/game/player/", names));
    EXPECT_EQ(names, (std::vector<WString>{u"001.txt", u"002.txt"}));
    // names still holds two entries from the listing before, so the next check shows that a failed
    // listing empties it.
    EXPECT_FALSE(files.listFolder(u"$documents$/none/", names));
    EXPECT_TRUE(names.empty());
}

TEST_F(FileManagerTest, WritesThatClimbOutOfTheirRootAreRefused)
{
    // Sits one level above the user folder share/TestApp, where a single ".." from $user$ would
    // reach it.
    Fixtures::writeText(m_temp / "share/victim.txt", "keep");
    cFileManager& files = start();

    // What counts is where the path ends up: a/../../escape.txt goes down one and up two, leaving
    // the root by one level. Paths without a prefix are held to the data folder, and backslashes
    // count as separators.
    for (const char16_t* path : {u"$user$/../escape.txt", u"$user$/a/../../escape.txt", u"../escape.txt",
                                 u"$common$\\..\\..\\escape.txt"}) {
        // The delete matters only if a file is wrongly returned; normally createFile raises before
        // it is reached.
        std::string message = raisedMessage([&] { delete files.createFile(path); });
        EXPECT_EQ(message.rfind("Cannot create the file ", 0), 0u) << toUTF8(path);
        EXPECT_NE(message.find(": the path leaves its folder)"), std::string::npos) << message;
    }
    // The places where two of the paths above would land: beside the user folder and beside the
    // data folder.
    EXPECT_FALSE(Platform::fileExists(m_temp / "share/escape.txt"));
    EXPECT_FALSE(Platform::fileExists(m_temp / "prog/escape.txt"));

    files.addToIndex(u"$user$/../victim.txt"); // reading outside is not a write
    // deleteFile ignores paths that are not indexed, so the entry added above is needed for the
    // root check to be what is tested. Unlike createFile, the deleting, copying and folder-making
    // calls refuse without raising.
    files.deleteFile(u"$user$/../victim.txt");
    files.copyFile(u"config/config.ini", u"$user$/../victim.txt", true);
    EXPECT_EQ(Fixtures::readText(m_temp / "share/victim.txt"), "keep");
    files.createDirectory(u"../outside");
    EXPECT_FALSE(Platform::directoryExists(m_temp / "prog/outside"));

    // ".." that stays inside the root is fine.
    delete files.createFile(u"$user$/a/../inside.txt");
    EXPECT_TRUE(Platform::fileExists(m_temp / "share/TestApp/inside.txt"));
}

TEST_F(FileManagerTest, ListFilesAndRefresh)
{
    Fixtures::writeText(m_data + "Config/A.ini", "a");
    Fixtures::writeText(m_data + "Config/Sub/B.ini", "b");
    writePack(m_data + "data.arf", {{"config/packed.ini", "p"}, {"config/sub/c.ini", "c"}});
    cFileManager& files = start();
    // Written after the index pass, so only a listing that also looks at the disk can find it.
    Fixtures::writeText(m_data + "Config/Sub/Unindexed.ini", "u");

    std::list<WString> flat, deep;
    files.listFiles(flat, u"config/", false);
    // The backslash and capital letter must give the same folder as "config/" does.
    files.listFiles(deep, u"Config\\", true);
    // Listings return index keys, lower case with forward slashes, so the names searched for are
    // written that way.
    auto has = [](const std::list<WString>& list, const char16_t* key) {
        return std::find(list.begin(), list.end(), WString(key)) != list.end();
    };
    EXPECT_TRUE(has(flat, u"config/a.ini"));
    EXPECT_TRUE(has(flat, u"config/packed.ini"));
    EXPECT_TRUE(has(flat, u"config/config.ini"));
    EXPECT_FALSE(has(flat, u"config/sub/b.ini"));
    EXPECT_FALSE(has(flat, u"config/sub/unindexed.ini"));
    for (const char16_t* key : {u"config/a.ini", u"config/sub/b.ini", u"config/sub/c.ini", u"config/sub/unindexed.ini"})
        EXPECT_TRUE(has(deep, key)) << toUTF8(key);
    // The file is known to the index and found again on disk; the two finds have to merge into one
    // entry.
    EXPECT_EQ(std::count(deep.begin(), deep.end(), WString(u"config/a.ini")), 1);

    // Refresh picks up new files; a packed file opened before stays readable.
    std::unique_ptr<iFile> early(files.openFile(u"config/packed.ini"));
    // The index is rebuilt while a packed file is still open, so that file must not depend on the
    // entries being replaced.
    files.refreshIndex();
    EXPECT_EQ(readAll(files.openFile(u"config/sub/unindexed.ini")), "u");
    char byte = 0;
    EXPECT_EQ(early->read(&byte, 1), 1u);
    EXPECT_EQ(byte, 'p');
    EXPECT_EQ(readAll(files.openFile(u"config/sub/c.ini")), "c");
}

// Folders unchanged since the index pass are not read again; files written
// behind the file manager's back into old folders, or into new folders below
// them, are still listed.
TEST_F(FileManagerTest, ListingFindsFilesAddedToFoldersTheIndexPassSaw)
{
    Fixtures::writeText(m_data + "Config/A.ini", "a");
    Fixtures::writeText(m_data + "Config/Sub/B.ini", "b");
    Fixtures::writeText(m_data + "Config/Quiet/Q.ini", "q");
    // Long settled, as shipped data is.
    const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    // Creating the files has just set the folders' times to now. Moving them back makes the
    // folders look unchanged, while Quiet, which stays that way, must still be listed from the
    // index.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_data))
        if (entry.is_directory())
            std::filesystem::last_write_time(entry.path(), past);
    // The recursive walk visits what lies below m_data but not m_data itself.
    std::filesystem::last_write_time(m_data, past);
    cFileManager& files = start();

    // Adding an entry changes the modification time of the folder that holds it: here Config/Sub,
    // and on the next line Config, which gains New.
    Fixtures::writeText(m_data + "Config/Sub/Late.ini", "l");
    Fixtures::writeText(m_data + "Config/New/Deep/Later.ini", "n");
    // The second pass must give the same list, so nothing remembered from the first may drop or
    // repeat the late files.
    for (int pass = 0; pass < 2; ++pass) {
        std::list<WString> deep;
        files.listFiles(deep, u"config/", true);
        // The order of a listing is not being tested. Sorting a vector still keeps duplicates
        // visible, which a set would hide.
        std::vector<WString> sorted(deep.begin(), deep.end());
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<WString>{u"config/a.ini", u"config/config.ini", u"config/new/deep/later.ini",
                                                u"config/quiet/q.ini", u"config/sub/b.ini", u"config/sub/late.ini"}))
            << "pass " << pass;
    }
}

TEST_F(FileManagerTest, LinkedFolderLoopsAreListedOnce)
{
    Fixtures::writeText(m_data + "Config/Sub/B.ini", "b");
    // One link back up: every walk through it sees the same folders again.
    ASSERT_EQ(::symlink("..", (m_data + "Config/Sub/Up").c_str()), 0);
    // Up leads from Config/Sub back to Config, so Sub/Up/Sub/Up could be followed without end. The
    // index pass has to finish as well as the listing.
    cFileManager& files = start();
    Fixtures::writeText(m_data + "Config/Sub/Unindexed.ini", "u");

    std::list<WString> deep;
    files.listFiles(deep, u"config/", true);
    std::vector<WString> sorted(deep.begin(), deep.end());
    std::sort(sorted.begin(), sorted.end());
    // No key may run through the link, such as config/sub/up/config.ini, even though such a path
    // exists on disk.
    EXPECT_EQ(sorted, (std::vector<WString>{u"config/config.ini", u"config/sub/b.ini", u"config/sub/unindexed.ini"}));
}

TEST(FileManagerPatternTest, PathComparisonOfTheIndexPass)
{
    struct Case
    {
        const char16_t* key;
        const char16_t* pattern;
        bool match;
    };
    // The pattern is brought to key form first: case, backslashes, doubled or leading slashes and
    // "./" make no difference. Its closing slash keeps configs/a.ini out of config/. An empty text
    // on either side matches, but a key that is merely shorter, such as con, does not.
    const Case cases[] = {
        {u"config/a.ini", u"config/", true},     {u"config/a.ini", u"CONFIG\\", true},
        {u"config/a.ini", u"/config//", true},   {u"config/a.ini", u"./config/", true},
        {u"configs/a.ini", u"config/", false},   {u"con", u"config/", false},
        {u"$user$/x.sav", u"$user$/", true},     {u"textures/a.png", u"config/", false},
        {u"", u"config/", true},                 {u"config/a.ini", u"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cFileManager::matchesPattern(c.key, c.pattern), c.match)
            << toUTF8(c.key) << " vs " << toUTF8(c.pattern);
}

TEST(RealFileTest, StringsChecksumAndUntrustedCounts)
{
    Platform::setThrowMode(true);
    TempFolder temp;
    std::string path = temp / "f.bin";
    {
        std::unique_ptr<cRealFile> file(cRealFile::create(path));
        ASSERT_TRUE(file->isOpen());
        // A string is stored as a four-byte count followed by its characters: 4 + 3 = 7.
        EXPECT_EQ(file->writeString("abc"), 7u);
        // Wide text takes two bytes a character: 4 + 3 * 2 = 10. An empty string is the count
        // alone, 4 bytes.
        EXPECT_EQ(file->writeWString(u"h\u00e9\u4e2d"), 10u);
        EXPECT_EQ(file->writeString(""), 4u);
        EXPECT_TRUE(file->flush());
        file->seek(0, iFile::SEEK_FROM_BEGIN);
        ANSI::String text;
        WString wide;
        EXPECT_EQ(file->readString(text), 7u);
        EXPECT_EQ(text, ANSI::String("abc"));
        EXPECT_EQ(file->readWString(wide), 10u);
        EXPECT_EQ(wide, WString(u"h\u00e9\u4e2d"));
        // text still holds "abc" here, so reading an empty string must clear it.
        EXPECT_EQ(file->readString(text), 4u);
        EXPECT_TRUE(text.empty());
        EXPECT_TRUE(file->isEOF());
        // The three strings take 7 + 10 + 4 = 21 bytes. Six back from the end is 15, and truncate
        // cuts at the current position.
        file->seek(-6, iFile::SEEK_FROM_END);
        EXPECT_TRUE(file->truncate());
        EXPECT_EQ(file->getSize(), 15u);
    }

    // Count 3 and the bytes a, NUL, b: the text ends at the NUL.
    std::vector<uint8_t> bytes;
    Fixtures::putU32(bytes, 3);
    bytes.insert(bytes.end(), {'a', 0, 'b'});
    // Then counts that do not fit in the file.
    Fixtures::putU32(bytes, 0xFFFFFFFF);
    Fixtures::writeBytes(path, bytes);
    std::unique_ptr<cRealFile> file(cRealFile::openRead(path));
    ANSI::String text;
    // All 4 + 3 bytes are consumed although the text keeps one character, so the next read starts
    // at the following count.
    EXPECT_EQ(file->readString(text), 7u);
    EXPECT_EQ(text, ANSI::String("a"));
    text = "kept";
    // A count larger than what is left returns 0, leaves the caller's text alone and puts the
    // position back before the count, at 7. The wide read below therefore meets the same count.
    EXPECT_EQ(file->readString(text), 0u);
    EXPECT_EQ(text, ANSI::String("kept"));
    EXPECT_EQ(file->getPosition(), 7u);
    WString wide = u"kept";
    EXPECT_EQ(file->readWString(wide), 0u);
    EXPECT_EQ(wide, WString(u"kept"));
    // The file has 4 + 3 + 4 = 11 bytes, so from 9 not even a whole count can be read.
    file->seek(9, iFile::SEEK_FROM_BEGIN); // two bytes left: the count is short
    EXPECT_EQ(file->readString(text), 0u);

    // Checksum: little-endian words, the last one padded with zeros.
    Fixtures::writeBytes(path, {1, 2, 3, 4, 5});
    std::unique_ptr<cRealFile> sum(cRealFile::openRead(path));
    // The bytes 1, 2, 3, 4 form 0x04030201, and 5 padded with zeros forms 0x00000005; combined by
    // exclusive or they give 0x04030204.
    EXPECT_EQ(sum->getChecksum(), 0x04030201u ^ 0x00000005u);

    // No handle: everything returns 0 or false.
    cRealFile none;
    uint8_t buffer[4];
    EXPECT_EQ(none.read(buffer, 4), 0u);
    EXPECT_EQ(none.write(buffer, 4), 0u);
    EXPECT_EQ(none.getSize(), 0u);
    EXPECT_EQ(none.writeString("x"), 0u);
    EXPECT_FALSE(none.flush());
    EXPECT_EQ(none.getChecksum(), 0u);
    // Opening a missing file still returns an object, one without a handle, so callers have to ask
    // isOpen() and not compare with null.
    std::unique_ptr<cRealFile> missing(cRealFile::openRead(temp / "missing"));
    EXPECT_FALSE(missing->isOpen());
}
