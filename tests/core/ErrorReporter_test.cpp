/*
 * Follows an error report through its whole life: its files are written, the dialog is shown, a
 * zip is built and copied to the desktop, and the files are removed. The fixture redirects the
 * environment into a private folder, fixes the clock and scripts the dialog buttons, which makes
 * names and texts predictable. Several tests raise an error, catch it and reach the reporter
 * through the exception, whose lifetime also bounds that of the report. Others build a reporter
 * from a hand-made fault record, or crash a child process and turn what its handler left behind
 * into a full report.
 */
#include "core/ErrorReporter.h"

#include "core/Exception.h"
#include "core/FileManager.h"
#include "core/ForceLog.h"
#include "core/PackKey.h"
#include "core/ProgramResources.h"
#include "core/UIni.h"
#include "core/Utils.h"
#include "platform/Clock.h"
#include "platform/CrashHandler.h"
#include "platform/Debugger.h"
#include "platform/MessageBox.h"
#include "platform/ReportDialog.h"
#include "support/FileFixtures.h"
#include "support/RaisedMessage.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using Fixtures::readText;
using Fixtures::writeText;
using Platform::ReportButton;

namespace
{
// Entries of a zip in stored order: name and uncompressed content.
std::vector<std::pair<std::string, std::string>> zipEntries(const std::string& path)
{
    std::vector<std::pair<std::string, std::string>> entries;
    // A file that is missing or is not a zip gives an empty list, so the caller's checks on names
    // or count fail instead of this helper.
    unzFile zip = unzOpen64(path.c_str());
    if (zip == nullptr)
        return entries;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip))
    {
        // The buffer is zeroed and one byte is held back from the call below, so even a name that
        // fills it stays terminated.
        char name[512] = {};
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof(name) - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        // Sized up front because the read writes straight into the string. If the entry cannot be
        // opened, it keeps its full length in zero bytes and will not match the expected text.
        std::string content(static_cast<size_t>(info.uncompressed_size), '\0');
        if (unzOpenCurrentFile(zip) == UNZ_OK)
        {
            if (!content.empty())
                unzReadCurrentFile(zip, content.data(), static_cast<unsigned>(content.size()));
            unzCloseCurrentFile(zip);
        }
        entries.emplace_back(name, content);
    }
    unzClose(zip);
    return entries;
}

std::string utf16leWithBom(const WString& text)
{
    // FF FE is the byte order mark for little-endian UTF-16. Each unit then follows low byte
    // first, so "A" (0x0041) becomes 41 00.
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text)
    {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

void noCoreFiles()
{
    // Sets the soft and the hard limit to zero. An ordinary process cannot raise the hard limit
    // again, so this is called only in the child that is about to die.
    struct rlimit none = {0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

std::string hostName15()
{
    char name[256] = {};
    ::gethostname(name, sizeof(name) - 1);
    // The report names carry at most 15 characters of the host name: a name of 20 characters loses
    // its last five, a shorter one stays whole.
    return std::string(name).substr(0, 15);
}

// Every folder of the player and the temporary folder point into a private
// temporary folder; the clock stands still; dialogs are scripted.
class ErrorReporterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"HOME", "TMPDIR", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"})
        {
            const char* value = std::getenv(name);
            // nullopt marks a variable that was not set at all, which differs from one set to an
            // empty string. TearDown needs that to choose between setting and unsetting. The
            // values have to be saved before the setenv calls below replace them.
            m_saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        // Only these two folders are made here. home/Desktop does not exist yet, so a successful
        // save has to create it, and one test can put a plain file in its place.
        fs::create_directories(m_temp / "tmp");
        fs::create_directories(m_temp / "logs");
        ::setenv("HOME", (m_temp / "home").c_str(), 1);
        ::setenv("TMPDIR", (m_temp / "tmp").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_temp / "share").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (m_temp / "state").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_temp / "config").c_str(), 1);
        // The desktop is looked up through this file, and $HOME stands for the redirected home.
        // The zip therefore lands in home/Desktop under the private folder, whatever the language
        // of the system.
        writeText(m_temp / "config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
        TK::prepareForceLogIn(m_temp / "logs");
        // Raised errors have to arrive as C++ exceptions, since the tests inspect the reporter
        // inside their catch blocks.
        Platform::setThrowMode(true);
        // This moment appears in the file names as 20080315_142501, the text that base() ends
        // with. Change both together.
        Platform::setLocalTimeSource([] { return Platform::LocalTime{2008, 3, 15, 14, 25, 1}; });
        Platform::setReportDialogsRecorded(true);
        // The records outlive a single test, so they are emptied here; otherwise the counts of
        // dialogs and boxes would include those of earlier tests.
        Platform::clearRecordedReportDialogs();
        Platform::clearRecordedMessageBoxes();
    }

    void TearDown() override
    {
        // The file manager goes first, while the environment still points into the private folder.
        m_files.reset();
        Platform::setReportDialogsRecorded(false);
        Platform::clearRecordedReportDialogs();
        Platform::setLocalTimeSource({});
        for (const auto& [name, value] : m_saved)
        {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    // A file manager whose user and common folders hold one file each (and a
    // subfolder that the report leaves out).
    void startFileManager()
    {
        // Everything the file manager will find is put in place before it is constructed at the
        // end. The app_folder value has to match the TestApp folders below: the one under share is
        // the player's own data and ends up as userdata in the zip, the one under state becomes
        // commondata.
        cPackKey::setup("fixture-pack-key!");
        Fixtures::writeBytes(m_temp / "prog/Data/Config/Config.ini",
                             cUIni::encodeText(u"[Game]\r\napp_folder=\"TestApp\"\r\n"));
        writeText(m_temp / "share/TestApp/Profile.dat", "profile bytes");
        writeText(m_temp / "share/TestApp/Saves/slot1.sav", "nested");
        writeText(m_temp / "state/TestApp/shared.ini", "common bytes");
        m_files = std::make_unique<cFileManager>(u"arf", u"Data", ANSI::fromUTF8(m_temp / "prog"));
    }

    // The name expected when no title is known. On a host called "barn" it is
    // tk_crash_barn_20080315_142501.
    std::string base() const { return "tk_crash_" + hostName15() + "_20080315_142501"; }
    std::string desktopZip() const { return m_temp / ("home/Desktop/" + base() + ".zip"); }

    // Declared before the file manager and therefore destroyed after it.
    Fixtures::TempFolder m_temp;
    std::unique_ptr<cFileManager> m_files;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};
} // namespace

TEST_F(ErrorReporterTest, ExceptionWritesItsReportIntoAPrivateFolder)
{
    // Lives outside the try block so that the path can still be checked once the exception is
    // gone.
    std::string folder;
    try
    {
        Debug::raiseText(u"Broken \"barn\"");
    }
    catch (const Debug::Exception& error)
    {
        Debug::ErrorReporter* reporter = error.getReporter();
        ASSERT_NE(reporter, nullptr);
        EXPECT_EQ(Debug::ErrorReporter::getInstance(), reporter);
        folder = reporter->getFolder();
        // rfind with position 0 tests for a prefix only; the rest of the folder name is left open.
        EXPECT_EQ(folder.rfind(m_temp / "tmp/tk-crash-", 0), 0u) << folder;
        struct stat info;
        // lstat does not follow a symbolic link, so the mode belongs to the folder entry itself.
        // The mask drops the file type bits, and 0700 means access for the owner alone.
        ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);

        // No string table: the base name starts with "tk".
        EXPECT_EQ(toUTF8(reporter->getZipPath()), folder + "/" + base() + ".zip");
        EXPECT_EQ(toUTF8(reporter->getZipFileName()), base() + ".zip");
        EXPECT_EQ(toUTF8(reporter->getDumpPath()), folder + "/" + base() + ".dump");
        EXPECT_EQ(toUTF8(reporter->getDiagnosticsPath()), folder + "/" + base() + ".dxdiag");
        EXPECT_EQ(toUTF8(reporter->getInformationPath()), folder + "/" + base() + ".info");

        EXPECT_EQ(reporter->getMessage(), WString(u"Broken \"barn\""));
        const WString& text = reporter->getInformation();
        // The information is exactly this head followed by the call stack, with nothing after it.
        // Line ends are CR LF, also in front of the quoted message.
        const WString head = u"Generate Debug::Exception with message:\r\nBroken \"barn\"\r\n\r\n\r\nCall stack: \r\n\r\n";
        ASSERT_EQ(text.substr(0, head.size()), head);
        EXPECT_EQ(text.substr(head.size()), reporter->getCallStack());
        // The walk leaves out the walker, the reporter and the exception;
        // which frames remain above the test depends on inlining, so only
        // their form is checked.
        const std::string stack = toUTF8(reporter->getCallStack());
        EXPECT_EQ(stack.find("ErrorReporter"), std::string::npos) << stack;
        EXPECT_EQ(stack.find("Debug::Exception::Exception"), std::string::npos) << stack;
        ASSERT_FALSE(stack.empty());
        size_t lineStart = 0;
        // Walks the stack line by line. Each line, the last one included, has to end in CR LF, and
        // the step of 2 skips that pair.
        while (lineStart < stack.size()) {
            const size_t end = stack.find("\r\n", lineStart);
            ASSERT_NE(end, std::string::npos) << stack;
            const std::string line = stack.substr(lineStart, end - lineStart);
            // Two forms are allowed: a bare address for a frame without a symbol, or a symbol name
            // with unknown file and line.
            EXPECT_TRUE(line.rfind("Address: 0x", 0) == 0 || line.find(", File: <unknown>, Line: <unknown>") != std::string::npos)
                << line;
            lineStart = end + 2;
        }

        // The file must hold the same text as getInformation, byte for byte, as UTF-16 with its
        // mark.
        EXPECT_EQ(readText(toUTF8(reporter->getInformationPath())), utf16leWithBom(text));
        const std::string dump = readText(toUTF8(reporter->getDumpPath()));
        // A raised error comes without a fault, and the dump says so in words instead of being
        // left out.
        EXPECT_NE(dump.find("no exception information"), std::string::npos);
        EXPECT_NE(dump.find("libTallowKiln"), std::string::npos);
        // The information text also goes to the force log as one entry.
        EXPECT_NE(readText(TK::forceLogPath()).find(toUTF8(text) + "\n"), std::string::npos);
    }
    // The last copy of the exception takes its report files with it.
    EXPECT_FALSE(fs::exists(folder));
    // The instance pointer is cleared as well, which lets a later error make its own report.
    EXPECT_EQ(Debug::ErrorReporter::getInstance(), nullptr);
}

TEST_F(ErrorReporterTest, NamesComeFromTheSanitisedTitle)
{
    // Each unsuitable character becomes one underscore and runs are not merged: the nine
    // characters between "Farm" and "Day" give nine underscores.
    EXPECT_EQ(Debug::ErrorReporter::baseName(u"My \\Farm/: ?*><'\"Day", u"PC", u"20080315_142501"),
              WString(u"My__Farm_________Day_crash_PC_20080315_142501"));
    // An empty title falls back to "tk".
    EXPECT_EQ(Debug::ErrorReporter::baseName(WString(), u"PC", u"T"), WString(u"tk_crash_PC_T"));
    // Numbers are padded to 16 lower-case hex digits, unlike the unpadded address in a call stack
    // line.
    EXPECT_EQ(Debug::ErrorReporter::formatNumber(0xAB), WString(u"0x00000000000000ab"));
    EXPECT_EQ(Debug::ErrorReporter::exceptionName(0xC0000092u), WString(u"Float Stack Overflow of Underflow"));
    EXPECT_EQ(Debug::ErrorReporter::exceptionName(0x12345678u), WString(u"Undefined Exception"));
    // Frames without a symbol show their program counter.
    EXPECT_EQ(Debug::ErrorReporter::callStackText({0x10}), WString(u"Address: 0x10\r\n"));
}

// "Save Report" twice: each save builds the zip afresh (no entry twice) and
// copies it to the desktop; the player's data files go under their folders.
TEST_F(ErrorReporterTest, SavingTwiceBuildsOneCleanZipOnTheDesktop)
{
    startFileManager();
    // Each time the dialog is shown it takes the next button. Close has to come last, as it ends
    // runDialog.
    Platform::setReportDialogScript({ReportButton::SaveReport, ReportButton::SaveReport, ReportButton::Close});
    std::string folder;
    std::string information;
    try
    {
        Debug::raiseText(u"zip me");
    }
    catch (const Debug::Exception& error)
    {
        folder = error.getReporter()->getFolder();
        // Read before the dialog runs, because closing it deletes the file. The zip entry is
        // compared with this copy further down.
        information = readText(toUTF8(error.getReporter()->getInformationPath()));
        error.getReporter()->runDialog();
        // Closing removes the files in the temporary folder.
        EXPECT_FALSE(fs::exists(folder));
    }

    const auto& boxes = Platform::recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes)
    {
        EXPECT_EQ(box.text, "Saved on Your Desktop in file:\n" + base() + ".zip");
        EXPECT_EQ(box.caption, "Successfully");
        EXPECT_EQ(box.kind, Platform::MessageBoxKind::Information);
    }
    EXPECT_EQ(Platform::recordedWaitTexts().front(), "Please Wait...");

    // Reads the copy on the desktop; the one in the temporary folder is already gone.
    const auto entries = zipEntries(desktopZip());
    std::vector<std::string> names;
    for (const auto& entry : entries)
        names.push_back(entry.first);
    // Compares order as well as names. The list also shows that the nested slot1.sav is absent and
    // that the second save added nothing twice.
    EXPECT_EQ(names, (std::vector<std::string>{base() + ".info", base() + ".dxdiag", base() + ".dump",
                                               "userdata/Profile.dat", "commondata/shared.ini"}));
    // Stops the test here if the count is wrong, since the lines below index the entries.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].second, information);
    EXPECT_NE(entries[1].second.find("Operating System: Linux"), std::string::npos) << entries[1].second;
    EXPECT_NE(entries[2].second.find("Memory map:"), std::string::npos);
    EXPECT_EQ(entries[3].second, "profile bytes");
    EXPECT_EQ(entries[4].second, "common bytes");
}

// A desktop that cannot take the copy is reported as a failure, and the zip
// stays in the temporary folder for the player to fetch.
TEST_F(ErrorReporterTest, FailedDesktopCopyIsReportedAndKeepsTheZip)
{
    // A plain file in this place blocks the folder even for root, whom permission bits would not
    // stop.
    writeText(m_temp / "home/Desktop", "a file where the folder should be");
    Platform::setReportDialogScript({ReportButton::SaveReport, ReportButton::Close});
    std::string zip;
    try
    {
        Debug::raiseText(u"no desktop");
    }
    catch (const Debug::Exception& error)
    {
        Debug::ErrorReporter* reporter = error.getReporter();
        // Both paths are taken before the dialog runs. The zip path is used again after the
        // exception and its reporter are destroyed.
        zip = toUTF8(reporter->getZipPath());
        const std::string info = toUTF8(reporter->getInformationPath());
        reporter->runDialog();
        // Closing still removes the information file; only the zip is spared after a failed copy.
        EXPECT_TRUE(reporter->isZipKept());
        EXPECT_FALSE(fs::exists(info));
    }
    const auto& boxes = Platform::recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].kind, Platform::MessageBoxKind::Error);
    EXPECT_NE(boxes[0].text.find("could not be saved"), std::string::npos);
    // The message has to name the full path, as that is how the player finds the kept zip.
    EXPECT_NE(boxes[0].text.find(zip), std::string::npos);
    EXPECT_TRUE(fs::exists(zip));
    EXPECT_FALSE(zipEntries(zip).empty());
}

TEST_F(ErrorReporterTest, DetailsFoldAndUnfold)
{
    // Folding and unfolding show the dialog again, so three buttons lead to three recorded
    // dialogs.
    Platform::setReportDialogScript({ReportButton::ShowInfo, ReportButton::HideInfo, ReportButton::Close});
    try
    {
        Debug::raiseText(u"folded");
    }
    catch (const Debug::Exception& error)
    {
        error.getReporter()->runDialog();
    }
    const auto dialogs = Platform::recordedReportDialogs();
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_FALSE(dialogs[0].detailsShown);
    // The dialog uses plain line feeds where the report text has CR LF.
    EXPECT_EQ(dialogs[0].text, "An error has occurred.\n\nfolded");
    EXPECT_EQ(dialogs[0].buttons, (std::vector<std::string>{"Save Report", "Show Additional Info", "Close"}));
    EXPECT_TRUE(dialogs[1].detailsShown);
    // Only the beginning is compared, because the call stack after it varies from build to build.
    EXPECT_EQ(dialogs[1].text.rfind("An error has occurred.\n\nfolded\n\nAdditional Information:\n"
                                    "Generate Debug::Exception with message:\nfolded\n\n\nCall stack: \n\n",
                                    0),
              0u)
        << dialogs[1].text;
    EXPECT_EQ(dialogs[1].buttons[1], "Hide Additional Info");
    // Hiding the details has to bring back exactly the first text.
    EXPECT_EQ(dialogs[2].text, dialogs[0].text);
    EXPECT_EQ(Platform::waitText(Platform::ReportDialogTexts(), 5), "Please Wait.");
}

// While one report is alive (its exception still held in the throw mode), a
// second error is logged and thrown without a report of its own, instead of
// failing on "Object already exists." over and over.
TEST_F(ErrorReporterTest, NestedErrorDoesNotReportAgain)
{
    try
    {
        Debug::raiseText(u"first");
    }
    catch (const Debug::Exception& first)
    {
        // The inner try sits inside this catch block on purpose of lifetime: the first exception,
        // and with it the first reporter, stays alive while the second error is raised.
        ASSERT_NE(first.getReporter(), nullptr);
        try
        {
            Debug::raiseText(u"second");
        }
        catch (const Debug::Exception& second)
        {
            EXPECT_EQ(second.getMessage(), WString(u"second"));
            // The second exception still carries its message; only the reporter is missing, so
            // code that catches an exception has to allow for null.
            EXPECT_EQ(second.getReporter(), nullptr);
        }
        // The second error must neither replace nor clear the active report.
        EXPECT_EQ(Debug::ErrorReporter::getInstance(), first.getReporter());
    }
    // Once the first is gone, the next error reports again.
    try
    {
        Debug::raiseText(u"third");
    }
    catch (const Debug::Exception& third)
    {
        ASSERT_NE(third.getReporter(), nullptr);
        EXPECT_EQ(third.getReporter()->getMessage(), WString(u"third"));
    }
}

TEST_F(ErrorReporterTest, FaultInformationText)
{
    struct Case
    {
        const char* what;
        uint32_t code;
        std::vector<uint64_t> parameters;
        std::string message;
        std::string details; // between the address line and the flags line
    };
    // For an access violation the first parameter selects the operation (0 reading, 8 execution,
    // an unknown one such as 3 undefined) and the second is the location. The in-page case adds a
    // third value as a status and here shows 1 as writing. The abort case lists its parameters as
    // plain numbers. Only access violations get a message of their own; the others leave it empty.
    const Case cases[] = {
        {"null read", 0xC0000005u, {0, 0},
         "Access Violation at address 0x0000000000401000. Reading from 0x0000000000000000",
         "Operation: reading\r\nLocation: 0x0000000000000000\r\n"},
        {"execution", 0xC0000005u, {8, 0x5000},
         "Access Violation at address 0x0000000000401000. Execution at 0x0000000000005000",
         "Operation: execution\r\nLocation: 0x0000000000005000\r\n"},
        {"odd operation", 0xC0000005u, {3, 0x20},
         "Access Violation at address 0x0000000000401000. {undefined operation} 0x0000000000000020",
         "Operation: undefined\r\nLocation: 0x0000000000000020\r\n"},
        {"in-page", 0xC0000006u, {1, 0x9000, 2}, "",
         "Operation: writing\r\nLocation: 0x0000000000009000\r\nNTSTATUS: 0x0000000000000002\r\n"},
        {"division", 0xC0000094u, {}, "", ""},
        {"abort", 0xE0000006u, {6, 0xfffffffffffffffa}, "",
         "ExceptionInformation parameters: 0x0000000000000006 0xfffffffffffffffa \r\n"},
    };
    for (const Case& c : cases)
    {
        Platform::FaultRecord record;
        record.signal = SIGSEGV;
        record.info.code = c.code;
        record.info.address = 0x401000;
        // The count doubles as the next free index, so parameters {0, 0} leave it at 2.
        for (uint64_t parameter : c.parameters)
            record.info.parameters[record.info.parameterCount++] = parameter;
        // A single frame that has no symbol gives the fixed line "Address: 0x10", which lets the
        // whole text be compared below.
        record.frames = {0x10};

        const std::string folder = m_temp / (std::string("fault-") + c.what);
        fs::create_directories(folder);
        // Local to the loop body, so each reporter is destroyed before the next one is built. Two
        // must not be alive at once.
        Debug::ErrorReporter reporter(record, folder);
        EXPECT_EQ(toUTF8(reporter.getMessage()), c.message) << c.what;
        const std::string name = toUTF8(Debug::ErrorReporter::exceptionName(c.code));
        EXPECT_EQ(toUTF8(reporter.getInformation()),
                  "Exception: " + name + "\r\nAddress: 0x0000000000401000\r\n" + c.details +
                      "ExceptionFlags: 0x0000000000000000\r\n\r\n\r\n\r\nCall stack: \r\n\r\nAddress: 0x10\r\n")
            << c.what;
        // No dump came from a handler here: its path is emptied.
        EXPECT_TRUE(reporter.getDumpPath().empty()) << c.what;
    }
}

// A real fault in a child process: its minimal report is turned into the full
// report by the crash-report mode, in another process where the library lies
// elsewhere, with the program's own dialog texts.
TEST_F(ErrorReporterTest, CrashReportModeReportsTheFaultOfAnotherProcess)
{
    // In the threadsafe style of GoogleTest death tests the child runs this test again from the
    // top, with a fixture of its own. The variable tells it the parent's folder, so that both
    // agree on where the report goes.
    const char* variable = "TK_ERROR_REPORTER_FAULT_DIR";
    std::string dir;
    if (const char* existing = std::getenv(variable))
        dir = existing;
    else
    {
        dir = m_temp / "faults";
        fs::create_directories(dir);
        ::setenv(variable, dir.c_str(), 1);
    }
    // The child needs its own fixture folder because it deletes that folder whole; dir lies inside
    // the parent's and has to survive. Reading four bytes at address 0x10 then faults, and that
    // address returns in the report text. The exit check wants death by SIGSEGV, so the handler
    // may not swallow the signal.
    EXPECT_EXIT(
        {
            noCoreFiles();
            // This process dies: its own fixture folder goes first.
            fs::remove_all(m_temp.path());
            Platform::installCrashHandler(dir, "", "");
            Platform::setCrashReportTitle("My Farm: Day 1");
            Platform::setCrashDataFolders(dir + "/user", dir + "/common");
            Utils::Crc8(reinterpret_cast<const void*>(0x10), 4);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    ::unsetenv(variable);

    std::string folder;
    // The handler's report folder is the entry to be found here. The user folder is written only
    // after this search, since it would be a second entry in dir.
    for (const auto& entry : fs::directory_iterator(dir))
        folder = entry.path().string();
    ASSERT_FALSE(folder.empty());
    writeText(dir + "/user/Profile.dat", "profile bytes");

    // Only the label of the save button is replaced, which is enough to show that the program's
    // own texts reach the dialog.
    sProgramResources resources;
    resources.reportSave = "Bericht speichern";
    Platform::setReportDialogScript({ReportButton::ShowInfo, ReportButton::SaveReport, ReportButton::Close});
    // The return value is the signal that ended the other process.
    EXPECT_EQ(Debug::runCrashReportMode(folder, &resources), SIGSEGV);

    const auto dialogs = Platform::recordedReportDialogs();
    // The second dialog, shown after ShowInfo, is the one with the details, so at least two must
    // exist before it is indexed.
    ASSERT_GE(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].buttons[0], "Bericht speichern");
    const std::string& text = dialogs[1].text;
    EXPECT_NE(text.find("Access Violation at address 0x"), std::string::npos) << text;
    // The fault address is known, 0x10 padded to 16 digits, but the code address before it is not,
    // so the text is searched in pieces.
    EXPECT_NE(text.find(". Reading from 0x0000000000000010\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Exception: Access Violation\nAddress: 0x"), std::string::npos) << text;
    EXPECT_NE(text.find("Operation: reading\nLocation: 0x0000000000000010\n"), std::string::npos) << text;
    // The faulting frame is named although the library sat at another address.
    EXPECT_NE(text.find("Call stack: \n\nUtils::Crc8(void const*, unsigned long), File: <unknown>, Line: <unknown>\n"),
              std::string::npos)
        << text;

    // The title "My Farm: Day 1" becomes My_Farm__Day_1: the colon and the space after it give two
    // underscores.
    const std::string base = "My_Farm__Day_1_crash_" + hostName15() + "_20080315_142501";
    const auto entries = zipEntries(m_temp / ("home/Desktop/" + base + ".zip"));
    std::vector<std::string> names;
    for (const auto& entry : entries)
        names.push_back(entry.first);
    // There is no commondata entry because the common folder named to the handler was never
    // created.
    EXPECT_EQ(names, (std::vector<std::string>{base + ".info", base + ".dxdiag", base + ".dump",
                                               "userdata/Profile.dat"}));
    // The name check above does not stop the test, so the index needs this guard.
    if (entries.size() == 4u)
    {
        EXPECT_NE(entries[2].second.find("Registers:"), std::string::npos);
    }
    // The handler's folder is gone with the report.
    EXPECT_FALSE(fs::exists(folder));
}
