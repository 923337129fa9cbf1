#pragma once

#include "base/Export.h"
#include "core/Rect.h"
#include "core/Vector2.h"
#include "scene/Entity.h"
#include "render/Graphics.h"
#include "ui/Animation.h"
#include "ui/Picture.h"
#include "ui/SheetAnimation.h"

#include <cstdint>
#include <vector>

namespace G3D
{
// A flat textured quad in a 3D scene, centred on the entity's origin and as
// large (in scene units) as layer 0's cell, texture rectangle or texture is
// in pixels. Each of the two layers shows a whole texture, a rectangle of it
// or one cell of a sprite sheet chosen by a timed frame sequence; time moves
// only through rollAnimation, setAnimPosition and setAnimation.
class TK_API cSprite : public cEntity
{
public:
    using AnimationEndCallback = void (*)(void* user);

    explicit cSprite(cComponent* parent);
    cSprite(const cSprite&) = default;
    cSprite& operator=(const cSprite&) = default;

    eClassID getClassID() const override { return CLASS_SPRITE; }
    bool isClassID(eClassID id) const override
    {
        return id == CLASS_COMPONENT || id == CLASS_ENTITY || id == CLASS_SPRITE;
    }
    // The entity part, then per layer "texture_rect", "anim_length",
    // "anim_looped", "anim_frame_size", "anim_sequence" / "anim_frame_count"
    // (with the digit 2 after "texture" or "anim" for layer 1).
    void loadUIni(iUIni* ini, const WString& section) override;

    // Refreshes the out-of-date layers and corners, then draws as an entity.
    void updateAndDraw(const Matrix4& parent) override;

protected:
    // Stores the texture and shows it whole until the layer says otherwise.
    void setTexture(iTexture* texture, unsigned long index) override;
    // Queues the quad with the entity's look.
    void draw() override;

public:
    virtual const iGraphics::sSprite& getSprite() const { return m_sprite; }
    virtual const Vector2& getVertexOffset(unsigned long corner) const;
    virtual void setVertexOffset(unsigned long corner, const Vector2& offset);
    virtual const Vector2& getSpriteOffset() const { return m_sprite.translation; }
    virtual void setSpriteOffset(const Vector2& offset) { m_sprite.translation = offset; }
    // In texture pixels; a right or bottom of 0 means the whole texture.
    virtual const Rect& getTextureRect(unsigned long index) const;
    virtual void setTextureRect(const Rect& rect, unsigned long index);
    // Origin 0 start, 1 current position, 2 end, 3 value percent of the
    // length, 4 value seconds; 5 or more raises "error_control_bad_anim_origin".
    virtual void setAnimation(const UI::sAnimation& animation, UI::eAnimationOrigin origin, float value,
                              unsigned long index);
    virtual void rollAnimation(float seconds, unsigned long index);
    virtual float getAnimLength(unsigned long index) const;
    virtual void setAnimLength(float length, unsigned long index);
    virtual float getAnimPosition(unsigned long index) const;
    virtual void setAnimPosition(float position, unsigned long index);
    virtual bool getAnimLooped(unsigned long index) const;
    // Stores only: the change shows at the next refresh another change causes.
    virtual void setAnimLooped(bool looped, unsigned long index);
    virtual const Vector2& getAnimFrameSize(unsigned long index) const;
    virtual void setAnimFrameSize(const Vector2& size, unsigned long index);
    // Columns x rows of the sheet.
    virtual unsigned long getAnimFrameCount(unsigned long index) const;
    // The cell shown now.
    virtual unsigned long getAnimFrame(unsigned long index) const;
    virtual unsigned long getAnimSequenceLength(unsigned long index) const;
    // The 1-based sequence entry shown now.
    virtual unsigned long getAnimSequenceFrame(unsigned long index) const;
    // Entries 1 to count + 1 (the very end); others raise
    // "error_control_bad_anim_frame" with the position already moved.
    virtual void setAnimSequenceFrame(unsigned long entry, unsigned long index);
    // Called at each refresh that finds a layer that does not loop past an end.
    virtual void setOnAnimationEnd(AnimationEndCallback callback, void* user, unsigned long index);

    // The quad's size (layer 0's cell, rectangle or texture), as of the last refresh.
    const Vector2& getSize() const { return m_size; }

private:
    // Per layer: sequence, length, position, looped, frame size, columns and
    // rows, end callback and its user pointer.
    using sLayer = UI::sSheetAnimation;

    void updateAnimationParams(unsigned long index);
    void updateTextureCoords(unsigned long index);
    void updateSpriteCoords();
    void markLayer(unsigned long index);

    iGraphics::sSprite m_sprite;
    Vector2 m_size{0.0f, 0.0f};
    Rect m_texture_rects[iGraphics::TEXTURE_COUNT];
    sLayer m_layers[iGraphics::TEXTURE_COUNT];
};
} // namespace G3D
