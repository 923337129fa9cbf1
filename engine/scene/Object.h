#pragma once

#include "base/Export.h"
#include "core/WString.h"
#include "scene/Entity.h"

class iModel;
class iModelInstance;

namespace G3D
{
// An entity that draws an instance of a model. The model is a resource of
// the resource manager; the instance belongs to the object.
class TK_API cObject : public cEntity
{
public:
    explicit cObject(cComponent* parent);
    // Copies would share (and delete twice) the owned instance.
    cObject(const cObject&) = delete;
    cObject& operator=(const cObject&) = delete;
    ~cObject() override;

    eClassID getClassID() const override { return CLASS_OBJECT; }
    bool isClassID(eClassID id) const override
    {
        return id == CLASS_COMPONENT || id == CLASS_ENTITY || id == CLASS_OBJECT;
    }
    // The entity part, then "model", "model_animation_name",
    // "model_animation_length" and "model_animation_position".
    void loadUIni(iUIni* ini, const WString& section) override;

protected:
    // Queues the model instance with the entity's look.
    void draw() override;

public:
    virtual iModel* getModel() const { return m_model; }
    virtual iModelInstance* getModelInstance() const { return m_instance; }
    virtual const WString& getModelName() const { return m_model_name; }
    // An equal name does nothing (the instance and its animation survive);
    // another name replaces the instance; an empty one removes it. The model
    // is fetched before anything changes, so a name the resource manager
    // does not hold leaves the object as it was.
    virtual void setModelName(const WString& name);
    // Forwarded to the instance; nothing without one.
    virtual void setModelAnimation(const WString& name, float length, float position);
    virtual void rollModelAnimation(float seconds);

private:
    WString m_model_name;
    iModel* m_model = nullptr;
    iModelInstance* m_instance = nullptr;
};
} // namespace G3D
