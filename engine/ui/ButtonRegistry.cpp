// The registry of button types: which creator builds the button a
// configuration section describes, by its "button_type" or by the keys it
// carries.

#include "core/Exception.h"
#include "core/LogManager.h"
#include "core/UIni.h"
#include "resources/ResourceManager.h"
#include "ui/Button.h"
#include "ui/CloudButton.h"
#include "ui/ExpButton.h"

#include <algorithm>
#include <list>

namespace UI
{
// Create turns a configuration section into a loaded button in two passes: it first follows
// "button_type" through the chain of included sections, and only when that yields nothing does it
// match the section's keys against the key set of each type. Both maps are filled with the
// built-in types on the first Create or RegisterCreator. They hold the same type names at all
// times, so a name found in either one has a creator. Both passes walk includes through
// includedIni, each with its own depth counter.
std::map<WString, iButton::Creator> iButton::ms_creators;
std::map<WString, std::set<WString>> iButton::ms_descriptors;

namespace
{
const WString TYPE_BUTTON = u"BUTTON";
const WString TYPE_CLOUD_BUTTON = u"CLOUD_BUTTON";
const WString TYPE_EXP_BUTTON = u"EXP_BUTTON";
const WString NO_TYPE;

// Included sections nested deeper than this are taken for a cycle.
const int MAX_INCLUDE_DEPTH = 16;

// Counts one include level for the length of a scope. The destructor takes the level back on every
// way out, an exception included, so a failed lookup does not leave the counter raised for the
// next one.
struct sIncludeDepth
{
    explicit sIncludeDepth(int& depth) : m_depth(depth) { ++m_depth; }
    ~sIncludeDepth() { --m_depth; }
    int& m_depth;
};

int g_type_tag_depth = 0;
int g_descriptor_depth = 0;

// The section named by "ini" and "tag", or null when the section includes
// nothing.
iUIni* includedIni(iUIni* ini, const WString& section, WString& tag, int depth)
{
    const WString file = ini->get(section, u"ini");
    tag = ini->get(section, u"tag");
    if (file.empty() || tag.empty())
        return nullptr;
    // The depth is tested before the caller's guard raises it: the first include is checked with
    // 0, the sixteenth with 15, and a seventeenth is refused with 16.
    if (depth >= MAX_INCLUDE_DEPTH)
        Debug::raiseText(u"Configuration includes nested too deep (a cycle?) at section '" + tag + u"' of '" + file + u"'");
    iResourceManager* resources = iResourceManager::getInstance();
    if (resources == nullptr)
        Debug::raise(u"error_resource_not_loaded", {{u"#name#", file}});
    return resources->getUIni(file);
}
} // namespace

bool iButton::isBuiltInType(const WString& type)
{
    return type == TYPE_BUTTON || type == TYPE_CLOUD_BUTTON || type == TYPE_EXP_BUTTON;
}

// The key sets differ in size, 4 for the plain button, 5 for the cloud button and 6 for the exp
// button, and analyseDescriptors relies on this to prefer the more specific type.
void iButton::BaseInit()
{
    const std::set<WString> textures = {u"texture_normal", u"texture_pressed", u"texture_hover", u"texture_disabled"};

    ms_creators[TYPE_BUTTON] = &cButton::createButton;
    ms_descriptors[TYPE_BUTTON] = textures;

    ms_creators[TYPE_CLOUD_BUTTON] = &cCloudButton::createButton;
    std::set<WString> cloud = textures;
    cloud.insert(u"rect_center");
    ms_descriptors[TYPE_CLOUD_BUTTON] = cloud;

    ms_creators[TYPE_EXP_BUTTON] = &cExpButton::createButton;
    std::set<WString> exp = textures;
    exp.insert(u"left_offset");
    exp.insert(u"right_offset");
    ms_descriptors[TYPE_EXP_BUTTON] = exp;
}

iButton* iButton::Create(iUIni* ini, const WString& section, cComponent* parent)
{
    if (ms_creators.empty())
        BaseInit();
    if (ini == nullptr)
        Debug::raiseText(u"iButton: can't define button type in ini \"\" with tag \"" + section + u"\"");

    WString type = analyseBtnTypeTag(ini, section);
    if (type.empty())
        type = analyseDescriptors(ini, section);
    if (type.empty())
        Debug::raiseText(u"iButton: can't define button type in ini \"" + ini->getName() + u"\" with tag \"" + section +
                         u"\"");

    // The lookup cannot insert an empty entry: both passes return only names that are registered,
    // and an empty type was refused above.
    iButton* button = ms_creators[type](parent);
    button->loadUIni(ini, section);
    return button;
}

void iButton::RegisterCreator(const WString& type, Creator creator)
{
    // The built-in types must go in first. A custom entry in an empty map would make the emptiness
    // test in Create pass over BaseInit for good.
    if (ms_creators.empty())
        BaseInit();
    if (ms_creators.count(type) != 0)
        Debug::raiseText(u"iButton: registered button creator type Registration!");
    // Create would call it for every section of the type.
    if (creator == nullptr)
        Debug::raiseText(u"iButton: null button creator Registration!");
    ms_creators[type] = creator;
    // Creates an empty key set, which RegisterDescriptor needs to find. Until keys are added, the
    // type can be chosen only through "button_type".
    ms_descriptors[type];
}

void iButton::RegisterDescriptor(const WString& type, const WString& key)
{
    if (isBuiltInType(type))
        Debug::raiseText(u"iButton: Descriptor Registration for default button type!");
    auto it = ms_descriptors.find(type);
    if (it == ms_descriptors.end())
        Debug::raiseText(u"iButton: Descriptor Registration for undefined button type!");
    it->second.insert(key);
}

void iButton::RemoveCreator(const WString& type)
{
    if (isBuiltInType(type))
        Debug::raiseText(u"iButton: Remove default button creator type!");
    if (ms_creators.count(type) == 0)
        Debug::raiseText(u"iButton: Remove undefined button creator type!");
    ms_creators.erase(type);
    ms_descriptors.erase(type);
}

const WString& iButton::analyseBtnTypeTag(iUIni* ini, const WString& section)
{
    const WString type = ini->get(section, u"button_type");
    if (!type.empty()) {
        auto it = ms_creators.find(type);
        if (it != ms_creators.end())
            return it->first;
        // Not fatal: the keys of the section may still tell the type.
        if (iLogManager* logs = iLogManager::getInstance())
            if (iLog* log = logs->getLog(u"game"))
                log->write(LOG_WARNING, u"iButton: unknown button_type \"" + type + u"\" in ini \"" + ini->getName() +
                                            u"\" with tag \"" + section + u"\"");
    }
    // A section's own valid type wins over an included one; with an unknown or absent type, the
    // search goes on in the include.
    WString tag;
    iUIni* included = includedIni(ini, section, tag, g_type_tag_depth);
    if (included == nullptr)
        return NO_TYPE;
    sIncludeDepth depth(g_type_tag_depth);
    return analyseBtnTypeTag(included, tag);
}

const WString& iButton::analyseDescriptors(iUIni* ini, const WString& section)
{
    size_t most = 0;
    for (const auto& entry : ms_descriptors)
        most = std::max(most, entry.second.size());
    // Larger key sets are tried first because the smaller ones can be subsets of them. A section
    // with the four texture keys and "rect_center" fails the exp button at 6 and matches the cloud
    // button at 5, before the plain button at 4 could claim it. Types of equal size are tried in
    // name order, and empty sets are never reached, as they would match any section.
    for (size_t k = most; k >= 1; --k) {
        for (const auto& entry : ms_descriptors) {
            if (entry.second.size() != k)
                continue;
            // A copy, since parseDescriptors erases the keys it finds; what is left over is what
            // the section lacks.
            std::set<WString> keys = entry.second;
            parseDescriptors(ini, section, keys);
            if (keys.empty())
                return entry.first;
        }
    }
    return NO_TYPE;
}

void iButton::parseDescriptors(iUIni* ini, const WString& section, std::set<WString>& keys)
{
    std::list<WString> present;
    ini->getKeys(section, present);
    for (const WString& key : present)
        keys.erase(key);
    // Keys may be spread over the section and its includes. The walk stops as soon as none is
    // missing, so further includes are not loaded.
    if (keys.empty())
        return;
    WString tag;
    iUIni* included = includedIni(ini, section, tag, g_descriptor_depth);
    if (included == nullptr)
        return;
    sIncludeDepth depth(g_descriptor_depth);
    parseDescriptors(included, tag, keys);
}
} // namespace UI
