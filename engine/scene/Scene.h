#pragma once

#include "core/Color.h"
#include "base/Export.h"
#include "render/Camera.h"
#include "render/Graphics.h"
#include "ui/Component.h"

#include <cstdint>

namespace G3D
{
// A 3D scene: a component whose entity children are drawn with its camera,
// its ambient colour, its lighting switch and its eight lights. A shown scene
// is registered with the scene manager, which the frame step asks to visit
// the scenes by priority (lowest first).
class TK_API cScene : public cComponent
{
public:
    explicit cScene(cComponent* parent);
    cScene(const cScene&) = default;
    cScene& operator=(const cScene&) = default;
    // A shown scene is hidden first, so it leaves the scene list.
    ~cScene() override;

    eClassID getClassID() const override { return CLASS_SCENE; }
    bool isClassID(eClassID id) const override { return id == CLASS_COMPONENT || id == CLASS_SCENE; }
    // The component part, then "priority", "use_lighting", "ambient_light".
    // The camera is not loaded from here: the owner loads it when it wants.
    void loadUIni(iUIni* ini, const WString& section) override;

    unsigned long getPriority() const { return m_priority; }
    void setPriority(unsigned long priority);
    cCamera& getCamera() { return m_camera; }
    bool isUseLighting() const { return m_use_lighting; }
    void setUseLighting(bool use) { m_use_lighting = use; }
    const Color& getAmbientLight() const { return m_ambient_light; }
    void setAmbientLight(const Color& color) { m_ambient_light = color; }
    // index 0-7; a larger index gives the last light.
    iGraphics::sLight& getLight(unsigned long index);

    // Draws every visible entity child with the camera's view as the parent
    // transform, so the entities' combined transforms are in view space.
    void drawObjects();

protected:
    void onShow() override;
    void onHide() override;

private:
    uint32_t m_priority = 0;
    cCamera m_camera;
    bool m_use_lighting = false;
    Color m_ambient_light{1.0f, 1.0f, 1.0f, 1.0f};
    iGraphics::sLight m_lights[iGraphics::LIGHT_COUNT];
};
} // namespace G3D
