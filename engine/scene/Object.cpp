/*
 * Gives an entity a model to draw by keeping its own instance of a shared model resource.
 * setModelName swaps the instance, the animation calls act on whichever instance is current, and
 * draw submits it with the look and combined transform gathered by the base class. An animation
 * therefore has to be set after the model it belongs to.
 */
#include "scene/Object.h"

#include "core/Convert.h"
#include "core/Exception.h"
#include "core/UIni.h"
#include "render/Graphics.h"
#include "render/Model.h"
#include "render/ModelInstance.h"
#include "resources/ResourceManager.h"

namespace G3D
{
cObject::cObject(cComponent* parent) : cEntity(parent) {}

cObject::~cObject()
{
    delete m_instance;
    m_instance = nullptr;
}

void cObject::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cEntity::loadUIni(ini, section);

    const WString model = ini->get(section, u"model");
    if (!model.empty())
        setModelName(model);
    const WString animation = ini->get(section, u"model_animation_name");
    float length = 0.0f;
    float position = 0.0f;
    Utils::fromWString(length, ini->get(section, u"model_animation_length"));
    Utils::fromWString(position, ini->get(section, u"model_animation_position"));
    // Both a name and a positive length are needed; a missing length stays 0 and leaves the
    // current animation alone.
    if (!animation.empty() && length > 0.0f)
        setModelAnimation(animation, length, position);
}

void cObject::draw()
{
    iGraphics* graphics = iGraphics::getInstance();
    if (graphics == nullptr)
        return;
    iGraphics::sEntityDrawParams params;
    fillDrawParams(params);
    graphics->drawModel(m_instance, params);
}

void cObject::setModelName(const WString& name)
{
    if (m_model_name == name)
        return;
    iModel* model = nullptr;
    iModelInstance* instance = nullptr;
    if (!name.empty()) {
        iResourceManager* resources = iResourceManager::getInstance();
        if (resources == nullptr)
            Debug::raise(u"error_resource_not_loaded", {{u"#name#", name}});
        model = resources->getModel(name);
        // The new instance exists before the old one is deleted, so an exception up to here
        // changes nothing. With an empty name both pointers stay null, which clears the model
        // below.
        instance = model->createInstance();
    }
    delete m_instance;
    m_instance = instance;
    m_model = model;
    m_model_name = name;
}

void cObject::setModelAnimation(const WString& name, float length, float position)
{
    if (m_instance != nullptr)
        m_instance->setAnimation(name, length, position);
}

void cObject::rollModelAnimation(float seconds)
{
    if (m_instance != nullptr)
        m_instance->rollAnimation(seconds);
}
} // namespace G3D
