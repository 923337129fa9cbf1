/*
 * Catches fatal signals, stores what is known about the fault in a new private folder and replaces
 * the process with a report program. installCrashHandler and the setters copy their data into
 * fixed buffers beforehand, because the signal handler must not depend on the heap or on locks.
 * faultHandler classifies the fault, writes a record and a readable dump, and passes the folder on
 * the command line. On the reading side, readFaultRecord parses the record, relocateAddress and
 * symbolName turn its addresses into names, and endWithSignal gives the process the status of the
 * original signal.
 */
#include "platform/CrashHandler.h"

#include "platform/Files.h"

#include <SDL.h>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

// Handed to execve so that the report program runs with the game's own environment.
extern char** environ;

namespace Platform
{
// Written by faultHandler and parsed by readFaultRecord; the two have to agree on its keys and
// number bases.
const char* const FAULT_RECORD_FILE = "fault.txt";
const char* const FAULT_DUMP_FILE = "fault.dump";

namespace
{
// Install, uninstall and unblockFaultSignals all walk this list, and s_previous is indexed in
// parallel with it.
constexpr int HANDLED_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};
// Covers the handler's own frames too, so it is larger than the number of frames reported.
constexpr int MAX_RAW_FRAMES = 64;
// A fault record is a few lines and the memory map: far below this.
constexpr uint64_t kMaxFaultRecordBytes = 16u << 20;
constexpr int MAX_REPORT_FRAMES = 25;
// A fault this close to the stack pointer hit the stack's guard page.
constexpr uint64_t STACK_GUARD_REACH = 64 * 1024;

// Everything the handler reads lives in fixed storage set up beforehand.
char s_tempFolder[1024];
// When empty, faultHandler writes its files but starts no report program.
char s_program[1024];
char s_argument[64];
char s_title[512];
char s_graphics[512];
char s_userFolder[1024];
char s_commonFolder[1024];
// Also tells whether s_previous holds the handlers to go back to.
bool s_installed = false;
// Only the first fault is recorded. One that strikes during the handling, on this or another
// thread, finds 1 here and goes straight to the default action.
std::atomic<int> s_entered{0};
struct sigaction s_previous[sizeof(HANDLED_SIGNALS) / sizeof(HANDLED_SIGNALS[0])];

// After a stack overflow the normal stack has no room for a handler, so it runs on this one. It
// has to hold the path buffers, the raw frames, a SafeWriter with its 2048 bytes and the 4096-byte
// map chunk.
constexpr size_t ALT_STACK_SIZE = 256 * 1024;
alignas(16) char s_altStack[ALT_STACK_SIZE];

// Cuts text that is too long and terminates it in either case: s_argument with 64 bytes takes 63
// of text. The cut counts bytes, so it may split a UTF-8 sequence.
void copyInto(char* target, size_t capacity, const std::string& text)
{
    const size_t count = text.size() < capacity - 1 ? text.size() : capacity - 1;
    std::memcpy(target, text.data(), count);
    target[count] = '\0';
}

// ---- async-signal-safe output ---------------------------------------------
class SafeWriter
{
public:
    // The descriptor stays the caller's to close. Output collects in a member buffer and leaves
    // through write() alone, with no stdio and no allocation.
    explicit SafeWriter(int fd) : m_fd(fd) {}
    ~SafeWriter() { flush(); }
    SafeWriter(const SafeWriter&) = delete;
    SafeWriter& operator=(const SafeWriter&) = delete;

    SafeWriter& text(const char* s)
    {
        while (*s != '\0')
            byte(*s++);
        return *this;
    }
    SafeWriter& bytes(const char* data, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            byte(data[i]);
        return *this;
    }
    // Single line: line breaks of the text become spaces.
    SafeWriter& line(const char* s)
    {
        for (; *s != '\0'; ++s)
            byte(*s == '\n' || *s == '\r' ? ' ' : *s);
        return *this;
    }
    // The digits argument is a minimum width, not a limit: hex(0x2f, 4) gives "002f", while a
    // longer value is written in full. Zero still gives one digit, because the loop tests at its
    // end.
    SafeWriter& hex(uint64_t value, int digits = 0)
    {
        char digitsBuffer[16];
        int count = 0;
        do
        {
            digitsBuffer[count++] = "0123456789abcdef"[value & 0xF];
            value >>= 4;
        } while (value != 0 && count < 16);
        for (int pad = count; pad < digits; ++pad)
            byte('0');
        while (count > 0)
            byte(digitsBuffer[--count]);
        return *this;
    }
    SafeWriter& dec(int64_t value)
    {
        // Adding 1 before negating keeps the lowest int64_t from overflowing. For -5 this gives
        // -(-4) + 1 = 5.
        uint64_t magnitude = value < 0 ? static_cast<uint64_t>(-(value + 1)) + 1 : static_cast<uint64_t>(value);
        if (value < 0)
            byte('-');
        char digitsBuffer[20];
        int count = 0;
        do
        {
            digitsBuffer[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        while (count > 0)
            byte(digitsBuffer[--count]);
        return *this;
    }
    // Continues after partial and interrupted writes. On another error the rest is dropped, yet
    // m_used still returns to 0, so byte() has room again and the handler goes on.
    void flush()
    {
        size_t done = 0;
        while (done < m_used)
        {
            const ssize_t written = ::write(m_fd, m_buffer + done, m_used - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                break;
            done += static_cast<size_t>(written);
        }
        m_used = 0;
    }

private:
    void byte(char c)
    {
        if (m_used == sizeof(m_buffer))
            flush();
        m_buffer[m_used++] = c;
    }

    int m_fd;
    char m_buffer[2048];
    size_t m_used = 0;
};

// Appends "/name" to folder in buffer; false when it does not fit.
bool joinPath(char* buffer, size_t capacity, const char* folder, const char* name)
{
    // Two extra bytes are for the slash and the final NUL: a 6-byte folder and "fault.txt" need 6
    // + 1 + 9 + 1 = 17.
    const size_t folderLength = std::strlen(folder);
    const size_t nameLength = std::strlen(name);
    if (folderLength + 1 + nameLength + 1 > capacity)
        return false;
    std::memcpy(buffer, folder, folderLength);
    buffer[folderLength] = '/';
    std::memcpy(buffer + folderLength + 1, name, nameLength + 1);
    return true;
}

// Writes decimal digits of value at out; returns the end.
char* putDecimal(char* out, uint64_t value)
{
    // The largest 64-bit value has 20 decimal digits. No NUL is written; the caller adds its own.
    char digits[20];
    int count = 0;
    do
    {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

// Makes a folder of our own: mkdir fails on any existing name (a planted link
// included), so the folder that comes out was created here, mode 0700.
bool makePrivateFolder(char* out, size_t capacity)
{
    // The 64 spare bytes cover the prefix, the process id, a dash, the attempt number and the NUL.
    // Process 4321 under /tmp tries /tmp/tk-crash-4321-0, then the same name ending in -1, and so
    // on up to 99.
    const size_t base = std::strlen(s_tempFolder);
    if (base + 64 > capacity)
        return false;
    for (unsigned attempt = 0; attempt < 100; ++attempt)
    {
        std::memcpy(out, s_tempFolder, base);
        char* p = out + base;
        std::memcpy(p, "/tk-crash-", 10);
        p += 10;
        p = putDecimal(p, static_cast<uint64_t>(::getpid()));
        *p++ = '-';
        p = putDecimal(p, attempt);
        *p = '\0';
        if (::mkdir(out, 0700) == 0)
            return true;
        // Only a name already taken is worth another number; a missing or read-only parent would
        // fail the same way each time.
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Returns -1 on failure. O_EXCL insists on a new file, and O_CLOEXEC keeps the descriptor out of
// the report program.
int createReportFile(const char* folder, const char* name)
{
    char path[1200];
    if (!joinPath(path, sizeof(path), folder, name))
        return -1;
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

void copyMemoryMap(SafeWriter& out)
{
    // What is buffered goes out first, so it is already in the file if reading the map fails.
    out.flush();
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0)
        return;
    char chunk[4096];
    for (;;)
    {
        const ssize_t got = ::read(maps, chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        out.bytes(chunk, static_cast<size_t>(got));
    }
    ::close(maps);
}

// Zero means unknown; the users of pc and sp test for it before relying on them.
struct MachineState
{
    uint64_t pc = 0;
    uint64_t sp = 0;
    bool writeAccess = false;
};

MachineState machineState(const void* contextPointer)
{
    MachineState state;
    const auto* context = static_cast<const ucontext_t*>(contextPointer);
    if (context == nullptr)
        return state;
#if defined(__x86_64__)
    state.pc = static_cast<uint64_t>(context->uc_mcontext.gregs[REG_RIP]);
    state.sp = static_cast<uint64_t>(context->uc_mcontext.gregs[REG_RSP]);
    // Bit 1 of the x86 page-fault error code is set for a write. The aarch64 branch leaves
    // writeAccess false.
    state.writeAccess = (context->uc_mcontext.gregs[REG_ERR] & 2) != 0;
#elif defined(__aarch64__)
    state.pc = static_cast<uint64_t>(context->uc_mcontext.pc);
    state.sp = static_cast<uint64_t>(context->uc_mcontext.sp);
#endif
    return state;
}

// Writes nothing when there is no context or the processor is neither of the two handled here.
void writeRegisters(SafeWriter& out, const void* contextPointer)
{
    const auto* context = static_cast<const ucontext_t*>(contextPointer);
    if (context == nullptr)
        return;
#if defined(__x86_64__)
    static const struct
    {
        const char* name;
        int index;
    } registers[] = {{"rax", REG_RAX}, {"rbx", REG_RBX}, {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI},
                     {"rdi", REG_RDI}, {"rbp", REG_RBP}, {"rsp", REG_RSP}, {"r8", REG_R8},   {"r9", REG_R9},
                     {"r10", REG_R10}, {"r11", REG_R11}, {"r12", REG_R12}, {"r13", REG_R13}, {"r14", REG_R14},
                     {"r15", REG_R15}, {"rip", REG_RIP}, {"efl", REG_EFL}, {"err", REG_ERR}, {"trapno", REG_TRAPNO}};
    for (const auto& reg : registers)
        out.text(reg.name).text(" = 0x").hex(static_cast<uint64_t>(context->uc_mcontext.gregs[reg.index]), 16).text("\n");
#elif defined(__aarch64__)
    for (int i = 0; i < 31; ++i)
        out.text("x").dec(i).text(" = 0x").hex(context->uc_mcontext.regs[i], 16).text("\n");
    out.text("sp = 0x").hex(context->uc_mcontext.sp, 16).text("\n");
    out.text("pc = 0x").hex(context->uc_mcontext.pc, 16).text("\n");
#endif
}

// Runs on the alternate stack. The steps go from the most useful output to the least certain:
// record, dump, then the report program. If any of them fails, control still reaches the end,
// where the default action ends the process.
void faultHandler(int signalNumber, siginfo_t* info, void* contextPointer)
{
    // The kernel gives positive codes to faults it raises itself; signals sent by raise, kill or
    // abort carry zero or a negative one.
    const int code = info != nullptr ? info->si_code : 0;
    // A user-sent signal (raise, kill, abort) or a trap does not come back by
    // itself once the handler returns: send it again for the default action.
    const bool sendAgain = code <= 0 || signalNumber == SIGTRAP || signalNumber == SIGABRT;

    if (s_entered.exchange(1) == 0)
    {
        const MachineState state = machineState(contextPointer);
        FaultContext context;
        context.signal = signalNumber;
        context.signalCode = code;
        // For a sent signal the same bytes of siginfo hold the sender's ids, so the address is
        // taken only with a positive code.
        context.faultAddress = (info != nullptr && code > 0) ? reinterpret_cast<uint64_t>(info->si_addr) : 0;
        context.instruction = state.pc;
        context.stackPointer = state.sp;
        context.writeAccess = state.writeAccess;
        FaultInfo fault;
        classifyFault(context, fault);

        // The walk starts in this handler; the report starts at the fault.
        void* raw[MAX_RAW_FRAMES];
        const int rawCount = ::backtrace(raw, MAX_RAW_FRAMES);
        // Finds the frame whose address is the interrupted instruction. If it is raw[3], entries 0
        // to 2 belong to the handler and the signal return, and the report starts at 3.
        int first = -1;
        for (int i = 0; i < rawCount; ++i)
        {
            if (reinterpret_cast<uint64_t>(raw[i]) == state.pc)
            {
                first = i;
                break;
            }
        }

        char folder[1100];
        if (makePrivateFolder(folder, sizeof(folder)))
        {
            const int recordFd = createReportFile(folder, FAULT_RECORD_FILE);
            if (recordFd >= 0)
            {
                SafeWriter out(recordFd);
                out.text("signal=").dec(signalNumber).text("\n");
                out.text("si_code=").dec(code).text("\n");
                // Hexadecimal without a prefix, as readHexField expects; signal and si_code are
                // decimal and go through atoi.
                out.text("exception=").hex(fault.code).text("\n");
                out.text("address=").hex(fault.address).text("\n");
                out.text("flags=").hex(fault.flags).text("\n");
                for (int i = 0; i < fault.parameterCount; ++i)
                    out.text("parameter=").hex(fault.parameters[i]).text("\n");
                int written = 0;
                // When the walk does not contain the interrupted instruction, that address is
                // written first and the whole walk follows, handler frames included. It counts
                // towards the limit of 25.
                if (first < 0 && state.pc != 0)
                {
                    out.text("frame=").hex(state.pc).text("\n");
                    ++written;
                }
                for (int i = first < 0 ? 0 : first; i < rawCount && written < MAX_REPORT_FRAMES; ++i, ++written)
                    out.text("frame=").hex(reinterpret_cast<uint64_t>(raw[i])).text("\n");
                // A line break inside these texts would start a false key line in the record,
                // which is why line() turns it into a space.
                out.text("title=").line(s_title).text("\n");
                out.text("graphics=").line(s_graphics).text("\n");
                out.text("user=").line(s_userFolder).text("\n");
                out.text("common=").line(s_commonFolder).text("\n");
                // Has to come last: the reader takes everything after this line as the map.
                out.text("maps\n");
                copyMemoryMap(out);
                // Emptying the buffer before the close matters, since the destructor runs after it
                // and would otherwise write to a closed descriptor.
                out.flush();
                ::fsync(recordFd);
                ::close(recordFd);
            }

            // Meant for people to read; readFaultRecord does not use it. It is tried even if the
            // record could not be created.
            const int dumpFd = createReportFile(folder, FAULT_DUMP_FILE);
            if (dumpFd >= 0)
            {
                SafeWriter out(dumpFd);
                out.text("Fault dump of process ").dec(::getpid()).text("\n\n");
                out.text("Signal: ").dec(signalNumber).text(", code ").dec(code).text("\n");
                out.text("Exception code: 0x").hex(fault.code, 8).text("\n");
                out.text("Instruction: 0x").hex(state.pc, 16).text("\n");
                out.text("Fault address: 0x").hex(context.faultAddress, 16).text("\n\n");
                out.text("Registers:\n");
                writeRegisters(out, contextPointer);
                out.text("\nStack (raw, handler frames included):\n");
                for (int i = 0; i < rawCount; ++i)
                    out.text("0x").hex(reinterpret_cast<uint64_t>(raw[i]), 16).text("\n");
                out.text("\nMemory map:\n");
                copyMemoryMap(out);
                out.flush();
                ::fsync(dumpFd);
                ::close(dumpFd);
            }

            // execve returns only on failure, and then the code below ends the process. The
            // blocked signal mask survives the exec, so the new program starts with this signal
            // still blocked until it calls unblockFaultSignals.
            if (s_program[0] != '\0')
            {
                // The report mode takes over this process: the game's window
                // goes with the old image, and the final status is the fault's.
                char* const argv[] = {s_program, s_argument, folder, nullptr};
                ::execve(s_program, argv, environ);
            }
        }
    }

    struct sigaction fallback;
    std::memset(&fallback, 0, sizeof(fallback));
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signalNumber, &fallback, nullptr);
    // The signal is blocked while its handler runs, so this one stays pending and takes the
    // default action on return.
    if (sendAgain)
        ::raise(signalNumber);
    // A hardware fault comes back at once with the default action.
}

// Text without hex digits gives 0, and a value too large for 64 bits gives the maximum.
void readHexField(const std::string& text, uint64_t& out)
{
    out = std::strtoull(text.c_str(), nullptr, 16);
}

// One line of a /proc maps listing; end is the first address past the range.
struct Mapping
{
    uint64_t start = 0;
    uint64_t end = 0;
    uint64_t offset = 0;
    std::string path;
};

std::vector<Mapping> parseMaps(const std::string& maps)
{
    std::vector<Mapping> out;
    std::istringstream lines(maps);
    std::string line;
    while (std::getline(lines, line))
    {
        Mapping mapping;
        char perms[8] = {};
        unsigned long long start = 0, end = 0, offset = 0;
        int pathStart = 0;
        // %n stores where the path begins and does not count in the result, so four fields are
        // enough. "1000-3000 r-xp 2000 08:01 42 /lib/a.so" gives start 0x1000, end 0x3000, offset
        // 0x2000 and that path. An anonymous mapping keeps an empty path, and taking the rest of
        // the line preserves spaces in a name.
        if (std::sscanf(line.c_str(), "%llx-%llx %7s %llx %*s %*s %n", &start, &end, perms, &offset, &pathStart) < 4)
            continue;
        mapping.start = start;
        mapping.end = end;
        mapping.offset = offset;
        if (pathStart > 0 && static_cast<size_t>(pathStart) < line.size())
            mapping.path = line.substr(static_cast<size_t>(pathStart));
        out.push_back(mapping);
    }
    return out;
}

// Start of the mapping of path at file offset 0: the module's base.
bool moduleBase(const std::vector<Mapping>& mappings, const std::string& path, uint64_t& base)
{
    for (const Mapping& mapping : mappings)
    {
        if (mapping.offset == 0 && mapping.path == path)
        {
            base = mapping.start;
            return true;
        }
    }
    return false;
}

// Reads to the end of the stream instead of asking for a size, as files under /proc report 0. A
// file that cannot be opened gives an empty string.
std::string readWholeFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

// Called from the signal handler, so it works only on the two structures passed in. No case stores
// more than three parameters; readFaultRecord accepts four.
void classifyFault(const FaultContext& context, FaultInfo& out)
{
    out = FaultInfo();
    out.address = context.instruction;
    auto parameters = [&out](std::initializer_list<uint64_t> values) {
        for (uint64_t value : values)
            out.parameters[out.parameterCount++] = value;
    };
    const bool fromHardware = context.signalCode > 0;
    switch (context.signal)
    {
    case SIGSEGV:
    {
        const uint64_t address = context.faultAddress;
        const uint64_t sp = context.stackPointer;
        // A kernel-raised fault within 64 KiB on either side of the stack pointer counts as an
        // overflow: with sp 0x20000, addresses 0x10000 to 0x30000 match. Adding on both sides
        // instead of subtracting avoids wrapping below zero for small addresses.
        if (fromHardware && sp != 0 && address + STACK_GUARD_REACH >= sp && address <= sp + STACK_GUARD_REACH)
        {
            out.code = FaultCode::STACK_OVERFLOW;
            // Recorded as a write whatever the access was.
            parameters({FAULT_WRITE, address});
            break;
        }
        out.code = FaultCode::ACCESS_VIOLATION;
        uint64_t operation = context.writeAccess ? FAULT_WRITE : FAULT_READ;
        // If the address that failed is the instruction itself, fetching the code failed. A jump
        // to address 0 is left out and keeps the read or write operation.
        if (fromHardware && address == context.instruction && address != 0)
            operation = FAULT_EXECUTE;
        parameters({operation, address});
        break;
    }
    case SIGFPE:
        switch (context.signalCode)
        {
        case FPE_INTDIV: out.code = FaultCode::INT_DIVIDE_BY_ZERO; break;
        case FPE_INTOVF: out.code = FaultCode::INT_OVERFLOW; break;
        case FPE_FLTDIV: out.code = FaultCode::FLT_DIVIDE_BY_ZERO; break;
        case FPE_FLTOVF: out.code = FaultCode::FLT_OVERFLOW; break;
        case FPE_FLTUND: out.code = FaultCode::FLT_UNDERFLOW; break;
        case FPE_FLTRES: out.code = FaultCode::FLT_INEXACT_RESULT; break;
        case FPE_FLTINV: out.code = FaultCode::FLT_INVALID_OPERATION; break;
        case FPE_FLTSUB: out.code = FaultCode::ARRAY_BOUNDS_EXCEEDED; break;
        // Reached for instance when another process sends SIGFPE. The signal number is added to
        // the base, and a negative code is sign-extended, so -6 is stored as 0xfffffffffffffffa.
        default:
            out.code = FaultCode::SIGNAL_BASE + static_cast<uint32_t>(context.signal);
            parameters({static_cast<uint64_t>(context.signal), static_cast<uint64_t>(static_cast<int64_t>(context.signalCode))});
            break;
        }
        break;
    case SIGILL:
        out.code = context.signalCode == ILL_PRVOPC ? FaultCode::PRIV_INSTRUCTION : FaultCode::ILLEGAL_INSTRUCTION;
        break;
    // Apart from misalignment, the original code travels as the third parameter, because the
    // different causes share one exception code.
    case SIGBUS:
        if (context.signalCode == BUS_ADRALN)
        {
            out.code = FaultCode::DATATYPE_MISALIGNMENT;
            break;
        }
        out.code = FaultCode::IN_PAGE_ERROR;
        parameters({FAULT_READ, context.faultAddress, static_cast<uint64_t>(static_cast<int64_t>(context.signalCode))});
        break;
    case SIGTRAP:
        if (context.signalCode == TRAP_TRACE)
            out.code = FaultCode::SINGLE_STEP;
        else
            out.code = FaultCode::BREAKPOINT;
        break;
    // SIGABRT ends up here and, being signal 6, becomes SIGNAL_BASE + 6.
    default:
        out.code = FaultCode::SIGNAL_BASE + static_cast<uint32_t>(context.signal);
        parameters({static_cast<uint64_t>(context.signal), static_cast<uint64_t>(static_cast<int64_t>(context.signalCode))});
        break;
    }
}

// Fills the buffers before the first sigaction call, so that a fault right afterwards finds them
// ready. Calling it again replaces the folder, program and argument and lets a new fault be
// recorded.
bool installCrashHandler(const std::string& temporaryFolder, const std::string& reportProgram,
                         const std::string& reportArgument)
{
    copyInto(s_tempFolder, sizeof(s_tempFolder), temporaryFolder.empty() ? std::string("/tmp") : temporaryFolder);
    copyInto(s_program, sizeof(s_program), reportProgram);
    copyInto(s_argument, sizeof(s_argument), reportArgument);
    s_entered.store(0);

    // The unwinder loads its helper library on first use: do it now, not in
    // the handler.
    void* warmUp[4];
    (void)::backtrace(warmUp, 4);

    // sigaltstack applies to the calling thread only; a handler on a thread without such a stack
    // runs on that thread's normal one.
    stack_t stack;
    std::memset(&stack, 0, sizeof(stack));
    stack.ss_sp = s_altStack;
    stack.ss_size = ALT_STACK_SIZE;
    // The signal handlers are still the earlier ones at this point.
    if (::sigaltstack(&stack, nullptr) != 0)
        return false;

    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = &faultHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    bool ok = true;
    for (size_t i = 0; i < sizeof(HANDLED_SIGNALS) / sizeof(HANDLED_SIGNALS[0]); ++i)
    {
        // On a repeated install the current handler is our own; saving it would lose the one
        // uninstallCrashHandler has to restore.
        struct sigaction* previous = s_installed ? nullptr : &s_previous[i];
        if (::sigaction(HANDLED_SIGNALS[i], &action, previous) != 0)
            ok = false;
    }
    s_installed = true;
    return ok;
}

// Does nothing when not installed, so s_previous is not applied before it was filled. The
// alternate stack stays registered, which its static storage allows.
void uninstallCrashHandler()
{
    if (!s_installed)
        return;
    for (size_t i = 0; i < sizeof(HANDLED_SIGNALS) / sizeof(HANDLED_SIGNALS[0]); ++i)
        ::sigaction(HANDLED_SIGNALS[i], &s_previous[i], nullptr);
    s_installed = false;
}

bool isCrashHandlerInstalled()
{
    return s_installed;
}

// This and the two setters below may run before or after the install, which leaves their buffers
// alone. The text in force at the fault is the one recorded.
void setCrashReportTitle(const std::string& utf8)
{
    copyInto(s_title, sizeof(s_title), utf8);
}

void setCrashGraphicsInfo(const std::string& utf8)
{
    copyInto(s_graphics, sizeof(s_graphics), utf8);
}

void setCrashDataFolders(const std::string& userFolder, const std::string& commonFolder)
{
    copyInto(s_userFolder, sizeof(s_userFolder), userFolder);
    copyInto(s_commonFolder, sizeof(s_commonFolder), commonFolder);
}

// Fills a local record and moves it out only on success, so out is unchanged when the file is
// unreadable or has no signal line. Unknown keys and lines without '=' are skipped.
bool readFaultRecord(const std::string& folder, FaultRecord& out)
{
    // Read as every file outside the packed data is: a pipe or a device in
    // its place is refused at once.
    std::vector<uint8_t> bytes;
    if (!readFile(folder + "/" + FAULT_RECORD_FILE, bytes, kMaxFaultRecordBytes))
        return false;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    FaultRecord record;
    bool sawSignal = false;
    std::string line;
    while (std::getline(in, line))
    {
        // Everything from here on is the map, whose lines must not be taken for keys.
        if (line == "maps")
        {
            std::ostringstream rest;
            rest << in.rdbuf();
            record.maps = rest.str();
            break;
        }
        // Splits at the first '=', so "title=a=b" keeps "a=b" as its value.
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        uint64_t number = 0;
        if (key == "signal")
        {
            record.signal = std::atoi(value.c_str());
            sawSignal = true;
        }
        else if (key == "si_code")
            record.signalCode = std::atoi(value.c_str());
        else if (key == "exception")
        {
            readHexField(value, number);
            record.info.code = static_cast<uint32_t>(number);
        }
        else if (key == "address")
            readHexField(value, record.info.address);
        else if (key == "flags")
        {
            readHexField(value, number);
            record.info.flags = static_cast<uint32_t>(number);
        }
        else if (key == "parameter" && record.info.parameterCount < 4)
            readHexField(value, record.info.parameters[record.info.parameterCount++]);
        else if (key == "frame")
        {
            readHexField(value, number);
            record.frames.push_back(number);
        }
        else if (key == "title")
            record.title = value;
        else if (key == "graphics")
            record.graphics = value;
        else if (key == "user")
            record.userFolder = value;
        else if (key == "common")
            record.commonFolder = value;
    }
    // A record cut off before its first line was complete tells nothing about the fault.
    if (!sawSignal)
        return false;
    out = std::move(record);
    return true;
}

// Moves an address of the crashed process to the same place of the same module in this one, since
// modules load at different bases. With their base 0x5000, ours 0x9000 and pc 0x5123 the result is
// 0x9123. Fails, leaving out alone, when the module is not mapped here under the same path.
bool relocateAddress(const std::string& maps, uint64_t pc, uint64_t& out)
{
    const std::vector<Mapping> theirs = parseMaps(maps);
    for (const Mapping& mapping : theirs)
    {
        // Only mappings of files can be matched by path; the stack, the heap and anonymous memory
        // have none starting with a slash.
        if (pc < mapping.start || pc >= mapping.end || mapping.path.empty() || mapping.path[0] != '/')
            continue;
        uint64_t theirBase = 0;
        uint64_t ourBase = 0;
        if (!moduleBase(theirs, mapping.path, theirBase))
            return false;
        if (!moduleBase(parseMaps(readWholeFile("/proc/self/maps")), mapping.path, ourBase))
            return false;
        out = ourBase + (pc - theirBase);
        return true;
    }
    return false;
}

// Must not be inlined: the walk counts on entry 0 being this function. captureStack(2, 10) reads
// up to 66 entries, starts at index 3 and returns at most 10. A negative skip counts as 0.
__attribute__((noinline)) std::vector<uint64_t> captureStack(int skip, int max)
{
    std::vector<void*> raw(static_cast<size_t>(MAX_RAW_FRAMES + (skip > 0 ? skip : 0)));
    const int count = ::backtrace(raw.data(), static_cast<int>(raw.size()));
    std::vector<uint64_t> frames;
    for (int i = 1 + (skip > 0 ? skip : 0); i < count && static_cast<int>(frames.size()) < max; ++i)
        frames.push_back(reinterpret_cast<uint64_t>(raw[static_cast<size_t>(i)]));
    return frames;
}

// dladdr knows only symbols of the dynamic table, so a static function usually has no name of its
// own here. On false, name is unchanged.
bool symbolName(uint64_t address, std::string& name)
{
    Dl_info info;
    std::memset(&info, 0, sizeof(info));
    if (::dladdr(reinterpret_cast<void*>(address), &info) == 0 || info.dli_sname == nullptr)
        return false;
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    // Demangling fails for plain C names, which are then used as they are.
    name = (status == 0 && demangled != nullptr) ? demangled : info.dli_sname;
    std::free(demangled);
    return true;
}

// For the program started by faultHandler, which inherits the mask with the crashing signal
// blocked. Left so, a fault of its own with that signal would not reach a handler.
void unblockFaultSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signalNumber : HANDLED_SIGNALS)
        sigaddset(&set, signalNumber);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Dies of the signal itself, so that the parent sees the same kind of end as after the original
// fault. Default action and unblocking come first, or raise() would run a handler or stay pending.
void endWithSignal(int signalNumber)
{
    if (signalNumber > 0 && signalNumber < NSIG)
    {
        struct sigaction action;
        std::memset(&action, 0, sizeof(action));
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(signalNumber, &action, nullptr);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signalNumber);
        ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
        ::raise(signalNumber);
    }
    // Reached for a number out of range or a signal that does not end the process. The status
    // follows the shell's convention, such as 139 for signal 11.
    std::_Exit(128 + signalNumber);
}

// Sources that cannot be read do not stop the report: their lines are left out or say "unknown".
std::string systemInformation(const std::string& graphics)
{
    std::string text = "System Information\r\n------------------\r\n";
    struct utsname names;
    if (::uname(&names) == 0)
    {
        text += std::string("Operating System: ") + names.sysname + " " + names.release + " " + names.version +
                "\r\n";
        text += std::string("Machine: ") + names.machine + "\r\n";
        text += std::string("Computer Name: ") + names.nodename + "\r\n";
    }

    std::istringstream release(readWholeFile("/etc/os-release"));
    std::string line;
    while (std::getline(release, line))
    {
        if (line.rfind("PRETTY_NAME=", 0) == 0)
        {
            // Skips the 12 characters of the key and strips one pair of quotes, if both are there.
            std::string value = line.substr(12);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            text += "Distribution: " + value + "\r\n";
            break;
        }
    }

    std::istringstream cpu(readWholeFile("/proc/cpuinfo"));
    std::string model;
    int processors = 0;
    while (std::getline(cpu, line))
    {
        if (line.rfind("processor", 0) == 0)
            ++processors;
        // Every processor repeats the model, so the first one that is not blank is kept.
        if (model.empty() && line.rfind("model name", 0) == 0)
        {
            const size_t colon = line.find(':');
            if (colon != std::string::npos)
                model = line.substr(line.find_first_not_of(' ', colon + 1) == std::string::npos
                                        ? line.size()
                                        : line.find_first_not_of(' ', colon + 1));
        }
    }
    text += "Processor: " + (model.empty() ? std::string("unknown") : model) + "\r\n";
    text += "Processors: " + std::to_string(processors) + "\r\n";

    std::istringstream memory(readWholeFile("/proc/meminfo"));
    while (std::getline(memory, line))
    {
        if (line.rfind("MemTotal:", 0) == 0)
        {
            // The key with its colon is 9 characters long; the search skips the padding, so
            // "MemTotal:    16384 kB" gives "16384 kB".
            const size_t value = line.find_first_not_of(' ', 9);
            text += "Memory: " + (value == std::string::npos ? std::string("unknown") : line.substr(value)) + "\r\n";
            break;
        }
    }

    // The version of the library loaded at run time, which may differ from the headers; SDL need
    // not be started for it.
    SDL_version linked;
    SDL_GetVersion(&linked);
    text += "SDL: " + std::to_string(linked.major) + "." + std::to_string(linked.minor) + "." +
            std::to_string(linked.patch) + "\r\n";
    const char* video = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    const char* audio = SDL_WasInit(SDL_INIT_AUDIO) ? SDL_GetCurrentAudioDriver() : nullptr;
    text += std::string("Video Driver: ") + (video != nullptr ? video : "not started") + "\r\n";
    text += std::string("Audio Driver: ") + (audio != nullptr ? audio : "not started") + "\r\n";
    text += "Graphics: " + (graphics.empty() ? std::string("unknown") : graphics) + "\r\n";
    return text;
}
} // namespace Platform
