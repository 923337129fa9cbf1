#include "core/StaticInitializer.h"
#include "render/Model.h"
#include "render/Shader.h"

namespace
{
// Textures, shaders and models load by extension as soon as the library is
// loaded, like every other resource type; creating one needs the renderer,
// which exists by the time anything asks for them.
void registerRenderResourceTypes()
{
    Render::registerTextureAndShaderTypes();
    Render::registerModelType();
}

const Utils::StaticInitializer s_render_resource_types(&registerRenderResourceTypes);
} // namespace
