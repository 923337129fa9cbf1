#include "scene/Sprite3D.h"

#include "core/Convert.h"
#include "core/Exception.h"
#include "core/Point2.h"
#include "core/UIni.h"
#include "render/Texture.h"

#include <cmath>

namespace G3D
{
namespace
{
const Vector2& zeroVector()
{
    static const Vector2 zero(0.0f, 0.0f);
    return zero;
}

const Rect& zeroRect()
{
    static const Rect zero;
    return zero;
}

bool validLayer(unsigned long index)
{
    return index < iGraphics::TEXTURE_COUNT;
}

} // namespace

cSprite::cSprite(cComponent* parent) : cEntity(parent) {}

// --- configuration ------------------------------------------------------------------------

void cSprite::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cEntity::loadUIni(ini, section);

    for (unsigned long index = 0; index < iGraphics::TEXTURE_COUNT; ++index) {
        const WString suffix = index == 0 ? WString() : WString(u"2");
        sLayer& l = m_layers[index];
        Utils::fromWString(m_texture_rects[index], ini->get(section, u"texture" + suffix + u"_rect"));
        const WString anim = u"anim" + suffix;
        Utils::fromWString(l.length, ini->get(section, anim + u"_length"));
        Utils::fromWString(l.looped, ini->get(section, anim + u"_looped"));
        Utils::fromWString(l.frameSize, ini->get(section, anim + u"_frame_size"));
        const WString sequence = ini->get(section, anim + u"_sequence");
        if (!sequence.empty()) {
            UI::cAnimSequenceParser(sequence).parse(l.frames);
        } else {
            unsigned long count = 1;
            Utils::fromWString(count, ini->get(section, anim + u"_frame_count"));
            if (count > 1) {
                if (count > UI::cAnimSequenceParser::MAX_FRAMES)
                    count = UI::cAnimSequenceParser::MAX_FRAMES;
                l.frames.clear();
                for (unsigned long frame = 1; frame <= count; ++frame)
                    l.frames.push_back(static_cast<uint32_t>(frame));
            }
        }
        updateAnimationParams(index);
    }
}

// --- refresh and draw -----------------------------------------------------------------------

void cSprite::updateAndDraw(const Matrix4& parent)
{
    for (unsigned long index = 0; index < iGraphics::TEXTURE_COUNT; ++index)
        if (m_texture_coords_dirty[index])
            updateTextureCoords(index);
    if (m_sprite_coords_dirty)
        updateSpriteCoords();
    cEntity::updateAndDraw(parent);
}

void cSprite::draw()
{
    iGraphics* graphics = iGraphics::getInstance();
    if (graphics == nullptr)
        return;
    iGraphics::sEntityDrawParams params;
    fillDrawParams(params);
    graphics->drawSprite3D(&m_sprite, params);
}

void cSprite::setTexture(iTexture* texture, unsigned long index)
{
    if (!validLayer(index))
        return;
    cEntity::setTexture(texture, index);
    iGraphics::sUVRect& uv = m_sprite.uvRects[index];
    uv.u0 = 0.0f, uv.v0 = 1.0f, uv.u1 = 1.0f, uv.v1 = 0.0f;
    updateAnimationParams(index);
}

void cSprite::markLayer(unsigned long index)
{
    invalidateTextureCoords(index);
    invalidateSpriteCoords();
}

void cSprite::updateAnimationParams(unsigned long index)
{
    // A frame larger than its texture (or no usable size) counts as one
    // cell, so the cell arithmetic never divides by zero.
    m_layers[index].countCells(getTexture(index), 1);
    markLayer(index);
}

void cSprite::updateTextureCoords(unsigned long index)
{
    iTexture* texture = getTexture(index);
    if (texture == nullptr) {
        m_texture_coords_dirty[index] = false;
        return;
    }
    const float width = static_cast<float>(texture->getSize().x);
    const float height = static_cast<float>(texture->getSize().y);
    sLayer& l = m_layers[index];
    // Left u, bottom v, right u, top v: corner 0 is the bottom-left one.
    iGraphics::sUVRect& uv = m_sprite.uvRects[index];

    if (!l.frames.empty()) {
        l.settlePosition();
        uint32_t column = 0;
        uint32_t row = 0;
        l.cellOf(static_cast<uint32_t>(getAnimFrame(index)), column, row);
        const float u = l.frameSize.x / width;
        const float v = l.frameSize.y / height;
        uv.u0 = static_cast<float>(column) * u;
        uv.v0 = static_cast<float>(row + 1u) * v;
        uv.u1 = static_cast<float>(column + 1u) * u;
        uv.v1 = static_cast<float>(row) * v;
        if (index == 0)
            m_size = l.frameSize;
    } else {
        const Rect& rect = m_texture_rects[index];
        if (rect.rightBottom.x != 0.0f && rect.rightBottom.y != 0.0f) {
            uv.u0 = rect.leftTop.x / width;
            uv.v0 = rect.rightBottom.y / height;
            uv.u1 = rect.rightBottom.x / width;
            uv.v1 = rect.leftTop.y / height;
            if (index == 0)
                m_size = Vector2(rect.rightBottom.x - rect.leftTop.x, rect.rightBottom.y - rect.leftTop.y);
        } else {
            uv.u0 = 0.0f, uv.v0 = 1.0f, uv.u1 = 1.0f, uv.v1 = 0.0f;
            if (index == 0)
                m_size = Vector2(width, height);
        }
    }
    m_texture_coords_dirty[index] = false;
}

void cSprite::updateSpriteCoords()
{
    const float w = m_size.x * 0.5f;
    const float h = m_size.y * 0.5f;
    const float xs[4] = {-w, w, -w, w};
    const float ys[4] = {-h, -h, h, h};
    for (int corner = 0; corner < 4; ++corner) {
        m_sprite.corners[corner].x = xs[corner];
        m_sprite.corners[corner].y = ys[corner];
    }
    m_sprite_coords_dirty = false;
}

// --- sprite record -------------------------------------------------------------------------------

const Vector2& cSprite::getVertexOffset(unsigned long corner) const
{
    return corner < 4 ? m_sprite.cornerOffsets[corner] : zeroVector();
}

void cSprite::setVertexOffset(unsigned long corner, const Vector2& offset)
{
    if (corner < 4)
        m_sprite.cornerOffsets[corner] = offset;
}

const Rect& cSprite::getTextureRect(unsigned long index) const
{
    return validLayer(index) ? m_texture_rects[index] : zeroRect();
}

void cSprite::setTextureRect(const Rect& rect, unsigned long index)
{
    if (!validLayer(index))
        return;
    m_texture_rects[index] = rect;
    markLayer(index);
}

// --- animation -----------------------------------------------------------------------------------

void cSprite::setAnimation(const UI::sAnimation& animation, UI::eAnimationOrigin origin, float value,
                           unsigned long index)
{
    if (static_cast<unsigned>(origin) >= 5u)
        Debug::raise(u"error_control_bad_anim_origin");
    if (!validLayer(index))
        return;
    sLayer& l = m_layers[index];
    float start = 0.0f;
    switch (origin) {
    case UI::AO_START:
        start = 0.0f;
        break;
    case UI::AO_CURRENT:
        start = l.position;
        if (l.looped) {
            if (start > l.length)
                start = sLayer::wrapForward(start, l.length);
            if (start < 0.0f)
                start = sLayer::wrapBackward(start, l.length);
        }
        break;
    case UI::AO_END:
        start = animation.length;
        break;
    case UI::AO_PERCENTAGE:
        start = value / 100.0f * animation.length;
        break;
    default:
        start = value;
        break;
    }

    setTextureName(animation.picture, index);
    l.take(animation);
    // The sheet's cells follow the new frame size, also when the texture
    // stayed the same.
    updateAnimationParams(index);

    unsigned long entry = 1;
    if (l.length > 0.0f && !l.frames.empty()) {
        const double n = std::trunc(static_cast<double>(start) / l.length * static_cast<double>(l.frames.size())) + 1.0;
        // A start before the beginning maps to entry 0, past the end beyond
        // count + 1: both are reported as a bad frame.
        if (!(n >= 1.0))
            entry = 0;
        else if (n > static_cast<double>(l.frames.size()) + 1.0)
            entry = l.frames.size() + 2;
        else
            entry = static_cast<unsigned long>(n);
    }
    setAnimSequenceFrame(entry, index);
}

void cSprite::rollAnimation(float seconds, unsigned long index)
{
    if (!validLayer(index))
        return;
    m_layers[index].position += seconds;
    markLayer(index);
}

float cSprite::getAnimLength(unsigned long index) const
{
    return validLayer(index) ? m_layers[index].length : 0.0f;
}

void cSprite::setAnimLength(float length, unsigned long index)
{
    if (!validLayer(index))
        return;
    m_layers[index].length = length;
    markLayer(index);
}

float cSprite::getAnimPosition(unsigned long index) const
{
    return validLayer(index) ? m_layers[index].position : 0.0f;
}

void cSprite::setAnimPosition(float position, unsigned long index)
{
    if (!validLayer(index))
        return;
    m_layers[index].position = position;
    markLayer(index);
}

bool cSprite::getAnimLooped(unsigned long index) const
{
    return validLayer(index) ? m_layers[index].looped : false;
}

void cSprite::setAnimLooped(bool looped, unsigned long index)
{
    if (validLayer(index))
        m_layers[index].looped = looped;
}

const Vector2& cSprite::getAnimFrameSize(unsigned long index) const
{
    return validLayer(index) ? m_layers[index].frameSize : zeroVector();
}

void cSprite::setAnimFrameSize(const Vector2& size, unsigned long index)
{
    if (!validLayer(index))
        return;
    m_layers[index].frameSize = size;
    updateAnimationParams(index);
}

unsigned long cSprite::getAnimFrameCount(unsigned long index) const
{
    return validLayer(index) ? m_layers[index].cellCount() : 0;
}

unsigned long cSprite::getAnimFrame(unsigned long index) const
{
    return validLayer(index) ? m_layers[index].currentFrame() : 1;
}

unsigned long cSprite::getAnimSequenceLength(unsigned long index) const
{
    return validLayer(index) ? m_layers[index].frames.size() : 0;
}

unsigned long cSprite::getAnimSequenceFrame(unsigned long index) const
{
    return validLayer(index) ? m_layers[index].sequenceEntry() : 1;
}

void cSprite::setAnimSequenceFrame(unsigned long entry, unsigned long index)
{
    if (!validLayer(index))
        return;
    // entry - 1 is unsigned: entry 0 lands far beyond the end.
    if (m_layers[index].moveToEntry(static_cast<double>(entry - 1ul)))
        markLayer(index);
}

void cSprite::setOnAnimationEnd(AnimationEndCallback callback, void* user, unsigned long index)
{
    if (!validLayer(index))
        return;
    m_layers[index].endCallback = callback;
    m_layers[index].endData = user;
}
} // namespace G3D
