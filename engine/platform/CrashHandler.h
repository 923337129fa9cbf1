#pragma once

#include "base/Export.h"

#include <cstdint>
#include <string>
#include <vector>

// Faults that nothing catches (bad memory access, division by zero, illegal
// instructions, abort) arrive as signals. The handler runs on an alternate
// stack and does only what is safe there: it writes a minimal report (a fault
// record and a text dump) into a private folder of its own and, when asked
// to, runs the program again in its report mode, which builds the full report
// and shows the dialog. The crashed process never runs dialogs or zip code.
namespace Platform
{
// The classic structured-exception codes the report names faults by.
namespace FaultCode
{
constexpr uint32_t DATATYPE_MISALIGNMENT = 0x80000002u;
constexpr uint32_t BREAKPOINT = 0x80000003u;
constexpr uint32_t SINGLE_STEP = 0x80000004u;
constexpr uint32_t ACCESS_VIOLATION = 0xC0000005u;
constexpr uint32_t IN_PAGE_ERROR = 0xC0000006u;
constexpr uint32_t ILLEGAL_INSTRUCTION = 0xC000001Du;
constexpr uint32_t NONCONTINUABLE_EXCEPTION = 0xC0000025u;
constexpr uint32_t INVALID_DISPOSITION = 0xC0000026u;
constexpr uint32_t ARRAY_BOUNDS_EXCEEDED = 0xC000008Cu;
constexpr uint32_t FLT_DENORMAL_OPERAND = 0xC000008Du;
constexpr uint32_t FLT_DIVIDE_BY_ZERO = 0xC000008Eu;
constexpr uint32_t FLT_INEXACT_RESULT = 0xC000008Fu;
constexpr uint32_t FLT_INVALID_OPERATION = 0xC0000090u;
constexpr uint32_t FLT_OVERFLOW = 0xC0000091u;
constexpr uint32_t FLT_STACK_CHECK = 0xC0000092u;
constexpr uint32_t FLT_UNDERFLOW = 0xC0000093u;
constexpr uint32_t INT_DIVIDE_BY_ZERO = 0xC0000094u;
constexpr uint32_t INT_OVERFLOW = 0xC0000095u;
constexpr uint32_t PRIV_INSTRUCTION = 0xC0000096u;
constexpr uint32_t STACK_OVERFLOW = 0xC00000FDu;
// Signals with no classic counterpart (abort, an uncaught C++ exception):
// this base plus the signal number.
constexpr uint32_t SIGNAL_BASE = 0xE0000000u;
} // namespace FaultCode

// The operation of an access violation or in-page error (first parameter).
constexpr uint64_t FAULT_READ = 0;
constexpr uint64_t FAULT_WRITE = 1;
constexpr uint64_t FAULT_EXECUTE = 8;

// What a signal means in classic terms. Plain data: the handler fills it.
struct FaultInfo
{
    uint32_t code = 0;
    uint64_t address = 0; // the instruction that faulted
    uint32_t flags = 0;
    int parameterCount = 0;
    uint64_t parameters[4] = {};
};

// The machine state the classification needs.
struct FaultContext
{
    int signal = 0;
    int signalCode = 0;         // si_code
    uint64_t faultAddress = 0;  // si_addr
    uint64_t instruction = 0;   // program counter
    uint64_t stackPointer = 0;
    bool writeAccess = false;   // the page fault was a write (x86 error code bit 1)
};

// Async-signal-safe. Access violations get (operation, address); a fault at
// the instruction address is an execution, one next to the stack pointer a
// stack overflow. Bus errors on an object are in-page errors (operation,
// address, si_code). Signals without a classic code get (signal, si_code).
TK_API void classifyFault(const FaultContext& context, FaultInfo& out);

// The full record of a fault as the report mode reads it back.
struct FaultRecord
{
    int signal = 0;
    int signalCode = 0;
    FaultInfo info;
    std::vector<uint64_t> frames; // program counters, the faulting one first
    std::string title;            // report title set by the program (UTF-8)
    std::string graphics;         // graphics description set by the program
    std::string userFolder;       // the player's data folders set by the program
    std::string commonFolder;
    std::string maps;             // the crashed process's memory map
};

// File names the handler writes into its private folder.
TK_API extern const char* const FAULT_RECORD_FILE; // "fault.txt"
TK_API extern const char* const FAULT_DUMP_FILE;   // "fault.dump"

// Installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT and
// SIGTRAP on an alternate stack. temporaryFolder: where the private report
// folder ("tk-crash-<pid>-<n>", mode 0700) is made at fault time.
// reportProgram: a program run in place of the crashed one as
// `reportProgram reportArgument <folder>`; empty: none, the process just ends
// by its signal after the minimal report. False when a handler could not be
// installed. A second call replaces the settings.
TK_API bool installCrashHandler(const std::string& temporaryFolder, const std::string& reportProgram,
                                const std::string& reportArgument);
TK_API void uninstallCrashHandler();
TK_API bool isCrashHandlerInstalled();

// Texts the handler copies into the record (kept in fixed buffers: the handler
// cannot allocate). Longer texts are cut.
TK_API void setCrashReportTitle(const std::string& utf8);
TK_API void setCrashGraphicsInfo(const std::string& utf8);
TK_API void setCrashDataFolders(const std::string& userFolder, const std::string& commonFolder);

// Reads the record the handler wrote into folder. False when it is missing
// or unreadable.
TK_API bool readFaultRecord(const std::string& folder, FaultRecord& out);

// The address in this process of a program counter of the crashed one: the
// module holding it in the crashed process's memory map, loaded here too,
// gives the same offset from its base. False when the module is not found.
TK_API bool relocateAddress(const std::string& maps, uint64_t pc, uint64_t& out);

// Program counters of the calling thread, innermost first, without this
// function's own frame and `skip` more; at most `max`.
TK_API std::vector<uint64_t> captureStack(int skip, int max);
// The demangled name of the function holding the address in this process;
// false when no symbol is known.
TK_API bool symbolName(uint64_t address, std::string& name);

// The report mode's start: the signals the crashed process blocked while its
// handler ran stay blocked across the re-run; this unblocks them.
TK_API void unblockFaultSignals();
// Ends the process by the signal with its default action (the exit status the
// crashed process would have had); _Exit(128 + signal) if that returns.
[[noreturn]] TK_API void endWithSignal(int signal);

// A system description in place of the platform diagnostics tool: kernel,
// distribution, processor, memory, SDL and graphics. Lines end in "\r\n".
TK_API std::string systemInformation(const std::string& graphics);
} // namespace Platform
