#pragma once

// A private temporary folder for benchmarks that run the real file manager:
// the user and common folders lie inside it, and "prog/Data" holds the
// configuration that names the application folder. The caller removes it.

#include "core/UIni.h"
#include "core/WString.h"
#include "platform/Debugger.h"
#include "platform/Files.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace Bench
{
inline std::string makeFolders(const WString& appFolder)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/tk-bench-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr)
        std::exit(1);
    const std::string root = name.data();
    setenv("XDG_DATA_HOME", (root + "/share").c_str(), 1);
    setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    Platform::setThrowMode(true);
    const std::string config = root + "/prog/Data/Config";
    Platform::createDirectories(config);
    const std::vector<uint8_t> ini = cUIni::encodeText(u"[Game]\r\napp_folder=\"" + appFolder + u"\"\r\n");
    if (!Platform::writeFileAtomic(config + "/config.ini", ini.data(), ini.size())) {
        std::fprintf(stderr, "cannot write %s/config.ini\n", config.c_str());
        std::exit(1);
    }
    return root;
}
} // namespace Bench
