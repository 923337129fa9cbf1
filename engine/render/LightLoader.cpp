/*
 * Fills a scene light from one section of a configuration. The type names go into one shared table
 * through the static initializer, and load looks the section's type up there, then converts the
 * other keys one by one straight into the light's fields. Nothing is returned: an unknown type
 * shows only as a warning on the log "game".
 */
#include "render/LightLoader.h"

#include "core/Convert.h"
#include "core/LogManager.h"
#include "core/UIni.h"

namespace G3D
{
// The table before its initializer: both are constructed in this order.
Utils::WTagTable<eLightType> cLightLoader::ms_type_names;
Utils::StaticInitializer cLightLoader::ms_initializer(&cLightLoader::initStatics);

void cLightLoader::initStatics()
{
    ms_type_names.add(LIGHT_POINT, u"point");
    ms_type_names.add(LIGHT_SPOT, u"spot");
    ms_type_names.add(LIGHT_DIRECTIONAL, u"directional");
}

void cLightLoader::load(iGraphics::sLight& light, iUIni* ini, const WString& section)
{
    // Without a configuration the light stays exactly as it was and nothing is logged.
    if (ini == nullptr)
        return;
    Utils::fromWString(light.enabled, ini->get(section, u"enabled"));

    const WString type = ini->get(section, u"type");
    // Has no value until findValue succeeds, so it may be read only in the branch where it did.
    eLightType value;
    if (ms_type_names.findValue(type, value)) {
        light.type = value;
    } else if (iLogManager* logs = iLogManager::getInstance()) {
        // The log manager or the log can be absent; the type then stays without a message.
        if (iLog* log = logs->getLog(u"game"))
            log->write(LOG_WARNING, u"light section '" + section + u"' of '" + ini->getName() +
                                        u"' has no known type ('" + type + u"'); the type stays");
    }

    Utils::fromWString(light.diffuse, ini->get(section, u"diffuse"));
    Utils::fromWString(light.specular, ini->get(section, u"specular"));
    Utils::fromWString(light.ambient, ini->get(section, u"ambient"));
    Utils::fromWString(light.position, ini->get(section, u"position"));
    Utils::fromWString(light.direction, ini->get(section, u"direction"));
    Utils::fromWString(light.range, ini->get(section, u"range"));
    Utils::fromWString(light.falloff, ini->get(section, u"falloff"));
    Utils::fromWString(light.attenuation0, ini->get(section, u"attenuation0"));
    Utils::fromWString(light.attenuation1, ini->get(section, u"attenuation1"));
    Utils::fromWString(light.attenuation2, ini->get(section, u"attenuation2"));
    Utils::fromWString(light.theta, ini->get(section, u"theta"));
    Utils::fromWString(light.phi, ini->get(section, u"phi"));
}
} // namespace G3D
