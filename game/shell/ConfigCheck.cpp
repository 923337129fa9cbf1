#include "shell/ConfigCheck.h"

#include "core/Exception.h"
#include "resources/ResourceManager.h"
#include "resources/UIni.h"

namespace Shell
{
iUIni* requireConfig(const WString& path, std::initializer_list<const char16_t*> sections)
{
    iResourceManager* resources = iResourceManager::getInstance();
    if (resources == nullptr)
        Debug::raise(u"error_resource_not_loaded", {{u"#name#", path}});
    iUIni* ini = resources->getUIni(path);
    for (const char16_t* section : sections)
        if (!ini->hasSection(section))
            Debug::raise(u"error_config_damaged", {{u"#name#", path}, {u"#section#", section}});
    return ini;
}
} // namespace Shell
