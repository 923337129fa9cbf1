/*
 * Reads what the machine offers and looks after files the running program may hold open.
 * readHardware returns the test override when one is set; otherwise it passes kernel text from
 * readText through the parsers and goes on to OpenGL only when the kernel gives no video memory
 * size. The two overrides share one lock, which is held just long enough to copy or replace a
 * value. The tree walks first collect the identity of each regular file this process has open,
 * then compare what they meet with that set before removing or moving it.
 */
#include "platform/SystemInfo.h"

#include "platform/DriverPreload.h"
#include "platform/Files.h"
#include "platform/RenderDevice.h"
#include "platform/SdlSubsystems.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Platform
{
namespace
{
// Guards both overrides below. Readers return a copy made under the lock, so a test may replace an
// override while another thread is asking.
std::mutex s_overrideLock;
std::optional<HardwareSnapshot> s_override;
// Unset and set-to-empty are different states: unset reads the real link, while an empty string is
// handed out as it is and stands for a failed read.
std::optional<std::string> s_exeOverride;

// A file that cannot be opened and an empty one both give an empty string. Callers need no
// separate error path, because the parsers refuse empty text.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::string();
    std::stringstream text;
    // Copies until the stream ends instead of asking for the size first, since files under /proc
    // and many under /sys do not report their true length.
    text << in.rdbuf();
    return text.str();
}

// Kernel files usually end their value with a newline, so "Battery\n" has to become "Battery"
// before it can be compared. Text of blanks alone gives an empty string.
std::string trimmed(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return std::string();
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// A whole decimal number, nothing else on the line.
bool parseUnsigned(const std::string& text, unsigned long long& value)
{
    std::string t = trimmed(text);
    // Checking for digits first matters because strtoull would take "-1" and wrap it to a huge
    // number. Signs, "0x" and inner blanks are refused here as well.
    if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos)
        return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long parsed = std::strtoull(t.c_str(), &end, 10);
    // A number too large for the type, such as 18446744073709551616, sets errno and is refused.
    // The caller's value is written only after this test.
    if (errno != 0 || end == nullptr || *end != 0)
        return false;
    value = parsed;
    return true;
}

// Matches by name prefix and returns full paths; an empty prefix matches each entry. A folder that
// cannot be listed gives an empty result, so the callers' loops simply find nothing.
std::vector<std::string> subfolders(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> out;
    std::vector<DirEntry> entries;
    if (!listDirectory(folder, entries))
        return out;
    for (const DirEntry& e : entries)
        if (e.name.compare(0, prefix.size(), prefix) == 0)
            out.push_back(folder + "/" + e.name);
    return out;
}

bool readCpu(uint32_t& mhz)
{
    unsigned long long khz = 0;
    // The kernel gives kHz here: 3600000 becomes 3600 MHz. A value below 1000 would divide down to
    // 0 MHz, so it counts as no answer and /proc/cpuinfo is tried.
    if (parseUnsigned(readText("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"), khz) && khz >= 1000) {
        mhz = static_cast<uint32_t>(khz / 1000);
        return true;
    }
    return parseCpuInfoMHz(readText("/proc/cpuinfo"), mhz);
}

// The largest memory window of a PCI device: its "resource" table holds one
// line per region, "start end flags" in hexadecimal; memory regions carry
// the flag 0x200, unused ones are all zero.
bool largestMemoryWindow(const std::string& device, int64_t& bytes)
{
    std::istringstream lines(readText(device + "/resource"));
    std::string line;
    bool found = false;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string startText, endText, flagsText;
        if (!(fields >> startText >> endText >> flagsText))
            continue;
        // One reset serves the three conversions below: strtoull sets errno on overflow but does
        // not clear it on success, so an overflow in any field is still seen afterwards.
        errno = 0;
        const unsigned long long start = std::strtoull(startText.c_str(), nullptr, 16);
        const unsigned long long end = std::strtoull(endText.c_str(), nullptr, 16);
        const unsigned long long flags = std::strtoull(flagsText.c_str(), nullptr, 16);
        // The last test keeps the + 1 below inside int64_t. An all-zero line already fails the
        // flag test.
        if (errno != 0 || (flags & 0x200) == 0 || end <= start || end - start >= uint64_t(INT64_MAX))
            continue;
        // The end address is inclusive: e0000000 to efffffff is 0x10000000 bytes, that is 256 MiB.
        const int64_t size = static_cast<int64_t>(end - start + 1);
        bytes = found ? std::max(bytes, size) : size;
        found = true;
    }
    return found;
}

bool readVideoFromGL(int64_t& bytes)
{
    // Each query below needs a context current on this thread. Sources are tried in turn, and one
    // that reports an error or zero passes on to the next.
    if (SDL_GL_GetCurrentContext() == nullptr)
        return false;
    // Four elements, because the ATI query writes four integers; the NVX query fills just the
    // first.
    GLint kb[4] = {};
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        // GL_GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX, in kB.
        glGetIntegerv(0x9048, kb);
        if (glGetError() == GL_NO_ERROR && kb[0] > 0) {
            // Widened before multiplying: 8388608 kB times 1024 is 8589934592, which does not fit
            // in 32 bits.
            bytes = static_cast<int64_t>(kb[0]) * 1024;
            return true;
        }
    }
    if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
        // GL_TEXTURE_FREE_MEMORY_ATI: the free pool first, in kB. What is
        // free before the game loads anything is close to the whole.
        glGetIntegerv(0x87FC, kb);
        if (glGetError() == GL_NO_ERROR && kb[0] > 0) {
            bytes = static_cast<int64_t>(kb[0]) * 1024;
            return true;
        }
    }
    // Mesa tells the size through GLX. Only asked when the GLX library is
    // already in the process, so that nothing loads it for an EGL context.
    void* glx = ::dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    // With RTLD_NOLOAD a null handle means the library is not in the process. A handle that does
    // come back adds a reference, which the dlclose below gives back.
    if (glx == nullptr)
        return false;
    ::dlclose(glx);
    // The library being loaded does not mean GLX is in use: with an EGL context current, GLX has
    // no current context to ask.
    if (glXGetCurrentContext() == nullptr)
        return false;
    Display* display = glXGetCurrentDisplay();
    if (display == nullptr ||
        !epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_query_renderer"))
        return false;
    unsigned int megabytes = 0;
    // GLX_RENDERER_VIDEO_MEMORY_MESA, in MB.
    if (!glXQueryCurrentRendererIntegerMESA(0x8187, &megabytes) || megabytes == 0)
        return false;
    bytes = static_cast<int64_t>(megabytes) << 20;
    return true;
}

// Asks a short-lived hidden GL context what the driver tells; the video
// subsystem is left as it was found.
bool probeVideoWithGL(int64_t& bytes, std::string& renderer)
{
    // Tells whether this call started the video subsystem. Only then is it stopped at the end, so
    // a subsystem that was already running keeps running.
    bool started = false;
    if (!SdlSubsystems::startIfStopped(SDL_INIT_VIDEO, started))
        return false;
    bool found = false;
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    if (SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN)) {
        // Saved before the new context is made, because SDL_GL_CreateContext also makes it
        // current.
        SDL_GLContext previous = SDL_GL_GetCurrentContext();
        SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
        if (SDL_GLContext context = SDL_GL_CreateContext(window)) {
            if (SDL_GL_MakeCurrent(window, context) == 0) {
                GLStrings strings;
                if (currentGLStrings(strings))
                    renderer = strings.renderer;
                // The renderer name was stored just before this, so the caller can get a name even
                // when the memory size stays unknown.
                found = readVideoFromGL(bytes);
            }
            // The earlier context is put back before the probing one is deleted. If there was
            // none, the null pair leaves the thread without a current context.
            SDL_GL_MakeCurrent(previousWindow, previous);
            SDL_GL_DeleteContext(context);
        }
        SDL_DestroyWindow(window);
    }
    if (started)
        SdlSubsystems::stop(SDL_INIT_VIDEO);
    return found;
}

bool readBattery()
{
    for (const std::string& supply : subfolders("/sys/class/power_supply", "")) {
        if (trimmed(readText(supply + "/type")) != "Battery")
            continue;
        // Batteries of devices (mice, headsets) say "Device"; the system's say
        // "System" or nothing.
        if (trimmed(readText(supply + "/scope")) == "Device")
            continue;
        return true;
    }
    return false;
}

// Device and inode together name a file whatever path leads to it, so a hard link to an open log
// still matches. Inode numbers repeat between file systems, which is why the device is compared
// too.
struct Identity
{
    dev_t device;
    ino_t inode;
    bool operator<(const Identity& other) const
    {
        return device != other.device ? device < other.device : inode < other.inode;
    }
};

// The set is a snapshot: a file opened after this returns is not in it. Sockets, pipes and folders
// are left out, since the walks look up files only.
std::set<Identity> openIdentities()
{
    std::set<Identity> ids;
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr)
        return ids;
    // The listing of /proc/self/fd includes the descriptor that reads it, which is skipped below
    // along with "." and "..", which are not numbers.
    const int own = ::dirfd(dir);
    while (dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != 0 || fd == own)
            continue;
        struct stat st {};
        if (::fstat(static_cast<int>(fd), &st) == 0 && S_ISREG(st.st_mode))
            ids.insert(Identity{st.st_dev, st.st_ino});
    }
    ::closedir(dir);
    return ids;
}

// Every name in the folder, "." and ".." included, in the order the system
// lists them; false when the folder cannot be opened.
bool namesIn(const std::string& folder, std::vector<std::string>& names)
{
    // The names are gathered in full and the folder is closed before the caller acts. Entries can
    // then be deleted or moved without disturbing a running readdir, and recursion holds no
    // descriptor per level.
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return false;
    while (dirent* entry = ::readdir(dir))
        names.emplace_back(entry->d_name);
    ::closedir(dir);
    return true;
}

// True when everything under the folder (and the folder itself) went.
bool removeKeeping(const std::string& folder, const std::set<Identity>& keep)
{
    bool allGone = true;
    std::vector<std::string> names;
    if (!namesIn(folder, names))
        return false;

    for (const std::string& name : names) {
        // Skips "." and "..", and every name that begins with a dot.
        if (!name.empty() && name[0] == '.') {
            // A dot-name stays and so keeps its folder. "." and ".." must not count, or no folder
            // could be removed.
            if (name != "." && name != "..")
                allGone = false;
            continue;
        }
        const std::string path = folder + "/" + name;
        struct stat st {};
        // lstat looks at the link itself, so a link to a folder is not walked: it falls through to
        // unlink and its target stays untouched.
        if (::lstat(path.c_str(), &st) != 0) {
            allGone = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            // One kept entry does not end the walk: the flag is cleared and the remaining siblings
            // are still tried.
            if (!removeKeeping(path, keep))
                allGone = false;
        } else if (S_ISREG(st.st_mode) && keep.count(Identity{st.st_dev, st.st_ino}) != 0) {
            allGone = false;
        } else if (::unlink(path.c_str()) != 0) {
            allGone = false;
        }
    }
    // Each level removes its own folder after its contents, and only when nothing was kept or
    // failed below it.
    if (allGone && ::rmdir(folder.c_str()) != 0)
        allGone = false;
    return allGone;
}
// True when the folder holds something that must stay: a dot-name or a
// file this process holds open, at any depth.
bool holdsKept(const std::string& folder, const std::set<Identity>& keep)
{
    std::vector<std::string> names;
    if (!namesIn(folder, names))
        return true; // cannot look inside: leave it where it is
    for (const std::string& name : names) {
        if (name == "." || name == "..")
            continue;
        if (name[0] == '.')
            return true;
        const std::string path = folder + "/" + name;
        struct stat st {};
        // An entry that cannot be examined counts as kept, so in doubt the folder is not moved as
        // a whole.
        if (::lstat(path.c_str(), &st) != 0)
            return true;
        if (S_ISDIR(st.st_mode) ? holdsKept(path, keep) : keep.count(Identity{st.st_dev, st.st_ino}) != 0)
            return true;
    }
    return false;
}

bool moveKeeping(const std::string& folder, const std::string& target, const std::set<Identity>& keep,
                 const std::string& skipPrefix)
{
    // The list is complete before any target folder is made, so a backup folder created inside
    // this one during the walk is not walked itself.
    std::vector<std::string> names;
    if (!namesIn(folder, names))
        return false;
    std::sort(names.begin(), names.end());

    bool moved = false;
    for (const std::string& name : names) {
        if (name.empty() || name[0] == '.')
            continue;
        if (!skipPrefix.empty() && name.compare(0, skipPrefix.size(), skipPrefix) == 0)
            continue;
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0)
            continue;
        if (S_ISREG(st.st_mode) && keep.count(Identity{st.st_dev, st.st_ino}) != 0)
            continue;
        // A folder with nothing to keep is renamed whole further down. Otherwise it stays and its
        // contents are sorted out: with run.log open, logs/old.log goes to target/logs/old.log
        // while logs/run.log remains.
        if (S_ISDIR(st.st_mode) && holdsKept(path, keep)) {
            // The recursive call stands left of || so that it runs even when something has moved
            // already. The empty prefix limits skipPrefix to the top level.
            moved = moveKeeping(path, target + "/" + name, keep, std::string()) || moved;
            continue;
        }
        // Reached only when an entry is about to move, so a walk that finds nothing to move leaves
        // no empty backup folder.
        if (!createDirectories(target))
            continue;
        // rename works within one file system. Across two it fails, and the entry stays where it
        // was.
        if (::rename(path.c_str(), (target + "/" + name).c_str()) == 0)
            moved = true;
    }
    return moved;
}
} // namespace

bool readVideoMemoryFromDrm(const std::string& drmRoot, int64_t& bytes)
{
    bool found = false;
    for (const std::string& card : subfolders(drmRoot, "card")) {
        // card0-HDMI-A-1 and the like are connectors, not devices.
        if (card.find('-', card.rfind('/')) != std::string::npos)
            continue;
        const std::string device = card + "/device";
        unsigned long long vram = 0;
        int64_t size = 0;
        // The bound is checked before narrowing to int64_t. A file that is missing, malformed or
        // zero sends the card on to its PCI window instead.
        if (parseUnsigned(readText(device + "/mem_info_vram_total"), vram) && vram > 0 &&
            vram <= static_cast<unsigned long long>(INT64_MAX))
            size = static_cast<int64_t>(vram);
        else if (!largestMemoryWindow(device, size))
            continue;
        // The first card sets the value and later ones can only raise it, so whatever the caller
        // had in bytes plays no part.
        bytes = found ? std::max(bytes, size) : size;
        found = true;
    }
    return found;
}

bool parseCpuInfoMHz(const std::string& cpuinfo, uint32_t& mhz)
{
    std::istringstream lines(cpuinfo);
    std::string line;
    double best = 0.0;
    while (std::getline(lines, line)) {
        size_t colon = line.find(':');
        // The key is padded with tabs before the colon, hence the trim. A line "cpu MHz\t\t:
        // 3599.998" gives 3600 in the end.
        if (colon == std::string::npos || trimmed(line.substr(0, colon)) != "cpu MHz")
            continue;
        std::string value = trimmed(line.substr(colon + 1));
        char* end = nullptr;
        errno = 0;
        double parsed = std::strtod(value.c_str(), &end);
        // The whole value must be a number, and the upper bound keeps the rounded result inside
        // uint32_t. Lines that fail are passed over and the others still count.
        if (errno == 0 && end != value.c_str() && *end == 0 && std::isfinite(parsed) && parsed > best &&
            parsed < 4294967295.0)
            best = parsed;
    }
    // Covers both no usable line, where best is still 0, and a value that would round to 0 MHz.
    if (best < 0.5)
        return false;
    mhz = static_cast<uint32_t>(std::lround(best));
    return true;
}

bool parseMemTotal(const std::string& meminfo, int64_t& bytes)
{
    std::istringstream lines(meminfo);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, 9, "MemTotal:") != 0)
            continue;
        std::string rest = trimmed(line.substr(9));
        size_t unit = rest.find(' ');
        std::string number = unit == std::string::npos ? rest : rest.substr(0, unit);
        std::string suffix = unit == std::string::npos ? std::string() : trimmed(rest.substr(unit));
        unsigned long long kb = 0;
        // The first MemTotal line decides: if it is malformed, the search does not go on. The
        // upper bound keeps the multiplication by 1024 from overflowing; 16316412 kB gives
        // 16708005888 bytes.
        if (!parseUnsigned(number, kb) || (suffix != "kB" && !suffix.empty()) || kb == 0 ||
            kb > static_cast<unsigned long long>(INT64_MAX / 1024))
            return false;
        bytes = static_cast<int64_t>(kb) * 1024;
        return true;
    }
    return false;
}

HardwareSnapshot readHardware(bool probeGL)
{
    {
        // The inner block releases the lock before the slow part, so file reads and the GL probe
        // do not hold up other threads.
        std::lock_guard<std::mutex> lock(s_overrideLock);
        if (s_override)
            return *s_override;
    }
    HardwareSnapshot snapshot;
    snapshot.cpuKnown = readCpu(snapshot.cpuMHz);
    snapshot.memoryKnown = parseMemTotal(readText("/proc/meminfo"), snapshot.memoryBytes);
    // The || stops at the first success, so GL is not asked when the kernel has an answer.
    snapshot.videoKnown =
        readVideoMemoryFromDrm("/sys/class/drm", snapshot.videoBytes) || readVideoFromGL(snapshot.videoBytes);
    if (!snapshot.videoKnown && probeGL && renderBackend() == RenderBackend::GL)
        snapshot.videoKnown = probeVideoWithGL(snapshot.videoBytes, snapshot.renderer);
    snapshot.hasSystemBattery = readBattery();
    return snapshot;
}

void setHardwareOverride(std::optional<HardwareSnapshot> snapshot)
{
    std::lock_guard<std::mutex> lock(s_overrideLock);
    s_override = std::move(snapshot);
}

bool currentGLStrings(GLStrings& out)
{
    if (SDL_GL_GetCurrentContext() == nullptr)
        return false;
    auto text = [](GLenum name) {
        // glGetString may return null, and building a std::string from null is undefined, so null
        // becomes an empty string.
        const GLubyte* value = glGetString(name);
        return value != nullptr ? std::string(reinterpret_cast<const char*>(value)) : std::string();
    };
    out.vendor = text(GL_VENDOR);
    out.renderer = text(GL_RENDERER);
    out.version = text(GL_VERSION);
    return true;
}

bool isGLLibraryAvailable()
{
    // While the driver preloads, its answer comes without waiting for the driver.
    if (preloadedGLLibrary() == true)
        return true;
    // Only whether the library loads is of interest, so the handle is closed at once. The second
    // name is tried when the first fails.
    for (const char* name : {"libGL.so.1", "libOpenGL.so.0"}) {
        if (void* library = ::dlopen(name, RTLD_LAZY | RTLD_LOCAL)) {
            ::dlclose(library);
            return true;
        }
    }
    return false;
}

std::string executablePath()
{
    {
        std::lock_guard<std::mutex> lock(s_overrideLock);
        if (s_exeOverride)
            return *s_exeOverride;
    }
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return std::string();
        // readlink cuts a long name without an error and adds no terminating zero. A length equal
        // to the buffer may therefore be a cut name, and only a shorter one is accepted; the next
        // try uses 8192 bytes.
        if (static_cast<size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(length));
        buffer.resize(buffer.size() * 2); // the name was cut: try a larger buffer
    }
}

void setExecutablePathOverride(std::optional<std::string> path)
{
    std::lock_guard<std::mutex> lock(s_overrideLock);
    s_exeOverride = std::move(path);
}

bool canonicalPath(const std::string& path, std::string& out)
{
    if (path.empty())
        return false;
    // With a null buffer realpath allocates the result with malloc, so it is released with free.
    // On failure out keeps its old value.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return false;
    out = resolved;
    std::free(resolved);
    return true;
}

void removeTreeKeepingOpenFiles(const std::string& folder)
{
    std::string path = folder;
    // A trailing slash would make lstat follow a link to a folder, and the test below would not
    // see the link. The root path "/" keeps its slash.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty())
        return;
    struct stat st {};
    // A link in place of the folder is neither followed nor removed: where
    // it points is the user's own choice, and not ours to empty.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    removeKeeping(path, openIdentities());
}

bool moveTreeKeepingOpenFiles(const std::string& folder, const std::string& backup, const std::string& skipPrefix)
{
    return moveKeeping(folder, backup, openIdentities(), skipPrefix);
}

bool isOpenInThisProcess(const std::string& path)
{
    struct stat st {};
    // A link to an open file gives false, because the link itself is examined and is not a regular
    // file.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return openIdentities().count(Identity{st.st_dev, st.st_ino}) != 0;
}
} // namespace Platform
