/*
 * Turns one error into a crash report: a text with the call stack, files in a private folder, a
 * dialog and, on request, a zip on the desktop. An exception is reported inside the failing
 * process, while a signal fault is reported by a second run of the program, which starts in
 * runCrashReportMode and reads the record the fault handler left. Both constructors build the text
 * first, then fix the file paths, then provide the dump and the information file. An empty path
 * means "no such file", so a failed step drops its file and the rest carries on. The dialog can
 * then start saveReport, whose worker thread runs buildZip, and deleteFiles clears up at the end.
 */
#include "core/ErrorReporter.h"

#include "core/Exception.h"
#include "core/FileManager.h"
#include "core/ForceLog.h"
#include "core/LogManager.h"
#include "core/ProgramResources.h"
#include "core/StringUtils.h"
#include "core/TextTable.h"
#include "core/Utils.h"
#include "platform/Clock.h"
#include "platform/CrashHandler.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/ReportDialog.h"
#include "platform/SystemInfo.h"
#include "platform/Window.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <list>
#include <sstream>

namespace Debug
{
const char* const CRASH_REPORT_ARGUMENT = "--crash-report";

namespace
{
// Both pointers are kept as given, so the resources must outlive their use here. programResources
// prefers the engine's set while it is not null and falls back to the one from setup or the
// crash-report mode.
const sProgramResources* g_resources = nullptr;
const sProgramResources* g_engine_resources = nullptr;

// Frames left out of an exception's walk: the walker, the reporter, the
// exception's report hook and the exception itself.
constexpr int EXCEPTION_SKIP_FRAMES = 3;

// The GL strings of the current context, for the system information.
std::string graphicsDescription()
{
    Platform::GLStrings strings;
    // Without a current context there is nothing to describe, and the empty string is passed on to
    // the system information.
    if (!Platform::currentGLStrings(strings))
        return std::string();
    return strings.vendor + ", " + strings.renderer + ", OpenGL " + strings.version;
}

void forceLogLine(const WString& text)
{
    // The terminate handler also comes through here, possibly before the force log is open; the
    // line is then dropped.
    if (TK::isForceLogOpen())
        TK::forceLog(text);
}

// The localised window title, looked up without raising: a missing key must
// not start a second report while this one is built. Empty without a table.
WString windowTitle()
{
    const iTextTable* texts = iTextTable::getInstance();
    return texts != nullptr ? texts->getQuietly(u"window_title") : WString();
}

WString computerName()
{
    // The zeroed buffer and the size less one keep the name terminated even when the host name
    // fills it. An empty result makes computePaths give up on the report files.
    char name[256] = {};
    if (::gethostname(name, sizeof(name) - 1) != 0 || name[0] == '\0')
        return WString();
    std::string text(name);
    // The cut counts bytes of the host name, before the conversion to UTF-16.
    if (text.size() > 15)
        text.resize(15);
    return ANSI::fromUTF8(text);
}

WString timeText()
{
    const Platform::LocalTime now = Platform::localTime();
    char text[32];
    // Fixed-width fields make names sort by time: year 2001, month 2, day 3 at 4:05:06 gives
    // "20010203_040506". snprintf returns the length it needed, so a value of 32 or more means the
    // text was cut, and the empty result is used instead.
    const int length = std::snprintf(text, sizeof(text), "%04d%02d%02d_%02d%02d%02d", now.year, now.month, now.day,
                                     now.hour, now.minute, now.second);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof(text))
        return WString();
    return ANSI::fromUTF8(text);
}

// A new file of our own (never through an existing name or link), mode 0600.
bool writeNewFile(const WString& path, const void* data, size_t size)
{
    const std::string real = toUTF8(path);
    // Whatever stood under this name goes first, so that the creation below starts from a free
    // name.
    Platform::removeFile(real);
    const int fd = Platform::createNewFile(real, 0600);
    if (fd < 0)
        return false;
    const bool ok = Platform::writeAll(fd, data, size);
    // close comes first in the expression, so the descriptor is released even after a failed
    // write. Its own error counts as well, because some file systems report a failed write only at
    // close.
    return ::close(fd) == 0 && ok;
}

std::string readText(const char* path)
{
    std::vector<uint8_t> bytes;
    // An unreadable file gives the same result as an empty one; processDump then simply lacks its
    // memory map.
    if (!Platform::readFile(path, bytes))
        return std::string();
    return std::string(bytes.begin(), bytes.end());
}

// The stand-in for a minidump of an exception: the process, its raw call
// stack and its memory map (no exception information).
std::string processDump(const std::vector<uint64_t>& frames)
{
    std::ostringstream out;
    out << "Process dump of process " << ::getpid() << " (no exception information)\n\n";
    out << "Call stack (raw):\n";
    char line[32];
    for (uint64_t pc : frames)
    {
        std::snprintf(line, sizeof(line), "0x%016llx\n", static_cast<unsigned long long>(pc));
        out << line;
    }
    // The frames above are raw run-time addresses. The map tells which module was loaded where,
    // which is what turns them back into offsets within a file.
    out << "\nMemory map:\n" << readText("/proc/self/maps");
    return out.str();
}

WString operationName(uint64_t operation)
{
    switch (operation)
    {
    case Platform::FAULT_READ: return u"reading";
    case Platform::FAULT_WRITE: return u"writing";
    case Platform::FAULT_EXECUTE: return u"execution";
    default: return u"undefined";
    }
}

WString operationMessage(uint64_t operation)
{
    switch (operation)
    {
    case Platform::FAULT_READ: return u"Reading from ";
    case Platform::FAULT_WRITE: return u"Writing to ";
    case Platform::FAULT_EXECUTE: return u"Execution at ";
    default: return u"{undefined operation} ";
    }
}

std::string textOr(const char* text, const std::string& fallback)
{
    return text != nullptr ? std::string(text) : fallback;
}

const sProgramResources* programResources()
{
    // Looked up on each call, so the dialog texts follow the engine object as it comes and goes.
    if (g_engine_resources != nullptr)
        return g_engine_resources;
    return g_resources;
}

void onTerminate()
{
    WString text = u"Unhandled exception";
    try
    {
        // Rethrowing is the way to learn the type of the current exception. The pointer is null
        // when terminate was called without one, and the text then stays at "Unhandled exception".
        if (std::exception_ptr current = std::current_exception())
            std::rethrow_exception(current);
    }
    catch (const Exception& error)
    {
        text += u": " + error.getMessage();
    }
    catch (const std::exception& error)
    {
        text += u": " + ANSI::fromUTF8(error.what());
    }
    catch (...)
    {
    }
    // The line has to go out before abort, which ends the process without returning here.
    forceLogLine(text);
    std::abort(); // reported by the fault handler
}

// A folder the crash-report mode may work in: a real folder of this user,
// private to it.
bool isPrivateFolder(const std::string& folder)
{
    struct stat info;
    // lstat does not follow a symbolic link, so a link to a folder fails the directory test below.
    if (::lstat(folder.c_str(), &info) != 0)
        return false;
    // The mask 077 covers the group and other permission bits: 0700 passes, while 0750 leaves 050
    // and is refused.
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}
} // namespace

// ---------------------------------------------------------------- reporter

ErrorReporter::ErrorReporter(const Exception& exception)
{
    // Captured directly in the constructor because EXCEPTION_SKIP_FRAMES counts on this call
    // depth. Moving the call into a helper would add a frame and shift the start of the stack.
    const std::vector<uint64_t> frames = Platform::captureStack(EXCEPTION_SKIP_FRAMES, MAX_FRAMES);
    m_callStack = callStackText(frames);
    m_message = exception.getMessage();
    m_information = u"Generate Debug::Exception with message:\r\n" + m_message + u"\r\n\r\n\r\nCall stack: \r\n\r\n" +
                    m_callStack;
    // Logged before any file is touched, so the text survives even if the steps below fail.
    forceLogLine(m_information);
    m_graphics = graphicsDescription();

    std::string folder = Platform::temporaryFolder() + "/tk-crash-XXXXXX";
    // mkdtemp replaces the X characters in place, hence the writable buffer. On failure the empty
    // folder makes computePaths clear the paths, and the report lives on in memory for the dialog.
    if (::mkdtemp(folder.data()) == nullptr)
        folder.clear();
    computePaths(windowTitle(), folder);
    if (!m_dumpPath.empty())
    {
        const std::string dump = processDump(frames);
        // Clearing the path on failure keeps buildZip from trying to add this dump.
        if (!writeNewFile(m_dumpPath, dump.data(), dump.size()))
            m_dumpPath.clear();
    }
    writeInformationFile();
}

ErrorReporter::ErrorReporter(const Platform::FaultRecord& fault, const std::string& faultFolder)
{
    const Platform::FaultInfo& info = fault.info;
    const WString name = exceptionName(info.code);
    const WString address = formatNumber(info.address);
    // These addresses come from the crashed process, so its memory map goes along to translate
    // them for this one.
    m_callStack = callStackText(fault.frames, fault.maps);
    m_graphics = fault.graphics;
    m_dataFolders = {fault.userFolder, fault.commonFolder};

    m_information = u"Exception: " + name + u"\r\n" + u"Address: " + address + u"\r\n";
    // The parameter count is checked before the array is read: entry 0 is the operation, entry 1
    // the location. A write to 0x10 by code at 0x401000 gives "Access Violation at address
    // 0x0000000000401000. Writing to 0x0000000000000010".
    if (info.code == Platform::FaultCode::ACCESS_VIOLATION && info.parameterCount >= 2)
    {
        const WString location = formatNumber(info.parameters[1]);
        m_message = name + u" at address " + address + u". " + operationMessage(info.parameters[0]) + location;
        m_information += u"Operation: " + operationName(info.parameters[0]) + u"\r\n";
        m_information += u"Location: " + location + u"\r\n";
    }
    else if (info.code == Platform::FaultCode::IN_PAGE_ERROR && info.parameterCount >= 3)
    {
        m_information += u"Operation: " + operationName(info.parameters[0]) + u"\r\n";
        m_information += u"Location: " + formatNumber(info.parameters[1]) + u"\r\n";
        m_information += u"NTSTATUS: " + formatNumber(info.parameters[2]) + u"\r\n";
    }
    else if (info.parameterCount > 0)
    {
        m_information += u"ExceptionInformation parameters: ";
        for (int i = 0; i < info.parameterCount; ++i)
            m_information += formatNumber(info.parameters[i]) + u" ";
        m_information += u"\r\n";
    }
    m_information += u"ExceptionFlags: " + formatNumber(info.flags) + u"\r\n";
    m_information += u"\r\n\r\n\r\nCall stack: \r\n\r\n" + m_callStack;

    computePaths(ANSI::fromUTF8(fault.title), faultFolder);
    const std::string handlerDump = faultFolder + "/" + Platform::FAULT_DUMP_FILE;
    // The handler's dump already lies in this folder, so a rename gives it the report's name
    // without copying. If that fails the report goes on without a dump, and deleteFiles removes
    // the file under its old name.
    if (m_dumpPath.empty() || ::rename(handlerDump.c_str(), toUTF8(m_dumpPath).c_str()) != 0)
        m_dumpPath.clear();
    writeInformationFile();
}

ErrorReporter::~ErrorReporter()
{
    // The worker uses this object's members, so it must finish before they go. Destroying a
    // std::thread that is still joinable would also call std::terminate.
    if (m_worker.joinable())
        m_worker.join();
    deleteFiles();
}

void ErrorReporter::computePaths(const WString& title, const std::string& folder)
{
    // Stored before the check below, so deleteFiles can still remove the folder when no file paths
    // could be made.
    m_folder = folder;
    const WString computer = computerName();
    const WString time = timeText();
    // The names need the folder, the computer name and the time. If one is missing, the paths are
    // cleared together and the later steps skip their files.
    if (folder.empty() || computer.empty() || time.empty())
    {
        m_zipPath.clear();
        m_zipFileName.clear();
        m_dumpPath.clear();
        m_diagnosticsPath.clear();
        m_informationPath.clear();
        return;
    }
    const WString base = ANSI::fromUTF8(folder) + u"/" + baseName(title, computer, time);
    m_zipPath = base + u".zip";
    m_zipFileName = Utils::extractFileName(m_zipPath);
    m_dumpPath = base + u".dump";
    m_diagnosticsPath = base + u".dxdiag";
    m_informationPath = base + u".info";
}

void ErrorReporter::writeInformationFile()
{
    if (m_informationPath.empty())
        return;
    // The byte order mark of little-endian UTF-16. Each unit follows with its low byte first, so
    // "A" (0x0041) becomes the bytes 41 00.
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 + m_information.size() * 2);
    for (char16_t unit : m_information)
    {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    // A cleared path tells buildZip to leave the information file out.
    if (!writeNewFile(m_informationPath, bytes.data(), bytes.size()))
        m_informationPath.clear();
}

bool ErrorReporter::buildZip()
{
    // Without a zip path there was no usable folder or name at construction, and saving again
    // cannot change that.
    if (m_zipPath.empty())
        return false;

    // The system information stands in for the diagnostics tool's output.
    if (!m_diagnosticsPath.empty())
    {
        const std::string text = Platform::systemInformation(m_graphics);
        if (!writeNewFile(m_diagnosticsPath, text.data(), text.size()))
            m_diagnosticsPath.clear();
    }

    // A second save starts a new zip: adding to the old one would repeat
    // every entry.
    const std::string zip = toUTF8(m_zipPath);
    ::unlink(zip.c_str());

    bool ok = true;
    for (const WString* path : {&m_informationPath, &m_diagnosticsPath, &m_dumpPath})
    {
        // AddToZip stands before "&& ok" on purpose: the other way round, the first failure would
        // short-circuit and the remaining files would not be tried.
        if (!path->empty())
            ok = Utils::AddToZip(m_zipPath, *path, WString()) && ok;
    }

    // The player's data comes through the file manager when this process has one, otherwise from
    // the folders in the fault record. Failures here do not touch ok: the report is still worth
    // saving without these files.
    iFileManager* files = iFileManager::getInstance();
    if (files != nullptr && !files->getUserPath().empty())
    {
        const std::pair<const char16_t*, const char16_t*> roots[] = {{u"$user$/", u"userdata\\"},
                                                                      {u"$common$/", u"commondata\\"}};
        for (const auto& root : roots)
        {
            std::list<WString> keys;
            files->listFiles(keys, root.first, false);
            for (const WString& key : keys)
            {
                // A file that cannot be read leaves an empty entry.
                Utils::AddToZip(m_zipPath, files->resolvePath(key), root.second);
            }
        }
    }
    else if (files == nullptr && m_dataFolders.size() == 2 && !m_dataFolders[0].empty())
    {
        // The crash-report mode has no file manager: the folders the crashed
        // program named stand in for it.
        const char16_t* zipFolders[] = {u"userdata\\", u"commondata\\"};
        // The index pairs the two arrays: 0 is the user folder, 1 the common one. A folder that is
        // unnamed or cannot be listed is skipped alone, and subfolders are not entered.
        for (size_t i = 0; i < 2; ++i)
        {
            std::vector<Platform::DirEntry> entries;
            if (m_dataFolders[i].empty() || !Platform::listDirectory(m_dataFolders[i], entries))
                continue;
            for (const Platform::DirEntry& entry : entries)
            {
                if (!entry.isDirectory)
                    Utils::AddToZip(m_zipPath, ANSI::fromUTF8(m_dataFolders[i] + "/" + entry.name), zipFolders[i]);
            }
        }
    }

    // ok stays true when the three report paths are empty and nothing was added, so the zip's
    // existence is checked separately.
    if (!ok || !Platform::fileExists(zip))
        return false;
    // A missing desktop folder is created first, since the copy needs a place to land.
    const std::string desktop = Platform::desktopFolder();
    if (!Platform::directoryExists(desktop))
        Platform::createDirectories(desktop);
    return Platform::copyFile(zip, desktop + "/" + toUTF8(m_zipFileName));
}

void ErrorReporter::saveReport()
{
    // Assigning to a std::thread that is still joinable would call std::terminate, so an earlier
    // worker is joined first.
    if (m_worker.joinable())
        m_worker.join();
    // Reset before the thread starts; a flag left true by an earlier save would end the wait
    // dialog at once.
    m_workerDone.store(false);
    m_saved = false;
    m_worker = std::thread([this] {
        // m_saved is a plain bool: the worker writes it before raising the atomic flag, and this
        // method reads it again only after the join.
        m_saved = buildZip();
        m_workerDone.store(true);
    });
    Platform::runWaitDialog(reportDialogTexts(), [this] { return m_workerDone.load(); });
    m_worker.join();

    if (m_saved)
    {
        // A success also withdraws the protection an earlier failed save gave the zip, so
        // deleteFiles removes the temporary copy.
        m_keepZip = false;
        Platform::messageBox("Saved on Your Desktop in file:\n" + toUTF8(m_zipFileName), "Successfully",
                             Platform::MessageBoxKind::Information);
    }
    else
    {
        // The player is told the truth, and the zip stays where it is.
        const bool haveZip = !m_zipPath.empty() && Platform::fileExists(toUTF8(m_zipPath));
        m_keepZip = haveZip;
        std::string text = "The report could not be saved on your Desktop.";
        if (haveZip)
            text += "\nIt is kept in file:\n" + toUTF8(m_zipPath);
        Platform::messageBox(text, "Error", Platform::MessageBoxKind::Error);
    }
}

void ErrorReporter::runDialog()
{
    if (Platform::WindowHandle window = Platform::mainWindow())
    {
        // A game may confine the pointer to its window; the clip is lifted so that the dialog can
        // be reached.
        Platform::clipCursor(window, false);
        Platform::hideWindow(window);
    }
    // The callback runs saveReport on this object, so the reporter must stay alive until the
    // dialog returns.
    Platform::runReportDialog(reportDialogTexts(), toUTF8(m_message), toUTF8(m_information), [this] { saveReport(); });
    deleteFiles();
}

void ErrorReporter::deleteFiles()
{
    // The path strings are kept after the unlink, so the getters still answer. A second call, such
    // as the destructor's after runDialog, finds nothing to remove and ignores the errors.
    for (WString* path : {&m_dumpPath, &m_diagnosticsPath, &m_informationPath, &m_zipPath})
    {
        if (path->empty() || (path == &m_zipPath && m_keepZip))
            continue;
        ::unlink(toUTF8(*path).c_str());
    }
    if (!m_folder.empty())
    {
        // Left-overs of the handler's minimal report go too; a kept zip keeps
        // the folder.
        ::unlink((m_folder + "/" + Platform::FAULT_RECORD_FILE).c_str());
        ::unlink((m_folder + "/" + Platform::FAULT_DUMP_FILE).c_str());
        ::rmdir(m_folder.c_str());
    }
}

// Codes without a case, including ones added later, read as "Undefined Exception" in the report.
WString ErrorReporter::exceptionName(uint32_t code)
{
    namespace C = Platform::FaultCode;
    switch (code)
    {
    case C::DATATYPE_MISALIGNMENT: return u"Datatype Misalignment";
    case C::BREAKPOINT: return u"Debug Breakpoint";
    case C::SINGLE_STEP: return u"Debug Single Step";
    case C::ACCESS_VIOLATION: return u"Access Violation";
    case C::IN_PAGE_ERROR: return u"Page Error";
    case C::ILLEGAL_INSTRUCTION: return u"Illegal Instruction";
    case C::NONCONTINUABLE_EXCEPTION: return u"Noncontinuable Exception";
    case C::INVALID_DISPOSITION: return u"Invalid Disposition";
    case C::ARRAY_BOUNDS_EXCEEDED: return u"Array Bounds Exceeded";
    case C::FLT_DENORMAL_OPERAND: return u"Float Denormal Operand";
    case C::FLT_DIVIDE_BY_ZERO: return u"Float Divide By Zero";
    case C::FLT_INEXACT_RESULT: return u"Float Inexact Result";
    case C::FLT_INVALID_OPERATION: return u"Float Invalid Operation";
    case C::FLT_OVERFLOW: return u"Float Overflow";
    case C::FLT_STACK_CHECK: return u"Float Stack Overflow of Underflow";
    case C::FLT_UNDERFLOW: return u"Float Underflow";
    case C::INT_DIVIDE_BY_ZERO: return u"Integer Divide By Zero";
    case C::INT_OVERFLOW: return u"Integer Overflow";
    case C::PRIV_INSTRUCTION: return u"Private Instruction";
    case C::STACK_OVERFLOW: return u"Stack Overflow";
    default: return u"Undefined Exception";
    }
}

WString ErrorReporter::formatNumber(uint64_t value)
{
    // The text needs 2 + 16 characters and the terminator, 19 bytes of the 24. For example, 255
    // gives "0x00000000000000ff".
    char text[24];
    std::snprintf(text, sizeof(text), "0x%016llx", static_cast<unsigned long long>(value));
    return ANSI::fromUTF8(text);
}

WString ErrorReporter::sanitiseTitle(const WString& title)
{
    WString out = title;
    // The title becomes part of a file name, where a slash would point into another folder. Each
    // character is replaced by itself and runs are not merged: "Who? Me: 1/2" becomes
    // "Who__Me__1_2".
    for (char16_t c : {u'\\', u'/', u':', u'?', u'*', u'>', u'<', u'\'', u'"', u' '})
        Utils::stringReplaceAllInplace(out, c, u'_');
    return out;
}

WString ErrorReporter::baseName(const WString& title, const WString& computerName, const WString& timeText)
{
    // An empty title on computer "pc" gives a name like "tk_crash_pc_20010203_040506"; the
    // extension is added by computePaths.
    const WString start = title.empty() ? WString(u"tk") : sanitiseTitle(title);
    return start + u"_crash_" + computerName + u"_" + timeText;
}

// Empty maps mean the frames belong to this process and can be looked up directly. Otherwise they
// come from another run, where modules may have been loaded elsewhere, and each address is first
// moved to its place here.
WString ErrorReporter::callStackText(const std::vector<uint64_t>& frames, const std::string& maps)
{
    WString text;
    for (size_t i = 0; i < frames.size() && i < static_cast<size_t>(MAX_FRAMES); ++i)
    {
        const uint64_t pc = frames[i];
        // A zero address ends the walk, even if entries follow it.
        if (pc == 0)
            break;
        // Return addresses point after their call; the call itself names the
        // function. The first frame of a fault is the faulting instruction.
        uint64_t lookup = (!maps.empty() && i == 0) ? pc : pc - 1;
        bool known = true;
        // lookup is both input and output here. If the address cannot be placed in this process,
        // known becomes false and the symbol lookup is skipped, as it would name an unrelated
        // function.
        if (!maps.empty())
            known = Platform::relocateAddress(maps, lookup, lookup);
        std::string name;
        if (known && Platform::symbolName(lookup, name))
        {
            text += ANSI::fromUTF8(name) + u", File: <unknown>, Line: <unknown>\r\n";
        }
        else
        {
            char line[32];
            // The fallback prints the original pc, not the adjusted lookup: a return address
            // 0x401005 is looked up as 0x401004 but shown as 0x401005.
            std::snprintf(line, sizeof(line), "Address: 0x%llx\r\n", static_cast<unsigned long long>(pc));
            text += ANSI::fromUTF8(line);
        }
    }
    return text;
}

// ------------------------------------------------------------ entry points

Platform::ReportDialogTexts reportDialogTexts()
{
    Platform::ReportDialogTexts texts;
    // texts starts with its default wording, and each null resource string keeps its own default,
    // so a program may supply just some of them.
    if (const sProgramResources* resources = programResources())
    {
        texts.title = textOr(resources->reportTitle, texts.title);
        texts.intro = textOr(resources->reportIntro, texts.intro);
        texts.saveReport = textOr(resources->reportSave, texts.saveReport);
        texts.showInfo = textOr(resources->reportShowInfo, texts.showInfo);
        texts.hideInfo = textOr(resources->reportHideInfo, texts.hideInfo);
        texts.close = textOr(resources->reportClose, texts.close);
        texts.additionalInfo = textOr(resources->reportAdditionalInfo, texts.additionalInfo);
        texts.pleaseWait = textOr(resources->reportPleaseWait, texts.pleaseWait);
    }
    return texts;
}

void setup()
{
    setup(nullptr, false);
}

void setEngineResources(const sProgramResources* resources)
{
    g_engine_resources = resources;
}

void setup(const sProgramResources* resources, bool rerunForReport)
{
    TK::forceLog(u"Debug::setup()");
    g_resources = resources;
    // The fault handler runs this program file again to show the report.
    const std::string program = rerunForReport ? Platform::executablePath() : std::string();
    // onTerminate ends in abort, so an uncaught C++ exception reaches the fault handler installed
    // next as a signal.
    std::set_terminate(&onTerminate);
    // A failure here is logged and start-up goes on, with whichever handlers could be installed.
    if (!Platform::installCrashHandler(Platform::temporaryFolder(), program, CRASH_REPORT_ARGUMENT))
        TK::forceLog(u"Debug::setup(): not every fault handler could be installed");
    TK::forceLog(u"OK: Debug::setup()");
}

void updateCrashReportInfo()
{
    // The values are looked up at the moment of this call; a later change of title, folders or
    // context needs another call to reach the handler.
    Platform::setCrashReportTitle(toUTF8(windowTitle()));
    Platform::setCrashGraphicsInfo(graphicsDescription());
    if (iFileManager* files = iFileManager::getInstance())
    {
        auto real = [](const WString& folder) {
            std::string path = toUTF8(folder);
            // buildZip joins folder and file name with its own "/", so trailing slashes go:
            // "/data/user//" becomes "/data/user". The size test keeps the root "/" from becoming
            // empty.
            while (path.size() > 1 && path.back() == '/')
                path.pop_back();
            return path;
        };
        Platform::setCrashDataFolders(real(files->getUserPath()), real(files->getCommonPath()));
    }
}

void endAsCrashed(int signal)
{
    Platform::endWithSignal(signal);
}

int runCrashReportMode(const std::string& folder, const sProgramResources* resources)
{
    // A signal mask is inherited across fork and exec, and the fault handler starts this run, so
    // fault signals may arrive blocked. They are unblocked before any other work.
    Platform::unblockFaultSignals();
    g_resources = resources;
    // The path comes from the command line, so the folder is checked before anything in it is
    // read, renamed or deleted. The result 0 is the same as for a folder without a report.
    if (!isPrivateFolder(folder))
        return 0;
    Platform::FaultRecord record;
    if (!Platform::readFaultRecord(folder, record))
        return 0;
    ::unlink((folder + "/" + Platform::FAULT_RECORD_FILE).c_str());
    // The reporter lives inside the try block, so its destructor removes the files before the
    // return. An exception is swallowed because the caller still needs the signal to end the way
    // the crashed process did.
    try
    {
        ErrorReporter reporter(record, folder);
        reporter.runDialog();
    }
    catch (...)
    {
    }
    return record.signal;
}
} // namespace Debug
