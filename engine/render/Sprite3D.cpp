/*
 * Keeps a textured quad with animated texture layers and hands it to the graphics interface.
 * Setters change a layer's state and mostly just mark the coordinates stale; updateAndDraw then
 * works out texture coordinates and corners before the entity is drawn. An animation position
 * between 0 and the length picks an entry of the layer's sequence, and that entry is the number of
 * a cell on the texture, counted from 1. Wrapping a looped position and reporting the end of an
 * unlooped one also wait for the refresh.
 */
#include "render/Sprite3D.h"

#include "core/Convert.h"
#include "core/Exception.h"
#include "core/Point2.h"
#include "render/Texture.h"
#include "resources/UIni.h"

#include <cmath>

namespace G3D
{
namespace
{
const Vector2& zeroVector()
{
    // The getters return references, so an invalid index needs an object that outlives the call.
    static const Vector2 zero(0.0f, 0.0f);
    return zero;
}

const Rect& zeroRect()
{
    static const Rect zero;
    return zero;
}

// Whole cells of size along extent, at least one: a frame larger than its
// texture (or no usable size) counts as one cell, so the cell arithmetic
// never divides by zero.
uint32_t cellCount(float extent, float size)
{
    // A texture 100 wide with frames 30 wide holds 3 whole cells; the rest is ignored.
    const float cells = extent / size;
    // The negated test also catches a quotient that is not a number.
    if (!(cells >= 1.0f))
        return 1;
    // Converting a float beyond the range of uint32_t is undefined, so the result stops at the
    // largest value.
    if (cells >= 4294967295.0f)
        return UINT32_MAX;
    return static_cast<uint32_t>(cells);
}

bool validLayer(unsigned long index)
{
    return index < iGraphics::TEXTURE_COUNT;
}

// The position of a looped layer brought into 0..length. A layer without a
// length has nowhere to wrap to and stays at 0.
float wrapForward(float position, float length)
{
    // Position 5 with length 2 gives 5 - 2 * 2 = 1.
    return length > 0.0f ? position - length * std::trunc(position / length) : 0.0f;
}

float wrapBackward(float position, float length)
{
    // For negative positions: -0.5 with length 2 gives -0.5 - 2 * (0 - 1) = 1.5. An exact multiple
    // such as -2 lands on the length, the end of the last frame, not on 0.
    return length > 0.0f ? position - length * (std::trunc(position / length) - 1.0f) : 0.0f;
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
        // The first layer reads keys such as anim_length, a further one anim2_length.
        const WString suffix = index == 0 ? WString() : WString(u"2");
        sLayer& l = m_layers[index];
        Utils::fromWString(m_texture_rects[index], ini->get(section, u"texture" + suffix + u"_rect"));
        const WString anim = u"anim" + suffix;
        Utils::fromWString(l.length, ini->get(section, anim + u"_length"));
        Utils::fromWString(l.looped, ini->get(section, anim + u"_looped"));
        Utils::fromWString(l.frameSize, ini->get(section, anim + u"_frame_size"));
        const WString sequence = ini->get(section, anim + u"_sequence");
        // A written sequence wins over a frame count. A count of 4 stands for the sequence 1, 2,
        // 3, 4, while a count of 1 or 0 leaves the sequence as it was.
        if (!sequence.empty()) {
            UI::cAnimSequenceParser(sequence).parse(l.sequence);
        } else {
            unsigned long count = 1;
            Utils::fromWString(count, ini->get(section, anim + u"_frame_count"));
            if (count > 1) {
                // The cap keeps a huge number in the configuration from filling memory.
                if (count > UI::cAnimSequenceParser::MAX_FRAMES)
                    count = UI::cAnimSequenceParser::MAX_FRAMES;
                l.sequence.clear();
                for (unsigned long frame = 1; frame <= count; ++frame)
                    l.sequence.push_back(static_cast<uint32_t>(frame));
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
    // This has to follow the layers, because refreshing layer 0 can change m_size, from which the
    // corners are made.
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
    // The whole texture, with v running from 1 at the bottom to 0 at the top.
    iGraphics::sUVRect& uv = m_sprite.uvRects[index];
    uv.u0 = 0.0f, uv.v0 = 1.0f, uv.u1 = 1.0f, uv.v1 = 0.0f;
    // The cell counts depend on the texture's size as well as on the frame size.
    updateAnimationParams(index);
}

void cSprite::markLayer(unsigned long index)
{
    invalidateTextureCoords(index);
    // A layer's frame or rectangle can change the size of the quad, so the corners go stale with
    // the texture coordinates.
    invalidateSpriteCoords();
}

void cSprite::updateAnimationParams(unsigned long index)
{
    sLayer& l = m_layers[index];
    iTexture* texture = getTexture(index);
    if (l.frameSize.x != 0.0f && l.frameSize.y != 0.0f && texture != nullptr) {
        l.columns = cellCount(static_cast<float>(texture->getSize().x), l.frameSize.x);
        l.rows = cellCount(static_cast<float>(texture->getSize().y), l.frameSize.y);
    } else {
        l.columns = 1;
        l.rows = 1;
    }
    markLayer(index);
}

void cSprite::updateTextureCoords(unsigned long index)
{
    iTexture* texture = getTexture(index);
    // With no texture there is no size to divide by, so the old coordinates and quad size stay.
    // The position is not wrapped either and no end is reported; setting a texture marks the layer
    // again.
    if (texture == nullptr) {
        m_texture_coords_dirty[index] = false;
        return;
    }
    const float width = static_cast<float>(texture->getSize().x);
    const float height = static_cast<float>(texture->getSize().y);
    sLayer& l = m_layers[index];
    // Left u, bottom v, right u, top v: corner 0 is the bottom-left one.
    iGraphics::sUVRect& uv = m_sprite.uvRects[index];

    if (!l.sequence.empty()) {
        // A position exactly at the length is left alone and shows the last entry.
        if (l.position > l.length) {
            if (l.looped) {
                l.position = wrapForward(l.position, l.length);
            } else {
                // Clamping keeps a later refresh from reporting the end again, unless the position
                // is moved past it once more. The callback runs before the cell is chosen, so a
                // position it sets already counts in this refresh.
                l.position = l.length;
                if (l.endCallback != nullptr)
                    l.endCallback(l.endUser);
            }
        }
        if (l.position < 0.0f) {
            if (l.looped) {
                l.position = wrapBackward(l.position, l.length);
            } else {
                // Played backwards, the animation ends at its beginning and reports that through
                // the same callback.
                l.position = 0.0f;
                if (l.endCallback != nullptr)
                    l.endCallback(l.endUser);
            }
        }
        const uint32_t cell = static_cast<uint32_t>(getAnimFrame(index));
        // Cells run left to right, then down. In a 256 by 128 texture with 64 by 64 frames there
        // are 4 columns, so cell 6 is column 1, row 1: u runs from 0.25 to 0.5 and v from 1 at the
        // bottom to 0.5 at the top.
        const uint32_t column = (cell - 1u) % l.columns;
        const uint32_t row = (cell - 1u) / l.columns;
        const float u = l.frameSize.x / width;
        const float v = l.frameSize.y / height;
        uv.u0 = static_cast<float>(column) * u;
        uv.v0 = static_cast<float>(row + 1u) * v;
        uv.u1 = static_cast<float>(column + 1u) * u;
        uv.v1 = static_cast<float>(row) * v;
        // Layer 0 alone decides the size of the quad; other layers are stretched over it.
        if (index == 0)
            m_size = l.frameSize;
    } else {
        const Rect& rect = m_texture_rects[index];
        // A rectangle whose right or bottom edge is 0 counts as unset, and the whole texture is
        // used. One from (10, 20) to (50, 80) makes the quad 40 by 60.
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
    // The quad is centred on the origin: a size of 40 by 60 puts the corners at x = -20 and 20, y
    // = -30 and 30. Their order is bottom left, bottom right, top left, top right, as the texture
    // coordinates expect.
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
    // Offsets are stored beside the corners, so a refresh does not overwrite them and nothing
    // needs marking.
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
    // Checked before the layer index, so a bad origin raises even for a layer that does not exist.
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
        // This uses the old animation's length and looping, so it must come before the layer is
        // overwritten below. The position may not have been through a refresh yet and is wrapped
        // here if the old animation looped.
        start = l.position;
        if (l.looped) {
            if (start > l.length)
                start = wrapForward(start, l.length);
            if (start < 0.0f)
                start = wrapBackward(start, l.length);
        }
        break;
    case UI::AO_END:
        start = animation.length;
        break;
    case UI::AO_PERCENTAGE:
        // 25 percent of a length of 2 starts at 0.5.
        start = value / 100.0f * animation.length;
        break;
    default:
        start = value;
        break;
    }

    setTextureName(animation.picture, index);
    l.sequence = animation.frames;
    l.looped = animation.looped;
    l.length = animation.length;
    // A frame width of 0 means the animation names no frame size, and the layer keeps its own.
    if (animation.frameSize.x != 0.0f)
        l.frameSize = animation.frameSize;
    // The sheet's cells follow the new frame size, also when the texture
    // stayed the same.
    updateAnimationParams(index);

    unsigned long entry = 1;
    if (l.length > 0.0f && !l.sequence.empty()) {
        // The start snaps to the beginning of its entry. With length 2 and 8 entries, a start of
        // 0.6 gives trunc(2.4) + 1 = 3, and entry 3 begins at 0.5. A start at the very end gives
        // entry 9, one past the last, which stands for the position at the full length.
        const double n = std::trunc(static_cast<double>(start) / l.length * static_cast<double>(l.sequence.size())) + 1.0;
        // A start before the beginning maps to entry 0, past the end beyond
        // count + 1: both are reported as a bad frame.
        if (!(n >= 1.0))
            entry = 0;
        else if (n > static_cast<double>(l.sequence.size()) + 1.0)
            entry = l.sequence.size() + 2;
        else
            entry = static_cast<unsigned long>(n);
    }
    // Sets the position from the entry; with an empty sequence the old position stays.
    setAnimSequenceFrame(entry, index);
}

void cSprite::rollAnimation(float seconds, unsigned long index)
{
    if (!validLayer(index))
        return;
    // The position may leave 0..length here, and getAnimPosition returns it so until a refresh
    // brings it back.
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
    // Looping alone moves no coordinates, so nothing is marked; the flag is read when a position
    // outside the length is handled.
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
    // Counts the cells on the texture, not the entries of the sequence.
    return validLayer(index) ? static_cast<unsigned long>(m_layers[index].columns) * m_layers[index].rows : 0;
}

unsigned long cSprite::getAnimFrame(unsigned long index) const
{
    if (!validLayer(index))
        return 1;
    const sLayer& l = m_layers[index];
    if (l.length == 0.0f || l.sequence.empty())
        return 1;
    if (l.position == 0.0f || l.sequence.size() == 1)
        return l.sequence.front();
    // The entry is between 1 and the sequence's size, so the index stays within it.
    return l.sequence[getAnimSequenceFrame(index) - 1];
}

unsigned long cSprite::getAnimSequenceLength(unsigned long index) const
{
    return validLayer(index) ? m_layers[index].sequence.size() : 0;
}

unsigned long cSprite::getAnimSequenceFrame(unsigned long index) const
{
    if (!validLayer(index))
        return 1;
    const sLayer& l = m_layers[index];
    if (l.position == 0.0f || l.length == 0.0f || l.sequence.size() < 2)
        return 1;
    const double count = static_cast<double>(l.sequence.size());
    // Position 0.5 of length 1 with 4 entries gives trunc(2) + 1 = 3.
    const double entry = std::trunc(static_cast<double>(l.position) / l.length * count) + 1.0;
    // Read before a refresh has wrapped it, the position may lie outside the
    // length (or be no number at all).
    if (!(entry > 1.0))
        return 1;
    // A position at the full length gives count + 1 and is held at the last entry.
    if (entry >= count)
        return l.sequence.size();
    return static_cast<unsigned long>(entry);
}

void cSprite::setAnimSequenceFrame(unsigned long entry, unsigned long index)
{
    if (!validLayer(index))
        return;
    sLayer& l = m_layers[index];
    if (l.sequence.empty())
        return;
    // entry - 1 is unsigned: entry 0 lands far beyond the end.
    l.position = static_cast<float>(static_cast<double>(l.length) * static_cast<double>(entry - 1ul) /
                                    static_cast<double>(l.sequence.size()));
    // Entry count + 1 is still accepted: entry 5 of 4 over a length of 2 gives 2 * 4 / 4 = 2, the
    // length itself.
    if (l.position < 0.0f || l.position > l.length)
        Debug::raise(u"error_control_bad_anim_frame");
    markLayer(index);
}

void cSprite::setOnAnimationEnd(AnimationEndCallback callback, void* user, unsigned long index)
{
    if (!validLayer(index))
        return;
    // A null callback turns the report off; the user pointer is handed back to the callback as
    // given.
    m_layers[index].endCallback = callback;
    m_layers[index].endUser = user;
}
} // namespace G3D
