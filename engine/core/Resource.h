#pragma once

#include "base/Export.h"
#include "core/WString.h"

// Type ids of the resources the resource manager loads. The numbers are
// stable: they are what getType answers and what the extension table maps to.
enum eResourceType
{
    RESOURCE_TEXTURE = 0,
    RESOURCE_MODEL = 1,
    RESOURCE_XML = 2,
    RESOURCE_INI = 3,
    RESOURCE_FONT = 4,
    RESOURCE_SHADER = 5,
    RESOURCE_CURVE = 6,
};

// Base of every resource object. Resource classes put it first among their
// bases and their typed interface (iXML, iFont, iTexture...) second; the
// resource manager owns the object and deletes it through this base.
class TK_API iResource
{
public:
    virtual ~iResource() = default;

    // The resource type id (eResourceType).
    virtual int getType() const = 0;
    // The resource's path, normalised.
    virtual const WString& getName() const = 0;
    // The group id given when the resource was created.
    virtual int getGroup() const = 0;
    // Release device objects before a device reset.
    virtual void onDeviceLost() = 0;
    // Recreate device objects after a reset.
    virtual void onDeviceReset() = 0;
    // Read the resource again from its path.
    virtual void reload() = 0;
};
