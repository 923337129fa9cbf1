/*
 * Draws a control as one textured sprite whose layers show a whole texture, a rectangle of it or a
 * frame of an animation sheet. Changes are stored and marked, and draw() reaches updateParams()
 * through getSprite(), which rebuilds the marked parts. Layer 0 alone sets the sprite size, from
 * which the corners and the centering offset follow, so texture coordinates are worked out before
 * corners. Apart from this, changes of scale, angle or parent transform recheck at once whether
 * the texture needs filtering.
 */
#include "ui/Picture.h"

#include "core/Convert.h"
#include "core/Exception.h"
#include "core/LogManager.h"
#include "core/Point2.h"
#include "core/UIni.h"
#include "render/Texture.h"

#include <cmath>
#include <cstdint>

namespace UI
{
namespace
{
// The getters return references, so an invalid corner or layer needs an object that outlives the
// call.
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

// The sprite's grid is n x n quads; beyond this one sprite would overrun the
// renderer's vertex reserve, and 0 has no grid at all.
const unsigned long MAX_SUBDIVISIONS = 64;

// Gives 1 for 0, 8 for 8 and 64 for 100.
unsigned long clampSubdivisions(unsigned long n)
{
    return n < 1 ? 1 : (n > MAX_SUBDIVISIONS ? MAX_SUBDIVISIONS : n);
}

} // namespace

cPicture::cPicture(cComponent* parent) : cControl(parent) {}

cPicture::~cPicture()
{
    hide();
    disable();
    deactivate();
}

// --- configuration ----------------------------------------------------------------

void cPicture::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    loadIncludedSection(ini, section);
    cControl::loadUIni(ini, section);

    Utils::fromWString(m_sprite.subdivisions, ini->get(section, u"multiplier"));
    // The number comes from the ini file, so it is limited before any grid is built from it.
    m_sprite.subdivisions = clampSubdivisions(m_sprite.subdivisions);
    const char16_t* offsetKeys[4] = {u"vertex0_offset", u"vertex1_offset", u"vertex2_offset", u"vertex3_offset"};
    for (int corner = 0; corner < 4; ++corner)
        Utils::fromWString(m_sprite.cornerOffsets[corner], ini->get(section, offsetKeys[corner]));

    for (unsigned long layer = 0; layer < iGraphics::TEXTURE_COUNT; ++layer) {
        // Layer 0 uses the plain keys, such as texture_rect; the other layer inserts a 2, as in
        // texture2_rect.
        const WString suffix = layer == 0 ? WString() : WString(u"2");
        Utils::fromWString(m_texture_rects[layer], ini->get(section, u"texture" + suffix + u"_rect"));
        sLayer& l = m_layers[layer];
        loadAnimationKeys(ini, section, u"anim" + suffix, l.frames, l.length, l.looped, l.frameSize);
    }

    Utils::fromWString(m_auto_filtering, ini->get(section, u"auto_filtering"));
    // Left until last because the check reads both the flag just loaded and the combined
    // transform.
    updateAutoFiltering();
}

cControl* cPicture::clone(cComponent* parent)
{
    auto* copy = new cPicture(parent);
    copy->copyFrom(*this);
    return copy;
}

const cPicture& cPicture::operator=(const cPicture& source)
{
    if (&source != this)
        copyFrom(source);
    return *this;
}

void cPicture::copyFrom(const cPicture& source)
{
    // The base fields go first, since the filtering check at the end depends on the transform.
    cControl::operator=(source);
    m_sprite = source.m_sprite;
    for (unsigned long layer = 0; layer < iGraphics::TEXTURE_COUNT; ++layer) {
        m_texture_rects[layer] = source.m_texture_rects[layer];
        m_layers[layer] = source.m_layers[layer];
    }
    m_auto_filtering = source.m_auto_filtering;
    updateAutoFiltering();
}

// --- transform ------------------------------------------------------------------------

void cPicture::setScale(float scale)
{
    // The new scale must be in place before the check, which reads the combined matrix. Position
    // needs no such step, as the check does not look at translation.
    cControl::setScale(scale);
    updateAutoFiltering();
}

void cPicture::setScale(const Vector2& scale)
{
    cControl::setScale(scale);
    updateAutoFiltering();
}

void cPicture::setAngle(float angle)
{
    cControl::setAngle(angle);
    updateAutoFiltering();
}

void cPicture::invalidateParentTransform()
{
    // A panel calls this on its pinned children when its transform changes, so a picture that is
    // itself unscaled still gains filtering inside a scaled panel.
    cControl::invalidateParentTransform();
    updateAutoFiltering();
}

void cPicture::setAutoFiltering(bool on)
{
    m_auto_filtering = on;
    updateAutoFiltering();
}

void cPicture::updateAutoFiltering()
{
    // With the option off, the render flag stays as it was last set.
    if (!m_auto_filtering)
        return;
    const Matrix3& m = getCombinedTransform();
    const float product = m[0][1] * m[0][0] * m[1][0] * m[1][1];
    const float sx = std::fabs(m[0][0]);
    const float sy = std::fabs(m[1][1]);
    // Filtering is dropped only when texels map one to one. At 45 degrees the product is about
    // 0.25 in size, at 90 degrees it is 0 but sx and sy are 0 too, and at scale 2 sx is 2, so all
    // three filter. The identity passes, as does a mirrored axis, thanks to fabs. The margins
    // absorb rounding in the matrix.
    const bool exact = product >= -0.00001f && product <= 0.00001f && sx >= 0.99999f && sx <= 1.00001f &&
                       sy >= 0.99999f && sy <= 1.00001f;
    setRenderFlag(iGraphics::RF_USE_FILTERING, !exact);
}

// --- update ------------------------------------------------------------------------------

void cPicture::updateParams()
{
    if (m_changed)
        makeTransform();
    // Has to precede the corners and the base update, because it can change m_sprite_size and the
    // centering offset.
    for (unsigned long layer = 0; layer < iGraphics::TEXTURE_COUNT; ++layer)
        if (m_changed_texture_coords[layer])
            updateTextureCoords(layer);
    cControl::updateParams();
    if (m_changed_sprite_coords)
        updateSpriteCoords();
    if (m_changed_color)
        updateColor();
    // Copied on every pass, as no change flag covers the map modes.
    m_sprite.mapModeU = m_map_mode_u;
    m_sprite.mapModeV = m_map_mode_v;
}

void cPicture::makeTransform()
{
    // Rebuilds both layers whatever their flags say, in the same dependency order: size first,
    // then corners, then the transform that uses the centering offset.
    updateTextureCoords(0);
    updateTextureCoords(1);
    updateSpriteCoords();
    updateTransform();
    m_changed = false;
}

// Fills the layer's UV rectangle from the first source that applies: animation frames, then the
// texture rectangle, then the whole texture. Pixel positions are divided by the texture size. Only
// layer 0 writes m_sprite_size; another layer is stretched over the same quad.
void cPicture::updateTextureCoords(unsigned long layer)
{
    if (!isValidLayer(layer))
        return;
    iTexture* texture = getTexture(layer);
    if (texture == nullptr) {
        // Without a texture there is no size to divide by, so the earlier coordinates and sprite
        // size stay.
        m_changed_texture_coords[layer] = false;
        return;
    }
    const float width = static_cast<float>(texture->getSize().x);
    const float height = static_cast<float>(texture->getSize().y);
    sLayer& l = m_layers[layer];
    iGraphics::sUVRect& uv = m_sprite.uvRects[layer];

    auto wholeTexture = [&]() {
        uv.u0 = 0.0f, uv.v0 = 0.0f, uv.u1 = 1.0f, uv.v1 = 1.0f;
        if (layer == 0)
            m_sprite_size = Vector2(width, height);
    };

    if (!l.frames.empty()) {
        // Past the end: wrap when looped, else stop there and report it.
        l.settlePosition();
        if (l.columns == 0 || l.rows == 0) {
            // No cell fits the texture: show it whole.
            logFrameTooLarge(layer);
            wholeTexture();
        } else {
            // Frame numbers outside the sheet (0, or beyond its cells) show
            // the nearest cell rather than texels outside the texture.
            const uint64_t cells = uint64_t(l.columns) * l.rows;
            uint64_t frame = getAnimFrame(layer);
            if (frame < 1)
                frame = 1;
            if (frame > cells)
                frame = cells;
            // The share of the texture one frame covers. A 64x64 frame in a 256x128 texture gives
            // 0.25 and 0.5, so the cell in column 1, row 1 spans u 0.25 to 0.5 and v 0.5 to 1.
            const float fw = l.frameSize.x / width;
            const float fh = l.frameSize.y / height;
            uint32_t cellColumn = 0;
            uint32_t cellRow = 0;
            l.cellOf(static_cast<uint32_t>(frame), cellColumn, cellRow);
            const float column = static_cast<float>(cellColumn);
            const float row = static_cast<float>(cellRow);
            uv.u0 = column * fw;
            uv.v0 = row * fh;
            uv.u1 = column * fw + fw;
            uv.v1 = row * fh + fh;
            if (layer == 0)
                m_sprite_size = l.frameSize;
        }
    } else {
        const Rect& rect = m_texture_rects[layer];
        // A right or bottom edge of 0 means no rectangle was set. In a 128x128 texture, (32, 0) to
        // (96, 64) gives u 0.25 to 0.75, v 0 to 0.5 and a sprite of 64x64.
        if (rect.rightBottom.x != 0.0f && rect.rightBottom.y != 0.0f) {
            uv.u0 = rect.leftTop.x / width;
            uv.v0 = rect.leftTop.y / height;
            uv.u1 = rect.rightBottom.x / width;
            uv.v1 = rect.rightBottom.y / height;
            if (layer == 0)
                m_sprite_size = Vector2(rect.rightBottom.x - rect.leftTop.x, rect.rightBottom.y - rect.leftTop.y);
        } else {
            wholeTexture();
        }
    }
    // The offset follows the size: a 64x32 sprite gets (32, 16).
    setCenteringOffset(m_sprite_size * 0.5f);
    m_changed_texture_coords[layer] = false;
}

void cPicture::updateSpriteCoords()
{
    const float w = m_sprite_size.x * 0.5f;
    const float h = m_sprite_size.y * 0.5f;
    // The corners lie around the origin, row by row: a 64x32 sprite gets (-32, -16), (32, -16),
    // (-32, 16) and (32, 16). The vertex offsets use the same numbering but are kept apart, so
    // this rebuild does not lose them.
    const float xs[4] = {-w, w, -w, w};
    const float ys[4] = {-h, -h, h, h};
    for (int corner = 0; corner < 4; ++corner) {
        m_sprite.corners[corner].x = xs[corner];
        m_sprite.corners[corner].y = ys[corner];
    }
    m_changed_sprite_coords = false;
}

void cPicture::updateColor()
{
    // Uses the combined colour, so the parent's tint is included.
    const uint32_t color = m_combined_color.getDXColor();
    for (auto& corner : m_sprite.corners)
        corner.color = color;
    m_changed_color = false;
}

void cPicture::changeTexture(unsigned long layer)
{
    if (!isValidLayer(layer) || !m_changed_texture[layer])
        return;
    // The base goes first because the cell counts below are taken from the texture's size.
    cControl::changeTexture(layer);
    updateAnimationParams(layer);
}

void cPicture::updateAnimationParams(unsigned long layer)
{
    if (!isValidLayer(layer))
        return;
    sLayer& l = m_layers[layer];
    iTexture* texture = nullptr;
    // A frame size with a zero side describes no sheet, so the texture is not asked for.
    if (l.frameSize.x != 0.0f && l.frameSize.y != 0.0f)
        texture = getTexture(layer);
    // A frame larger than the texture leaves no cell (0 columns or rows).
    l.countCells(texture, 0);
    if (l.columns == 0 || l.rows == 0)
        logFrameTooLarge(layer);
    // New cell counts can alter the coordinates, the sprite size and the centering offset, so all
    // three are rebuilt at the next update.
    m_changed_texture_coords[layer] = true;
    m_changed_sprite_coords = true;
    m_changed_local_transform = true;
}

void cPicture::logFrameTooLarge(unsigned long layer)
{
    iLogManager* logs = iLogManager::getInstance();
    if (logs == nullptr)
        return;
    if (iLog* log = logs->getLog(u"game"))
        log->write(LOG_WARNING, u"animation frame size is greater then texture size for texture '" +
                                    getTextureName(layer) + u"'");
}

// --- draw -----------------------------------------------------------------------------------

void cPicture::draw()
{
    iGraphics* graphics = iGraphics::getInstance();
    if (graphics == nullptr)
        return;
    iGraphics::sSpriteDrawParams params;
    // The tint is in the corner colours.
    params.color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    // getSprite() has to run before the transform is fetched: it brings the picture up to date and
    // may move the centering offset.
    params.sprite = &getSprite();
    params.textures[0] = getTexture(0);
    params.textures[1] = getTexture(1);
    params.transform = &getCombinedTransform();
    params.shader = getShader();
    params.shaderParams = getShaderParams();
    params.stencilValue = getStencilValue();
    params.flags = getRenderFlags();
    params.renderSetupCallback = getRenderSetupCallback();
    params.renderCallback = getRenderCallback();
    graphics->drawSprite(params);
}

// --- sprite -------------------------------------------------------------------------------------

const iGraphics::sSprite& cPicture::getSprite()
{
    updateParams();
    return m_sprite;
}

void cPicture::setSprite(const iGraphics::sSprite& sprite)
{
    m_sprite = sprite;
    // The caller's grid gets the same limit as one from the ini file. The map modes in the given
    // sprite do not last, as updateParams() writes the control's own over them.
    m_sprite.subdivisions = clampSubdivisions(m_sprite.subdivisions);
    changed();
}

const Vector2& cPicture::getVertexOffset(unsigned long corner) const
{
    return corner < 4 ? m_sprite.cornerOffsets[corner] : zeroVector();
}

void cPicture::setVertexOffset(unsigned long corner, const Vector2& offset)
{
    // The offset goes straight into the sprite and nothing is derived from it, so no change flag
    // is needed. Other corner numbers are ignored.
    if (corner < 4)
        m_sprite.cornerOffsets[corner] = offset;
}

const Vector2& cPicture::getSpriteSize()
{
    // Refreshes layer 0 on demand, so the size is right after a change even if nothing has been
    // drawn since.
    if (m_changed_texture_coords[0])
        updateTextureCoords(0);
    return m_sprite_size;
}

const Rect& cPicture::getTextureRect(unsigned long layer) const
{
    return isValidLayer(layer) ? m_texture_rects[layer] : zeroRect();
}

void cPicture::setTextureRect(const Rect& rect, unsigned long layer)
{
    if (!isValidLayer(layer))
        return;
    // Has no visible effect while the layer has animation frames, which take precedence.
    m_texture_rects[layer] = rect;
    changedTextureCoords(layer);
    changedSpriteCoords();
    changedLocalTransform();
}

// --- animation -------------------------------------------------------------------------------------

void cPicture::markAnimation(unsigned long layer)
{
    changedTextureCoords(layer);
    // The corners are marked as well, because the frame size of layer 0 sets the sprite size.
    changedSpriteCoords();
}

// Switches the layer to another animation, starting where origin says. The start is worked out
// before take() replaces the layer's data, because AO_CURRENT needs the old position, length and
// looping. The value argument counts only for AO_PERCENTAGE and AO_POSITION: 25 percent of a
// length of 2 starts at 0.5.
void cPicture::setAnimation(const sAnimation& animation, eAnimationOrigin origin, float value, unsigned long layer)
{
    if (!isValidLayer(layer))
        return;
    sLayer& l = m_layers[layer];
    float start = 0.0f;
    switch (origin) {
    case AO_START:
        start = 0.0f;
        break;
    case AO_CURRENT:
        start = l.position;
        // A looped position may have run past its length since the last update, so it is wrapped
        // by the old length before it is carried over.
        if (l.looped && l.length < start)
            start = sLayer::wrapForward(start, l.length);
        break;
    case AO_END:
        start = animation.length;
        break;
    case AO_PERCENTAGE:
        start = animation.length * value / 100.0f;
        break;
    case AO_POSITION:
        start = value;
        break;
    default:
        Debug::raise(u"error_control_bad_anim_origin");
    }
    setTextureName(animation.picture, layer);
    l.take(animation);
    // Comes after take() so that this start is the position that holds, and marks the layer for a
    // rebuild.
    setAnimPosition(start, layer);
}

void cPicture::rollAnimation(float seconds, unsigned long layer)
{
    if (!isValidLayer(layer))
        return;
    // Only adds the time. Wrapping, stopping and reporting the end wait for settlePosition() in
    // the next coordinate update, so the position can lie past the length until then.
    m_layers[layer].position += seconds;
    markAnimation(layer);
}

float cPicture::getAnimLength(unsigned long layer)
{
    return isValidLayer(layer) ? m_layers[layer].length : 0.0f;
}

void cPicture::setAnimLength(float length, unsigned long layer)
{
    if (!isValidLayer(layer))
        return;
    // The position is not rescaled; if it now lies past the end, the next update settles it.
    m_layers[layer].length = length;
    markAnimation(layer);
}

float cPicture::getAnimPosition(unsigned long layer) const
{
    return isValidLayer(layer) ? m_layers[layer].position : 0.0f;
}

void cPicture::setAnimPosition(float position, unsigned long layer)
{
    if (!isValidLayer(layer))
        return;
    m_layers[layer].position = position;
    markAnimation(layer);
}

bool cPicture::getAnimLooped(unsigned long layer) const
{
    return isValidLayer(layer) ? m_layers[layer].looped : false;
}

void cPicture::setAnimLooped(bool looped, unsigned long layer)
{
    if (isValidLayer(layer))
        m_layers[layer].looped = looped;
}

const Vector2& cPicture::getAnimFrameSize(unsigned long layer)
{
    return isValidLayer(layer) ? m_layers[layer].frameSize : zeroVector();
}

void cPicture::setAnimFrameSize(const Vector2& size, unsigned long layer)
{
    if (!isValidLayer(layer))
        return;
    m_layers[layer].frameSize = size;
    // The cells per row and column depend on the frame size, so they are counted again right away.
    updateAnimationParams(layer);
    markAnimation(layer);
}

unsigned long cPicture::getAnimFrameCount(unsigned long layer) const
{
    return isValidLayer(layer) ? m_layers[layer].cellCount() : 0;
}

unsigned long cPicture::getAnimFrame(unsigned long layer) const
{
    // Frame numbers start at 1, which is also the answer for an invalid layer.
    return isValidLayer(layer) ? m_layers[layer].currentFrame() : 1;
}

unsigned long cPicture::getAnimSequenceLength(unsigned long layer) const
{
    return isValidLayer(layer) ? m_layers[layer].frames.size() : 0;
}

unsigned long cPicture::getAnimSequenceFrame(unsigned long layer) const
{
    return isValidLayer(layer) ? m_layers[layer].sequenceEntry() : 1;
}

void cPicture::setAnimSequenceFrame(unsigned long entry, unsigned long layer)
{
    if (!isValidLayer(layer))
        return;
    // Entries count from 1 while moveToEntry() gets them from 0, so 3 becomes 2.0. Converting
    // before subtracting turns 0 into -1.0 instead of wrapping the unsigned number. If the move is
    // refused, nothing is marked.
    if (!m_layers[layer].moveToEntry(static_cast<double>(entry) - 1.0))
        return;
    changedTextureCoords(layer);
    changedSpriteCoords();
    changedLocalTransform();
}

void cPicture::setOnAnimationEnd(AnimationEndCallback callback, void* data, unsigned long layer)
{
    if (!isValidLayer(layer))
        return;
    m_layers[layer].endCallback = callback;
    // Kept as a bare pointer and not freed here, so the caller must keep the data alive as long as
    // the callback can run.
    m_layers[layer].endData = data;
}
} // namespace UI
