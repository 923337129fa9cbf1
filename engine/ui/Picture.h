#pragma once

#include "base/Export.h"
#include "core/Rect.h"
#include "ui/Animation.h"
#include "ui/Control.h"
#include "ui/SheetAnimation.h"

#include <cstdint>
#include <vector>

namespace UI
{
// Where setAnimation starts the new animation.
enum eAnimationOrigin
{
    AO_START = 0,       // position 0
    AO_CURRENT = 1,     // the current position (wrapped when looped)
    AO_END = 2,         // the new animation's length
    AO_PERCENTAGE = 3,  // value percent of the new length
    AO_POSITION = 4,    // value seconds
};

// The control that draws: one textured quad centred on its origin, as large
// as the current sheet cell, the texture rectangle or the whole texture of
// layer 0. Each of the two layers shows a whole texture, a rectangle of it or
// one cell of a sprite sheet chosen by a timed frame sequence; the owner
// advances the animations with rollAnimation.
class TK_API cPicture : public cControl
{
public:
    using AnimationEndCallback = void (*)(void* data);

    explicit cPicture(cComponent* parent);
    cPicture(const cPicture&) = delete;
    ~cPicture() override;

    eClassID getClassID() const override { return CLASS_PICTURE; }
    bool isClassID(eClassID id) const override
    {
        return id == CLASS_COMPONENT || id == CLASS_CONTROL || id == CLASS_PICTURE;
    }
    void loadUIni(iUIni* ini, const WString& section) override;
    cControl* clone(cComponent* parent) override;
    void draw() override;
    void setScale(float scale) override;
    void setScale(const Vector2& scale) override;
    void setAngle(float angle) override;
    void invalidateParentTransform() override;
    void updateParams() override;

    virtual const iGraphics::sSprite& getSprite();
    virtual void setSprite(const iGraphics::sSprite& sprite);
    virtual const Vector2& getVertexOffset(unsigned long corner) const;
    virtual void setVertexOffset(unsigned long corner, const Vector2& offset);
    virtual const Vector2& getSpriteOffset() const { return m_sprite.translation; }
    virtual void setSpriteOffset(const Vector2& offset) { m_sprite.translation = offset; }
    virtual const Vector2& getSpriteSize();
    // In texels; a right or bottom of 0 means the whole texture.
    virtual const Rect& getTextureRect(unsigned long layer) const;
    virtual void setTextureRect(const Rect& rect, unsigned long layer);

    virtual void setAnimation(const sAnimation& animation, eAnimationOrigin origin, float value, unsigned long layer);
    virtual void rollAnimation(float seconds, unsigned long layer);
    virtual float getAnimLength(unsigned long layer);
    virtual void setAnimLength(float length, unsigned long layer);
    virtual float getAnimPosition(unsigned long layer) const;
    virtual void setAnimPosition(float position, unsigned long layer);
    virtual bool getAnimLooped(unsigned long layer) const;
    virtual void setAnimLooped(bool looped, unsigned long layer);
    virtual const Vector2& getAnimFrameSize(unsigned long layer);
    virtual void setAnimFrameSize(const Vector2& size, unsigned long layer);
    // Cells of the sheet: columns x rows.
    virtual unsigned long getAnimFrameCount(unsigned long layer) const;
    // The frame number shown now.
    virtual unsigned long getAnimFrame(unsigned long layer) const;
    virtual unsigned long getAnimSequenceLength(unsigned long layer) const;
    // The 1-based entry of the sequence shown now.
    virtual unsigned long getAnimSequenceFrame(unsigned long layer) const;
    // Entries 1 to count + 1 (the very end); others raise
    // "error_control_bad_anim_frame".
    virtual void setAnimSequenceFrame(unsigned long entry, unsigned long layer);
    // Called, inside updateParams, each time a layer that does not loop is
    // found past an end. It may hide or discard the picture, never delete it.
    virtual void setOnAnimationEnd(AnimationEndCallback callback, void* data, unsigned long layer);

    // Filtering follows the combined transform: on exactly when it is not
    // pixel-exact (scaled or rotated; mirroring keeps it off).
    void setAutoFiltering(bool on);
    bool isAutoFiltering() const { return m_auto_filtering; }

    const cPicture& operator=(const cPicture& source);

protected:
    void changeTexture(unsigned long layer) override;

    void makeTransform();
    void updateTextureCoords(unsigned long layer);
    void updateSpriteCoords();
    void updateAnimationParams(unsigned long layer);
    void updateColor();

private:
    // Per layer: frames, length, position, looped, frame size, columns and
    // rows, end callback and its data.
    using sLayer = sSheetAnimation;

    void updateAutoFiltering();
    void copyFrom(const cPicture& source);
    void logFrameTooLarge(unsigned long layer);
    void markAnimation(unsigned long layer);

    iGraphics::sSprite m_sprite;
    Vector2 m_sprite_size{0.0f, 0.0f};
    Rect m_texture_rects[iGraphics::TEXTURE_COUNT];
    sLayer m_layers[iGraphics::TEXTURE_COUNT];
    bool m_auto_filtering = false;
};
} // namespace UI
