/*
 * Opens the GL libraries on a background thread and keeps their handles until the finish call
 * closes them. The thread reports through a future as soon as the first library is settled, then
 * goes on to the driver. One mutex guards the thread object, the handles and the future, and is
 * never held while waiting for the thread.
 */
#include "platform/DriverPreload.h"

#include "platform/RenderDevice.h"

#include <dlfcn.h>

#include <cstdlib>

#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Platform
{
namespace
{
std::mutex s_lock;
std::thread s_thread;
std::vector<void*> s_handles;
std::shared_future<bool> s_glLibrary;  // valid while a preload runs

// The folder of Mesa's drivers: the first one the user points the loader at,
// else "dri" beside the GLX library.
std::string driverFolder(void* glx)
{
    // The variable may list several folders: "/a:/b" gives "/a".
    if (const char* paths = std::getenv("LIBGL_DRIVERS_PATH"); paths != nullptr && *paths != 0) {
        const std::string all(paths);
        return all.substr(0, all.find(':'));
    }
    if (glx == nullptr)
        return {};
    Dl_info info{};
    // The symbol serves only to learn the library's path: "/usr/lib/libGLX_mesa.so.0" gives
    // "/usr/lib/dri".
    void* symbol = ::dlsym(glx, "__glx_Main");
    if (symbol == nullptr || ::dladdr(symbol, &info) == 0 || info.dli_fname == nullptr)
        return {};
    const std::string file(info.dli_fname);
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash) + "/dri";
}

void preload(std::promise<bool> glLibrary)
{
    std::vector<void*> handles;
    void* gl = ::dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL);
    // Answered before the slower loads below, so a waiting caller is released early.
    glLibrary.set_value(gl != nullptr);
    if (gl != nullptr)
        handles.push_back(gl);
    if (void* handle = ::dlopen("libGLX_mesa.so.0", RTLD_LAZY | RTLD_LOCAL))
        handles.push_back(handle);
    // Mesa's drivers are one library under many names: the software one
    // brings in the same file a hardware one would.
    const std::string folder = driverFolder(handles.empty() ? nullptr : handles.back());
    if (!folder.empty())
        if (void* handle = ::dlopen((folder + "/swrast_dri.so").c_str(), RTLD_LAZY | RTLD_LOCAL))
            handles.push_back(handle);
    std::lock_guard<std::mutex> lock(s_lock);
    s_handles.insert(s_handles.end(), handles.begin(), handles.end());
}
} // namespace

void startDriverPreload()
{
    if (renderBackend() != RenderBackend::GL)
        return;
    std::lock_guard<std::mutex> lock(s_lock);
    // The thread stays joinable after its work is done, so a second start does nothing until the
    // finish call.
    if (s_thread.joinable())
        return;
    std::promise<bool> glLibrary;
    s_glLibrary = glLibrary.get_future().share();
    s_thread = std::thread(&preload, std::move(glLibrary));
}

std::optional<bool> preloadedGLLibrary()
{
    std::shared_future<bool> answer;
    {
        std::lock_guard<std::mutex> lock(s_lock);
        answer = s_glLibrary;
    }
    if (!answer.valid())
        return std::nullopt;
    // Waits outside the lock, on a copy that stays valid even if the finish call resets the shared
    // one.
    return answer.get();
}

void finishDriverPreload()
{
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(s_lock);
        // Moved out so that the join runs without the lock, which the thread itself takes at its
        // end; joining under it could deadlock.
        thread = std::move(s_thread);
        s_glLibrary = std::shared_future<bool>();
    }
    if (thread.joinable())
        thread.join();
    std::lock_guard<std::mutex> lock(s_lock);
    for (void* handle : s_handles)
        ::dlclose(handle);
    s_handles.clear();
}
} // namespace Platform
