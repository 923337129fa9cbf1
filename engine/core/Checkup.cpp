#include "core/Checkup.h"

#include "core/Convert.h"
#include "core/Exception.h"
#include "core/File.h"
#include "core/FileManager.h"
#include "core/IniFiles.h"
#include "core/LogManager.h"
#include "core/RecoverableScope.h"
#include "core/Settings.h"
#include "core/TextTable.h"
#include "core/UIni.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/RenderDevice.h"
#include "platform/SystemInfo.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Checkup
{
const char16_t* const USER_VERSION_FILE = u"$user$/version.ini";
const char16_t* const DATA_VERSION_FILE = u"Config/version.ini";
const char16_t* const PERFORMANCE_FILE = u"Config/performance.ini";

namespace
{
constexpr int kCopyAttempts = 11;
const char* const BACKUP_PREFIX = "backup-";
constexpr uint32_t kCopyRetryMs = 100;
// Where this run's clean-up moved the user's data; empty when it moved none.
std::string g_movedTo;

void logLine(int level, const WString& text)
{
    if (iLogManager* logs = iLogManager::getInstance())
        logs->getLog(u"game")->write(level, text);
}

// Reads an ini file through the shared files (group 0), or directly when
// there are none. The reference taken is given back: nothing else keeps these.
template <class Read>
void readIni(const WString& path, Read read)
{
    if (iIniFiles* files = iIniFiles::getInstance()) {
        files->load(path, 0);
        read(*files->getUIni(path));
        files->release(path);
        return;
    }
    const cUIni ini(path, 0);
    read(ini);
}

WString versionOf(const WString& path)
{
    WString version;
    readIni(path, [&](const iUIni& ini) { version = ini.get(u"UserData", u"version"); });
    return version.lower();
}

// The version the user's own file tells. It is the player's file: saved by
// an editor as UTF-8 (with or without its signature, any line ends) it
// tells its version as well as in the written form, which a reader of the
// shipped files alone would take for empty, moving every profile aside.
// A file the system refuses to read, or larger than any version file,
// raises.
WString userVersionOf()
{
    std::vector<uint8_t> bytes;
    WString why;
    bool tooLarge = false;
    if (!iSettings::readUserFile(USER_VERSION_FILE, bytes, why, tooLarge))
        Debug::raiseText(WString(USER_VERSION_FILE) + u": " + why);
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE)
        bytes = cUIni::convertSource(ANSI::String(std::string(bytes.begin(), bytes.end())));
    const cUIni ini(USER_VERSION_FILE, bytes.data(), bytes.size());
    return ini.get(u"UserData", u"version").lower();
}

WString withoutTrailingSlash(WString path)
{
    while (path.size() > 1 && (path.back() == u'/' || path.back() == u'\\'))
        path.pop_back();
    return path;
}

// The user folder is emptied only when it is a folder of its own: never the
// file system root, the home folder or one of the shared application-data
// folders it lies in (the file manager already refuses an unsafe
// "app_folder"; this keeps any other way there from wiping foreign data).
bool isDedicatedFolder(const WString& folder)
{
    const WString path = withoutTrailingSlash(folder);
    if (path.empty() || path == u"/")
        return false;
    const char* home = std::getenv("HOME");
    const std::string shared[] = {Platform::applicationDataFolder(), Platform::commonDataFolder(),
                                  home != nullptr ? std::string(home) : std::string()};
    for (const std::string& other : shared)
        if (!other.empty() && withoutTrailingSlash(ANSI::fromUTF8(other)) == path)
            return false;
    return true;
}

// A folder name in the user folder for this clean-up's backup: "backup-"
// with the date and time, and a number when that is taken.
std::string backupFolder(const std::string& userFolder)
{
    const Platform::LocalTime now = Platform::localTime();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute,
                  now.second);
    const std::string base = userFolder + BACKUP_PREFIX + stamp;
    std::string name = base;
    for (int n = 2; Platform::directoryExists(name) || Platform::fileExists(name); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

// The user's profiles and settings belong to an older data version, but
// they are still the player's: they move into a dated backup folder of the
// user folder instead of being deleted. Earlier backups stay where they are.
void cleanUp(iFileManager& files)
{
    const WString userPath = files.getUserPath();
    if (isDedicatedFolder(userPath)) {
        const std::string user = toUTF8(withoutTrailingSlash(userPath)) + "/";
        const std::string backup = backupFolder(user);
        if (Platform::moveTreeKeepingOpenFiles(user, backup, BACKUP_PREFIX)) {
            g_movedTo = backup;
            logLine(LOG_WARNING, u"  the earlier user data has been moved to " + ANSI::fromUTF8(backup) + u"\n");
        }
    } else {
        logLine(LOG_WARNING, u"  the user folder is not a folder of its own, nothing has been moved.\n");
    }
    files.refreshIndex();
    copyVersionFile();
}

int64_t megabytesToBytes(int64_t megabytes)
{
    constexpr int64_t limit = std::numeric_limits<int64_t>::max() >> 20;
    if (megabytes > limit)
        return std::numeric_limits<int64_t>::max();
    if (megabytes < -limit)
        return std::numeric_limits<int64_t>::min();
    return megabytes * (int64_t(1) << 20);
}

WString decimal(uint64_t value)
{
    return ANSI::toUNICODE(std::to_string(value));
}

WString decimal(int64_t value)
{
    return ANSI::toUNICODE(std::to_string(value));
}
} // namespace

const std::string& movedUserDataFolder()
{
    return g_movedTo;
}

void checkStorageVersion()
{
    g_movedTo.clear();
    iFileManager* files = iFileManager::getInstance();
    if (files == nullptr)
        return;

    // The user's version file is the player's to break: one that cannot be
    // read at all (a named pipe, a link to a device, no permission) tells no
    // version, like a missing, empty or damaged one.
    bool readable = files->fileExists(USER_VERSION_FILE);
    WString userVersion;
    if (readable) {
        try {
            const Debug::RecoverableScope recoverable;
            userVersion = userVersionOf();
        } catch (const Debug::Exception& error) {
            readable = false;
            logLine(LOG_WARNING, u"  the version of local storage cannot be read: " + error.getMessage() + u"\n");
        }
    }
    if (readable) {
        const WString dataVersion = versionOf(DATA_VERSION_FILE);
        if (userVersion == dataVersion) {
            logLine(LOG_NOTICE, u"  local storage is up-to-date.\n");
            return;
        }
        cleanUp(*files);
        logLine(LOG_WARNING, u"Local storage is out of date, perform cleanup.\n");
        return;
    }
    cleanUp(*files);
    logLine(LOG_WARNING, u"Cannot determine the version of local storage, perform cleanup.\n");
}

void deleteDirectory(const WString& path)
{
    Platform::removeTreeKeepingOpenFiles(toUTF8(path));
}

bool copyVersionFile()
{
    iFileManager* files = iFileManager::getInstance();
    if (files == nullptr)
        return false;
    // Without the shipped file there is nothing to copy, and trying again
    // cannot help: the data set is broken. openFile says so.
    if (!files->fileExists(DATA_VERSION_FILE))
        delete files->openFile(DATA_VERSION_FILE);

    // Only calls that report failure run inside the loop: a raised error
    // would end the program before any retry.
    const std::string target = toUTF8(files->resolvePath(USER_VERSION_FILE));
    const size_t slash = target.find_last_of('/');
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
        if (attempt > 0)
            Platform::sleepMs(kCopyRetryMs);
        std::vector<uint8_t> bytes;
        {
            std::unique_ptr<iFile> source(files->openFile(DATA_VERSION_FILE));
            bytes.resize(source->getSize());
            uint32_t done = 0;
            while (done < bytes.size()) {
                const uint32_t got = source->read(bytes.data() + done, static_cast<uint32_t>(bytes.size() - done));
                if (got == 0)
                    break;
                done += got;
            }
            if (done != bytes.size())
                continue;
        }
        if (slash != std::string::npos && slash > 0)
            Platform::createDirectories(target.substr(0, slash));
        if (Platform::writeFileAtomic(target, bytes.data(), bytes.size())) {
            files->addToIndex(USER_VERSION_FILE);
            return true;
        }
    }
    // The next start finds no version file and cleans up again; say why.
    logLine(LOG_WARNING, u"  the version file could not be copied into the user folder.\n");
    return false;
}

void checkDXVersion()
{
    // The null back end draws nothing and needs no library.
    const bool found = Platform::renderBackend() == Platform::RenderBackend::Null || Platform::isGLLibraryAvailable();
    if (!found) {
        logLine(LOG_ERROR, u"  no DirectX 8 has been found.\n");
        Debug::raise(u"error_dx8_required");
    }
    logLine(LOG_NOTICE, u"  DirectX 8 or better has been found.\n");
}

eWindowsFamily getWindowsFamily()
{
    return WINDOWS_NT;
}

eComputerType getComputerType()
{
    return Platform::readHardware().hasSystemBattery ? COMPUTER_LAPTOP : COMPUTER_DESKTOP;
}

bool getHardwareInfo(sHardwareInfo& info)
{
    const Platform::HardwareSnapshot machine = Platform::readHardware(true);
    // An unknown value would read as 0 and fail the check on every machine
    // that does not report it; such a machine is left unjudged instead.
    if (!machine.cpuKnown || !machine.memoryKnown || !machine.videoKnown)
        return false;
    info.cpu_frequency = machine.cpuMHz;
    info.system_memory = machine.memoryBytes;
    info.video_memory = machine.videoBytes;
    return true;
}

WString getRequirementSection(eWindowsFamily family, eComputerType type)
{
    WString section = u"HardwareRequirements_";
    section += family == WINDOWS_VISTA ? u"Vista" : u"NT";
    section += type == COMPUTER_DESKTOP ? u"Desktop" : u"Laptop";
    return section;
}

void checkHardwareRequirements()
{
    const eWindowsFamily family = getWindowsFamily();
    if (family == WINDOWS_9X) {
        logLine(LOG_WARNING, u"  Windows 9x has been detected.\n");
        return;
    }

    iSettings* settings = iSettings::getInstance();
    bool checkNow = true;
    if (settings != nullptr)
        Utils::fromWString(checkNow, settings->get(u"Performance", u"check_hardware_requirements"));
    if (!checkNow) {
        logLine(LOG_NOTICE, u"  using previously stored values.\n");
        return;
    }

    const WString section = getRequirementSection(family, getComputerType());
    unsigned int cpu = 100;
    long long memory = 512;
    long long video = 32;
    // A key that is missing or does not parse keeps its default.
    readIni(PERFORMANCE_FILE, [&](const iUIni& ini) {
        Utils::fromWString(cpu, ini.get(section, WString(u"cpu_frequency")));
        Utils::fromWString(memory, ini.get(section, WString(u"system_memory")));
        Utils::fromWString(video, ini.get(section, WString(u"video_memory")));
    });
    sHardwareInfo required;
    required.cpu_frequency = cpu;
    required.system_memory = megabytesToBytes(memory);
    required.video_memory = megabytesToBytes(video);

    // What the system cannot tell is not held against the machine: it is
    // judged on what is known, and the verdict is kept like any other, so
    // an undeterminable machine is not probed again at every start.
    const Platform::HardwareSnapshot found = Platform::readHardware(true);
    if (!found.cpuKnown && !found.memoryKnown && !found.videoKnown)
        logLine(LOG_WARNING, u"  can't determine installed hardware: WMI servise is disabled.\n");
    if (!found.renderer.empty())
        logLine(LOG_NOTICE, u"  graphics renderer:    " + ANSI::fromUTF8(found.renderer));
    sHardwareInfo machine;
    machine.cpu_frequency = found.cpuKnown ? found.cpuMHz : required.cpu_frequency;
    machine.system_memory = found.memoryKnown ? found.memoryBytes : required.system_memory;
    machine.video_memory = found.videoKnown ? found.videoBytes : required.video_memory;
    const WString unknown = u"unknown";
    logLine(LOG_NOTICE,
            u"  CPU frequency:        " + (found.cpuKnown ? decimal(uint64_t(machine.cpu_frequency)) : unknown));
    logLine(LOG_NOTICE,
            u"  system memory size:   " + (found.memoryKnown ? decimal(int64_t(machine.system_memory)) : unknown));
    logLine(LOG_NOTICE,
            u"  video memory size:    " + (found.videoKnown ? decimal(int64_t(machine.video_memory)) : unknown));

    const bool good = machine.cpu_frequency >= required.cpu_frequency &&
                      machine.system_memory >= required.system_memory &&
                      machine.video_memory >= required.video_memory;
    if (good) {
        logLine(LOG_NOTICE, u"  good performance.\n");
    } else {
        logLine(LOG_NOTICE, u"  bad performance.\n");
        WString text;
        if (iTextTable* texts = iTextTable::getInstance())
            text = texts->get(u"warning_low_performance");
        else
            text = u"warning_low_performance";
        // Shown before the game window exists, so it has no owner.
        Platform::messageBox(toUTF8(text), "Warning", Platform::MessageBoxKind::Warning);
        if (settings != nullptr)
            settings->set(u"Performance", u"enable_full_effects", u"0");
    }
    if (settings != nullptr)
        settings->set(u"Performance", u"check_hardware_requirements", u"0");
}
} // namespace Checkup
