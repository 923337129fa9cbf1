/*
 * Hands out configuration files through the resource manager singleton and reads typed values from
 * them. One lookup raises errors for a file the caller depends on, the other answers null, and
 * readKey accepts that null, so an optional file needs no check before its keys are read.
 */
#include "shell/ConfigCheck.h"

#include "core/Convert.h"
#include "core/Exception.h"
#include "core/UIni.h"
#include "core/Vector2.h"
#include "resources/ResourceManager.h"

#include <type_traits>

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

iUIni* findConfig(const WString& path)
{
    iResourceManager* resources = iResourceManager::getInstance();
    auto* manager = dynamic_cast<cResourceManager*>(resources);
    // The order matters: a failed cast leaves null, and the type is asked only of a resource that
    // is loaded, so getUIni is reached only for a loaded INI resource.
    if (manager == nullptr || !manager->isLoaded(path) || manager->getResource(path)->getType() != RESOURCE_INI)
        return nullptr;
    return resources->getUIni(path);
}

bool isLoaded(const WString& path)
{
    auto* manager = dynamic_cast<cResourceManager*>(iResourceManager::getInstance());
    return manager != nullptr && !path.empty() && manager->isLoaded(path);
}

template <class T>
void readKey(iUIni* ini, const WString& section, const char16_t* key, T& value)
{
    if (ini == nullptr)
        return;
    const WString text = ini->get(section, key);
    // The caller puts its default into the value first; an empty text leaves it there.
    if (text.empty())
        return;
    if constexpr (std::is_same_v<T, WString>)
        value = text;
    else
        Utils::fromWString(value, text);
}
// The template body is in this source file, so other files can link only the types instantiated
// here.
template void readKey<float>(iUIni*, const WString&, const char16_t*, float&);
template void readKey<int>(iUIni*, const WString&, const char16_t*, int&);
template void readKey<unsigned>(iUIni*, const WString&, const char16_t*, unsigned&);
template void readKey<Vector2>(iUIni*, const WString&, const char16_t*, Vector2&);
template void readKey<WString>(iUIni*, const WString&, const char16_t*, WString&);
} // namespace Shell
