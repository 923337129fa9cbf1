/*
 * Follows a crash from the raw signal to the stored report. Classification is checked in-process
 * on made-up contexts, while the death tests let a child process really fault and then read, in
 * the parent, what it left on disk. Both processes must agree on the folder, so its path travels
 * in an environment variable. In the child the handler is installed before the fault. The last
 * test takes the step a later process needs: turning an address of the crashed process into one of
 * its own through the memory map.
 */
#include "platform/CrashHandler.h"

#include "core/Utils.h"
#include "support/FileFixtures.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using namespace Platform;

namespace
{
// A death test's child runs the test body again from the start; the folder
// chosen by the parent reaches it through the environment.
std::string sharedDir(const char* variable)
{
    if (const char* existing = std::getenv(variable))
        return existing;
    // mkdtemp replaces the six X's in place, so it needs this writable buffer. The variable is set
    // only once the folder exists; an empty result tells the caller that none could be made.
    std::string dir = (fs::temp_directory_path() / "tk_crash_test_XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr)
        return std::string();
    ::setenv(variable, dir.c_str(), 1);
    return dir;
}

// The one report folder the handler made in dir; empty when none.
std::string reportFolderIn(const std::string& dir)
{
    // Plain files such as the script or its output are passed over, and rfind at position 0 is a
    // prefix test. With several matching folders the last one listed would win, in no fixed order.
    std::string found;
    for (const auto& entry : fs::directory_iterator(dir))
    {
        if (entry.is_directory() && entry.path().filename().string().rfind("tk-crash-", 0) == 0)
            found = entry.path().string();
    }
    return found;
}

void noCoreFiles()
{
    // Called inside the child, so the parent's own limit stays as it was.
    struct rlimit none = {0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

// Both the pointer and its target are volatile: the compiler has to load the null at run time and
// perform the store, instead of reasoning the undefined write away.
volatile int* volatile g_nowhere = nullptr;
// Volatile so the division cannot be folded or judged at compile time.
volatile int g_zero = 0;

// The faults are the point: the undefined-behaviour check must let them happen.
__attribute__((no_sanitize("undefined"))) void writeThroughNull()
{
    *g_nowhere = 1;
}

__attribute__((no_sanitize("undefined"))) void divideByZero()
{
    // The volatile result keeps the division from being dropped as unused.
    volatile int result = 10 / g_zero;
    (void)result;
}


TEST(CrashHandlerTest, ClassifiesSignalsLikeStructuredExceptions)
{
    // The cases are told apart by how the fault address relates to these two: equal to the
    // instruction means a jump to bad code, just below the stack pointer means the stack ran out.
    const uint64_t pc = 0x401000, sp = 0x7ffd0000;
    struct Case
    {
        const char* what;
        // In order: signal, si_code, fault address, instruction, stack pointer, and whether the
        // access was a write.
        FaultContext context;
        uint32_t code;
        std::vector<uint64_t> parameters;
    };
    // For example, 0x5000 as both address and instruction gives FAULT_EXECUTE, and a write at sp -
    // 8 gives STACK_OVERFLOW although its si_code is the same SEGV_MAPERR as the null read's. A
    // signal without a code of its own gets SIGNAL_BASE plus its number, with the signal and its
    // si_code as parameters.
    const Case cases[] = {
        {"null read", {SIGSEGV, SEGV_MAPERR, 0, pc, sp, false}, FaultCode::ACCESS_VIOLATION, {FAULT_READ, 0}},
        {"write", {SIGSEGV, SEGV_ACCERR, 0x1234, pc, sp, true}, FaultCode::ACCESS_VIOLATION, {FAULT_WRITE, 0x1234}},
        {"jump to bad code", {SIGSEGV, SEGV_MAPERR, 0x5000, 0x5000, sp, false}, FaultCode::ACCESS_VIOLATION,
         {FAULT_EXECUTE, 0x5000}},
        {"guard page", {SIGSEGV, SEGV_MAPERR, sp - 8, pc, sp, true}, FaultCode::STACK_OVERFLOW, {FAULT_WRITE, sp - 8}},
        {"raised by hand", {SIGSEGV, SI_TKILL, 0, pc, sp, false}, FaultCode::ACCESS_VIOLATION, {FAULT_READ, 0}},
        {"integer division", {SIGFPE, FPE_INTDIV, pc, pc, sp, false}, FaultCode::INT_DIVIDE_BY_ZERO, {}},
        {"integer overflow", {SIGFPE, FPE_INTOVF, pc, pc, sp, false}, FaultCode::INT_OVERFLOW, {}},
        {"float division", {SIGFPE, FPE_FLTDIV, pc, pc, sp, false}, FaultCode::FLT_DIVIDE_BY_ZERO, {}},
        {"float invalid", {SIGFPE, FPE_FLTINV, pc, pc, sp, false}, FaultCode::FLT_INVALID_OPERATION, {}},
        {"float subscript", {SIGFPE, FPE_FLTSUB, pc, pc, sp, false}, FaultCode::ARRAY_BOUNDS_EXCEEDED, {}},
        {"privileged", {SIGILL, ILL_PRVOPC, pc, pc, sp, false}, FaultCode::PRIV_INSTRUCTION, {}},
        {"illegal", {SIGILL, ILL_ILLOPC, pc, pc, sp, false}, FaultCode::ILLEGAL_INSTRUCTION, {}},
        {"misaligned", {SIGBUS, BUS_ADRALN, 0x1001, pc, sp, false}, FaultCode::DATATYPE_MISALIGNMENT, {}},
        {"mapped file gone", {SIGBUS, BUS_OBJERR, 0x9000, pc, sp, false}, FaultCode::IN_PAGE_ERROR,
         {FAULT_READ, 0x9000, static_cast<uint64_t>(BUS_OBJERR)}},
        {"breakpoint", {SIGTRAP, TRAP_BRKPT, 0, pc, sp, false}, FaultCode::BREAKPOINT, {}},
        {"single step", {SIGTRAP, TRAP_TRACE, 0, pc, sp, false}, FaultCode::SINGLE_STEP, {}},
        {"abort", {SIGABRT, SI_TKILL, 0, pc, sp, false}, FaultCode::SIGNAL_BASE + SIGABRT,
         {static_cast<uint64_t>(SIGABRT), static_cast<uint64_t>(static_cast<int64_t>(SI_TKILL))}},
    };
    for (const Case& c : cases)
    {
        FaultInfo info;
        classifyFault(c.context, info);
        EXPECT_EQ(info.code, c.code) << c.what;
        // The address is where the faulting instruction lies, never the data.
        EXPECT_EQ(info.address, c.context.instruction) << c.what;
        // Only the first parameterCount entries count, so an empty expected list demands a count
        // of zero.
        EXPECT_EQ(std::vector<uint64_t>(info.parameters, info.parameters + info.parameterCount), c.parameters)
            << c.what;
    }
}

struct FaultCase
{
    // Each test needs its own variable name, or a child could pick up the folder of another test.
    const char* variable;
    void (*fault)();
    int signal;
    uint32_t code;
    std::vector<uint64_t> parameters;
};

// The fault ends the process by its own signal, after the handler wrote the
// record and the dump into a private folder of its own.
void expectMinimalReport(const FaultCase& c)
{
    // Runs in the parent and in a rerun child alike; the child finds the variable set and gets the
    // same folder.
    const std::string dir = sharedDir(c.variable);
    ASSERT_FALSE(dir.empty());
    // Only the child executes the block. Exit code 2 keeps a failed installation apart from a
    // death by signal, and the empty strings name no report program, so the process has to die by
    // the fault itself.
    EXPECT_EXIT(
        {
            noCoreFiles();
            if (!installCrashHandler(dir, "", ""))
                std::_Exit(2);
            setCrashReportTitle("Farm\nTitle");
            setCrashGraphicsInfo("Test GL");
            setCrashDataFolders("/data/user", "/data/common");
            c.fault();
        },
        ::testing::KilledBySignal(c.signal), "");

    const std::string folder = reportFolderIn(dir);
    ASSERT_FALSE(folder.empty());
    // Exactly 0700: the owner has full access, group and others none.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);

    FaultRecord record;
    ASSERT_TRUE(readFaultRecord(folder, record));
    EXPECT_EQ(record.signal, c.signal);
    EXPECT_EQ(record.info.code, c.code);
    EXPECT_EQ(std::vector<uint64_t>(record.info.parameters, record.info.parameters + record.info.parameterCount),
              c.parameters);
    // abort() raises its signal from inside the C library, so the first frame is compared for the
    // other faults only.
    if (c.signal != SIGABRT)
    {
        // The walk starts at the faulting instruction, not in the handler.
        ASSERT_FALSE(record.frames.empty());
        EXPECT_EQ(record.frames[0], record.info.address);
    }
    EXPECT_LE(record.frames.size(), 25u);
    // The newline in the title comes back as a space.
    EXPECT_EQ(record.title, "Farm Title");
    EXPECT_EQ(record.graphics, "Test GL");
    EXPECT_EQ(record.userFolder, "/data/user");
    EXPECT_EQ(record.commonFolder, "/data/common");
    // The child's own memory map is part of the record; relocating its addresses later depends on
    // it.
    EXPECT_NE(record.maps.find("libTallowKiln"), std::string::npos);

    const std::string dump = Fixtures::readText(folder + "/" + FAULT_DUMP_FILE);
    EXPECT_NE(dump.find("Signal: " + std::to_string(c.signal)), std::string::npos);
    EXPECT_NE(dump.find("Registers:"), std::string::npos);
    EXPECT_NE(dump.find("Memory map:"), std::string::npos);
    ::unsetenv(c.variable);
    fs::remove_all(dir);
}

void callAbort()
{
    std::abort();
}
} // namespace

TEST(CrashHandlerDeathTest, NullWriteIsAnAccessViolationWriting)
{
    expectMinimalReport({"TK_CRASH_NULL_DIR", writeThroughNull, SIGSEGV, FaultCode::ACCESS_VIOLATION, {FAULT_WRITE, 0}});
}

TEST(CrashHandlerDeathTest, DivisionByZeroIsAnIntegerDivideByZero)
{
    expectMinimalReport({"TK_CRASH_DIV_DIR", divideByZero, SIGFPE, FaultCode::INT_DIVIDE_BY_ZERO, {}});
}

TEST(CrashHandlerDeathTest, AbortIsAnUndefinedException)
{
    // SI_TKILL is negative, so it is widened through int64_t first to carry its sign into all 64
    // bits, as the expected parameter does.
    const auto userSent = static_cast<uint64_t>(static_cast<int64_t>(SI_TKILL));
    expectMinimalReport({"TK_CRASH_ABORT_DIR", callAbort, SIGABRT, FaultCode::SIGNAL_BASE + SIGABRT,
                         {static_cast<uint64_t>(SIGABRT), userSent}});
}

// With a report program the handler hands the process over to it with the
// argument and the folder of the minimal report.
TEST(CrashHandlerDeathTest, FaultRunsTheReportProgramWithTheFolder)
{
    const char* variable = "TK_CRASH_HANDLER_RERUN_DIR";
    const std::string dir = sharedDir(variable);
    ASSERT_FALSE(dir.empty());
    // The script lies beside the report folder, and its path is the argument given to /bin/sh.
    const std::string script = dir + "/report.sh";
    // For the shell $0 is the script and $1 the report folder. The file "ran" appears only if the
    // script path matches and fault.txt is not empty, while exit 7 follows either way, so the exit
    // code and the file prove different things.
    Fixtures::writeText(script, "test \"$0\" = '" + script +
                                    "' && test -s \"$1/fault.txt\" && echo \"$1\" > \"$(dirname \"$0\")/ran\"; exit 7\n");

    EXPECT_EXIT(
        {
            noCoreFiles();
            installCrashHandler(dir, "/bin/sh", script);
            writeThroughNull();
        },
        ::testing::ExitedWithCode(7), "");

    const std::string folder = reportFolderIn(dir);
    ASSERT_FALSE(folder.empty());
    // echo ends the path with a newline.
    EXPECT_EQ(Fixtures::readText(dir + "/ran"), folder + "\n");
    ::unsetenv(variable);
    fs::remove_all(dir);
}

TEST(CrashHandlerTest, RelocatesAddressesThroughTheModuleMap)
{
    const std::string maps = Fixtures::readText("/proc/self/maps");
    // Four bytes past the start, so the name lookup has to find the function around an address,
    // not just an exact entry.
    const auto inLibrary = reinterpret_cast<uint64_t>(&Utils::Crc8) + 4;

    // The same map: a library address stays what it was.
    uint64_t here = 0;
    ASSERT_TRUE(relocateAddress(maps, inLibrary, here));
    EXPECT_EQ(here, inLibrary);
    std::string name;
    ASSERT_TRUE(symbolName(here, name));
    EXPECT_EQ(name, "Utils::Crc8(void const*, unsigned long)");

    // Another process loaded the library elsewhere: the offset is kept.
    std::string moved;
    // Rebuilds the map line by line, moving every segment of the library up by 0x100000 and
    // copying the other lines as they are. The same shift for all segments keeps their offsets to
    // each other.
    for (size_t start = 0; start < maps.size();)
    {
        size_t end = maps.find('\n', start);
        if (end == std::string::npos)
            end = maps.size();
        std::string line = maps.substr(start, end - start);
        if (line.find("libTallowKiln") != std::string::npos)
        {
            unsigned long long from = 0, to = 0;
            std::sscanf(line.c_str(), "%llx-%llx", &from, &to);
            char range[64];
            std::snprintf(range, sizeof(range), "%llx-%llx", from + 0x100000, to + 0x100000);
            // Only the text before the first space is replaced: "1000-3000 r-xp" becomes
            // "101000-103000 r-xp", with rights, file offset and path kept.
            line = range + line.substr(line.find(' '));
        }
        moved += line + "\n";
        start = end + 1;
    }
    // The address moved along with its segment, so its offset in the library is unchanged and it
    // must land on the original address in this process.
    ASSERT_TRUE(relocateAddress(moved, inLibrary + 0x100000, here));
    EXPECT_EQ(here, inLibrary);

    // An address in no file-backed module cannot be placed.
    EXPECT_FALSE(relocateAddress(maps, 0x10, here));
}
