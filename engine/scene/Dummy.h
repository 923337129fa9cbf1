#pragma once

#include "base/Export.h"
#include "scene/Entity.h"

namespace G3D
{
// An invisible grouping node: draws nothing, but hands its combined
// transform to its children.
class TK_API cDummy : public cEntity
{
public:
    explicit cDummy(cComponent* parent) : cEntity(parent) {}

    eClassID getClassID() const override { return CLASS_DUMMY; }
    bool isClassID(eClassID id) const override
    {
        return id == CLASS_COMPONENT || id == CLASS_ENTITY || id == CLASS_DUMMY;
    }

protected:
    void draw() override {}
};
} // namespace G3D
