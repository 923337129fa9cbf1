/*
 * Sets the device's alpha reference from the value's low byte: 256 becomes 0.
 */
#include "render/RenderStates.h"

#include "platform/RenderDevice.h"

namespace RenderStates
{
void setAlphaReference(iRenderDevice* device, uint32_t value)
{
    if (device != nullptr)
        device->setRenderState(RS_ALPHAREF, value & 0xFFu);
}
} // namespace RenderStates
