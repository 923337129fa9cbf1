#include "render/Shader.h"
#include "render/SpriteBatch.h"
#include "render/Texture.h"

// Engine-internal access to the device objects behind texture and shader
// resources. Every iTexture and iShader of the engine is a cTexture or a
// cShader made by the resource manager.
namespace RenderAccess
{
iRDTexture* deviceTexture(iTexture* texture)
{
    return texture != nullptr ? static_cast<cTexture*>(texture)->getDeviceTexture() : nullptr;
}

Vector2 uvScale(iTexture* texture)
{
    return texture != nullptr ? texture->getUVScale() : Vector2(1.0f, 1.0f);
}

uint32_t shaderHandle(iShader* shader)
{
    return shader != nullptr ? static_cast<cShader*>(shader)->getHandle() : 0;
}
} // namespace RenderAccess
