#include "base/DXErrors.h"
#include "core/Exception.h"
#include "core/ForceLog.h"
#include "core/LogManager.h"
#include "core/RecoverableScope.h"
#include "platform/Clock.h"
#include "platform/Debugger.h"
#include "platform/MessageBox.h"
#include "support/FileFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using Fixtures::readText;

namespace
{
// The text of every force log in a folder (a death test's child names its own).
std::string forceLogsIn(const fs::path& dir)
{
    std::string all;
    for (const auto& entry : fs::directory_iterator(dir))
    {
        if (entry.path().filename().string().rfind("TallowKiln_", 0) == 0)
            all += readText(entry.path());
    }
    return all;
}

// The force log without the crash reports' information texts, which follow
// the message of each reported error.
std::string withoutReports(std::string text)
{
    const std::string start = "Generate Debug::Exception with message:\r\n";
    for (size_t at = text.find(start); at != std::string::npos; at = text.find(start, at))
    {
        const size_t end = text.find("\r\n\n", at);
        text.erase(at, end == std::string::npos ? std::string::npos : end + 3 - at);
    }
    return text;
}

// A small string table standing in for the localised one.
std::map<std::u16string, std::u16string> g_table;

bool tableLookup(const WString& key, WString& out)
{
    auto found = g_table.find(key);
    if (found == g_table.end())
        return false;
    out = found->second;
    return true;
}

WString messageOf(const std::function<void()>& raising)
{
    try
    {
        raising();
    }
    catch (const Debug::Exception& error)
    {
        return error.getMessage();
    }
    ADD_FAILURE() << "nothing was raised";
    return WString();
}

class ExceptionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = m_temp.path();
        TK::prepareForceLogIn(m_dir.string());
        Platform::setThrowMode(true);
        Platform::LocalTime now{2008, 3, 15, 14, 25, 1};
        Platform::setLocalTimeSource([now] { return now; });
        g_table = {
            {u"error_file_not_found", u"File #name# not found"},
            {u"error_pack_no_file", u"No #file# in #pack# (#pack#)"},
            {u"error_xml_attrib_not_found", u"#file#: #name#"},
            {u"error_unsupported_function", u"Unsupported function"},
            {u"error_bad_dx_call", u"Call #line# failed with #hresult# (#error#)"},
        };
        Debug::setTextLookup(tableLookup);
    }

    void TearDown() override
    {
        Debug::setTextLookup(nullptr);
        Platform::setLocalTimeSource({});
    }

    WString folder() const { return ANSI::fromUTF8(m_dir.string()); }
    std::string forceLogBytes() const { return readText(TK::forceLogPath()); }

    Fixtures::TempFolder m_temp;
    fs::path m_dir;
};
} // namespace

TEST_F(ExceptionTest, RaiseLooksUpTheKeyAndFillsPlaceholdersInOrder)
{
    struct Case
    {
        std::function<void()> raise;
        std::u16string expected;
    };
    const Case cases[] = {
        {[] { Debug::raise(u"error_file_not_found", {{u"#name#", u"data/a.png"}}); }, u"File data/a.png not found"},
        // Every occurrence is replaced.
        {[] { Debug::raise(u"error_pack_no_file", {{u"#pack#", u"p.arf"}, {u"#file#", u"x.txt"}}); },
         u"No x.txt in p.arf (p.arf)"},
        // In order: a value that holds a later placeholder is filled in turn.
        {[] { Debug::raise(u"error_xml_attrib_not_found", {{u"#file#", u"a#name#"}, {u"#name#", u"id"}}); },
         u"aid: id"},
        {[] { Debug::raise(u"error_unsupported_function"); }, u"Unsupported function"},
        // A placeholder the text does not hold changes nothing.
        {[] { Debug::raise(u"error_unsupported_function", {{u"#name#", u"z"}}); }, u"Unsupported function"},
        {[] { Debug::raiseText(u"Object already exists."); }, u"Object already exists."},
        {[] { Debug::raiseSingletonExists(); }, u"Object already exists."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageOf(c.raise), WString(c.expected));
}

// Errors of files and packs can come before the string table exists: they
// read as English sentences then. Any other key shows itself and its values.
TEST_F(ExceptionTest, WithoutTheTextEarlyErrorsReadInEnglishAndOthersShowTheKey)
{
    auto check = [] {
        EXPECT_EQ(messageOf([] { Debug::raise(u"error_file_not_found", {{u"#name#", u"config/config.ini"}}); }),
                  WString(u"File not found: config/config.ini"));
        EXPECT_EQ(messageOf([] { Debug::raise(u"error_pack_no_file", {{u"#pack#", u"p.arf"}, {u"#file#", u"x"}}); }),
                  WString(u"The data pack p.arf holds no file x."));
        EXPECT_EQ(messageOf([] { Debug::raise(u"error_dx8_required"); }), WString(u"error_dx8_required"));
        EXPECT_EQ(messageOf([] { Debug::raise(u"error_control_bad_anim_sequence", {{u"#sequence#", u"1,,2"}}); }),
                  WString(u"error_control_bad_anim_sequence: 1,,2"));
    };
    g_table.erase(u"error_file_not_found");
    g_table.erase(u"error_pack_no_file");
    check(); // a table that lacks the keys
    Debug::setTextLookup(nullptr);
    check(); // no table at all (early start-up)
}

// A failure the system explains carries the real path and the system's
// words after the text, with or without the string table.
TEST_F(ExceptionTest, CauseFollowsTheTextWithTheRealPath)
{
    const WString cause = Debug::systemCause("/home/anna/.local/share/Palmstead/config.ini", EACCES);
    EXPECT_EQ(cause, WString(u"/home/anna/.local/share/Palmstead/config.ini: Permission denied"));
    auto raise = [&] { Debug::raiseWithCause(u"error_file_not_found", {{u"#name#", u"$user$/config.ini"}}, cause); };
    EXPECT_EQ(messageOf(raise),
              WString(u"File $user$/config.ini not found (/home/anna/.local/share/Palmstead/config.ini: Permission denied)"));
    Debug::setTextLookup(nullptr);
    EXPECT_EQ(messageOf(raise),
              WString(u"File not found: $user$/config.ini (/home/anna/.local/share/Palmstead/config.ini: Permission denied)"));

    // Library messages are kept apart from the text they follow.
    EXPECT_EQ(Debug::withLibraryMessage(u"JPEG Internal Error or data corrupt", u"Bogus Huffman table definition"),
              WString(u"JPEG Internal Error or data corrupt: Bogus Huffman table definition"));
    EXPECT_EQ(Debug::withLibraryMessage(u"JPEG Internal Error or data corrupt", u""),
              WString(u"JPEG Internal Error or data corrupt"));
}

TEST_F(ExceptionTest, MessageGoesToTheGameLogAtErrorAndToTheForceLog)
{
    {
        cLogManager logs(folder());
        EXPECT_THROW(Debug::raise(u"error_file_not_found", {{u"#name#", u"a.png"}}), Debug::Exception);
    }
    EXPECT_EQ(readText(m_dir / "game.log"),
              "\n--- Log started at 15.3.2008, 14:25:1 ---\n\n<14:25:1>\tERROR\tFile a.png not found\n");
    EXPECT_EQ(withoutReports(forceLogBytes()), "cLogManager::getLog new log are game\nFile a.png not found\n");
}

// Inside a recoverable scope an error is only thrown to the code that
// recovers from it: no log line, no report; after the scope errors report
// again.
TEST_F(ExceptionTest, RecoverableErrorsMakeNoReport)
{
    {
        cLogManager logs(folder());
        try {
            const Debug::RecoverableScope recoverable;
            Debug::raise(u"error_file_not_found", {{u"#name#", u"user.xml"}});
        } catch (const Debug::Exception& error) {
            EXPECT_EQ(error.getMessage(), WString(u"File user.xml not found"));
            EXPECT_EQ(error.getReporter(), nullptr);
        }
        try {
            Debug::raiseText(u"after the scope");
        } catch (const Debug::Exception& error) {
            EXPECT_NE(error.getReporter(), nullptr);
        }
    }
    const std::string log = readText(m_dir / "game.log");
    EXPECT_EQ(log.find("user.xml"), std::string::npos) << log;
    EXPECT_NE(log.find("ERROR\tafter the scope"), std::string::npos) << log;
}

TEST_F(ExceptionTest, BeforeTheLogManagerExistsOnlyTheForceLogGetsTheMessage)
{
    ASSERT_EQ(iLogManager::getInstance(), nullptr);
    EXPECT_THROW(Debug::raiseText(u"early failure"), Debug::Exception);
    EXPECT_EQ(withoutReports(forceLogBytes()), "early failure\n");
    EXPECT_FALSE(fs::exists(m_dir / "game.log"));
}

TEST_F(ExceptionTest, DeviceErrorShowsCallSignedCodeAndName)
{
    struct Case
    {
        uint32_t code;
        std::u16string expected;
    };
    const Case cases[] = {
        {0x88760868u, u"Call Present(...) failed with -2005530520 (D3DERR_DEVICELOST)"},
        {0x8007001Eu, u"Call Present(...) failed with -2147024866 (DIERR_INPUTLOST)"},
        {0x00012345u, u"Call Present(...) failed with 74565 (Unknown)"},
    };
    for (const Case& c : cases)
    {
        WString message = messageOf([&] { Debug::throwDXError("Present(...)", static_cast<int32_t>(c.code)); });
        EXPECT_EQ(message, WString(c.expected));
    }
    // Written once by the device-error path itself and once more as the
    // report's log line.
    std::string last = "Call Present(...) failed with 74565 (Unknown)\n";
    EXPECT_NE(forceLogBytes().find(last + last), std::string::npos) << forceLogBytes();

    // The call text may also come as a narrow string object.
    EXPECT_EQ(messageOf([] { Debug::throwDXError(ANSI::String("Reset(&params)"), DX::D3DERR_INVALIDCALL); }),
              WString(u"Call Reset(&params) failed with -2005530516 (D3DERR_INVALIDCALL)"));

    Debug::setTextLookup(nullptr);
    EXPECT_EQ(messageOf([] {
                  Debug::throwDXError("m_mouse->GetDeviceState(sizeof(mouse_state), &mouse_state)", DX::DIERR_INPUTLOST);
              }),
              WString(u"error_bad_dx_call: m_mouse->GetDeviceState(sizeof(mouse_state), &mouse_state), "
                      u"-2147024866, DIERR_INPUTLOST"));
}

TEST(DXErrors, NamesMatchTheResultCodeValues)
{
    struct Case
    {
        uint32_t code;
        const char* name;
    };
    const Case cases[] = {
        {0x00000000u, "S_OK"},
        {0x00000001u, "S_FALSE"},
        {0x80004005u, "E_FAIL"},
        {0x8007000Eu, "E_OUTOFMEMORY"},
        {0x80070057u, "E_INVALIDARG"},
        {0x88760868u, "D3DERR_DEVICELOST"},
        {0x88760869u, "D3DERR_DEVICENOTRESET"},
        {0x8876086Cu, "D3DERR_INVALIDCALL"},
        {0x8876017Cu, "D3DERR_OUTOFVIDEOMEMORY"},
        {0x88760B59u, "D3DXERR_INVALIDDATA"},
        {0x8007001Eu, "DIERR_INPUTLOST"},
        {0x8007000Cu, "DIERR_NOTACQUIRED"},
        {0x80070005u, "DIERR_OTHERAPPHASPRIO"},
        {0xFFFFFFFFu, "Unknown"},
        {0x88760000u, "Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(DX::errorName(static_cast<int32_t>(c.code)), c.name) << std::hex << c.code;
}

namespace
{
// A log manager whose channel fails by raising, as a channel that cannot be
// written might.
class RaisingLog : public iLog
{
public:
    void write(int, const WString&) override
    {
        ++writes;
        Debug::raiseText(u"log failed");
    }
    int writes = 0;
};

class RaisingLogs : public iLogManager
{
public:
    iLog* getLog(const WString&, bool) override { return &log; }
    RaisingLog log;
};
} // namespace

TEST_F(ExceptionTest, ErrorWhileReportingDoesNotRecurse)
{
    RaisingLogs logs;
    EXPECT_EQ(messageOf([] { Debug::raiseText(u"outer"); }), WString(u"outer"));
    EXPECT_EQ(logs.log.writes, 1);
    // The nested error keeps its text; the outer one falls back to the force log.
    EXPECT_EQ(withoutReports(forceLogBytes()), "log failed\nouter\n");

    // The guard ends with the report: the next error is reported in full again.
    EXPECT_EQ(messageOf([] { Debug::raiseText(u"again"); }), WString(u"again"));
    EXPECT_EQ(logs.log.writes, 2);
}

TEST_F(ExceptionTest, CopiesKeepTheMessage)
{
    try
    {
        Debug::raiseText(u"first");
    }
    catch (const Debug::Exception& error)
    {
        Debug::Exception copy(error);
        EXPECT_EQ(copy.getMessage(), WString(u"first"));
        EXPECT_EQ(copy.getReporter(), error.getReporter());
        try
        {
            Debug::raiseText(u"second");
        }
        catch (const Debug::Exception& other)
        {
            copy = other;
            EXPECT_EQ(copy.getMessage(), WString(u"second"));
            EXPECT_EQ(copy.getReporter(), other.getReporter());
        }
    }
    // Copies are not new reports: only the two raised messages were logged.
    EXPECT_EQ(withoutReports(forceLogBytes()), "first\nsecond\n");
}

namespace
{
// A death test's child runs the test body again from the start; the folder
// chosen by the parent reaches it through the environment.
std::string sharedDeathDir(const char* variable)
{
    if (const char* existing = std::getenv(variable))
        return existing;
    // It outlives the parent's fixture, so it is not a TempFolder.
    std::string dir = (fs::temp_directory_path() / "tk_exception_test_XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr)
        return std::string();
    ::setenv(variable, dir.c_str(), 1);
    return dir;
}

void endSharedDeathDir(const char* variable, const std::string& dir)
{
    ::unsetenv(variable);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

void prepareChild(const std::string& dir)
{
    ::setenv("SDL_VIDEODRIVER", "dummy", 1); // the error box goes to standard error
    Platform::setThrowMode(false);
    Platform::setMessageBoxesRecorded(false);
    TK::prepareForceLogIn(dir);
    Platform::LocalTime now{2008, 3, 15, 14, 25, 1};
    Platform::setLocalTimeSource([now] { return now; });
}
} // namespace

TEST(ExceptionDeathTest, ErrorShowsTheDialogAndEndsTheProcessWithMinus123)
{
    const char* variable = "TK_EXCEPTION_DEATH_DIR";
    std::string dir = sharedDeathDir(variable);
    ASSERT_FALSE(dir.empty());
    EXPECT_EXIT(
        {
            prepareChild(dir);
            cLogManager* logs = new cLogManager(ANSI::fromUTF8(dir));
            logs->getLog(u"resources", true)->write(LOG_DEBUG, u"buffered before the error");
            Debug::raiseText(u"fatal text");
        },
        ::testing::ExitedWithCode(133), "Error Report: An error has occurred\\.[[:space:]]+fatal text");

    const std::string header = "\n--- Log started at 15.3.2008, 14:25:1 ---\n\n";
    EXPECT_EQ(readText(fs::path(dir) / "game.log"), header + "<14:25:1>\tERROR\tfatal text\n");
    // Lines still buffered in other channels are written out before the end.
    EXPECT_EQ(readText(fs::path(dir) / "resources.log"), header + "<14:25:1>\tDEBUG\tbuffered before the error\n");
    endSharedDeathDir(variable, dir);
}

TEST(ExceptionDeathTest, NestedErrorDoesNotEndTheProcessTheOuterOneDoes)
{
    const char* variable = "TK_EXCEPTION_NESTED_DEATH_DIR";
    std::string dir = sharedDeathDir(variable);
    ASSERT_FALSE(dir.empty());
    EXPECT_EXIT(
        {
            prepareChild(dir);
            new RaisingLogs;
            Debug::raiseText(u"outer text");
        },
        ::testing::ExitedWithCode(133), "An error has occurred\\.[[:space:]]+outer text");
    EXPECT_EQ(withoutReports(forceLogsIn(dir)), "log failed\nouter text\n");
    endSharedDeathDir(variable, dir);
}
