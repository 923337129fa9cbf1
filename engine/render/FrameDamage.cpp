#include "render/FrameDamage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Pixels added around every marked box: filtering and the half-pixel offset
// reach a little beyond a triangle's corners.
constexpr float MARGIN = 2.0f;

bool sameVertex(const sSpriteVertex& a, const sSpriteVertex& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

int64_t area(const sRDRect& r)
{
    return int64_t(r.x2 - r.x1) * int64_t(r.y2 - r.y1);
}

sRDRect unite(const sRDRect& a, const sRDRect& b)
{
    return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

bool touch(const sRDRect& a, const sRDRect& b)
{
    return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

// Whether the two share a pixel (x2 and y2 lie just outside).
bool overlap(const sRDRect& a, const sRDRect& b)
{
    return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

int64_t sharedArea(const sRDRect& a, const sRDRect& b)
{
    const int64_t w = int64_t(std::min(a.x2, b.x2)) - std::max(a.x1, b.x1);
    const int64_t h = int64_t(std::min(a.y2, b.y2)) - std::max(a.y1, b.y1);
    return w > 0 && h > 0 ? w * h : 0;
}

// The parts of r outside cut (which it overlaps): the bands above and below
// it, and left and right of it between them.
void subtract(const sRDRect& r, const sRDRect& cut, std::vector<sRDRect>& out)
{
    if (r.y1 < cut.y1)
        out.push_back({r.x1, r.y1, r.x2, cut.y1});
    if (cut.y2 < r.y2)
        out.push_back({r.x1, cut.y2, r.x2, r.y2});
    const int32_t y1 = std::max(r.y1, cut.y1), y2 = std::min(r.y2, cut.y2);
    if (r.x1 < cut.x1)
        out.push_back({r.x1, y1, cut.x1, y2});
    if (cut.x2 < r.x2)
        out.push_back({cut.x2, y1, r.x2, y2});
}

// How many batches on either side a changed pass is searched for the next
// pair that draws alike before the two are taken to have parted for good.
constexpr size_t RESYNC_REACH = 8;

// Steps of adding one rectangle before it is simply united with what it
// meets, so that adding always ends.
constexpr int ADD_STEPS = 64;
} // namespace

cFrameDamage::sKey cFrameDamage::keyOf(const sSpriteBatch& batch)
{
    sKey key;
    key.batch = batch;
    if (batch.shaderParams != nullptr) {
        for (const iGraphics::sShaderParameter& p : *batch.shaderParams) {
            key.constants.push_back(float(p.registerIndex));
            key.constants.push_back(float(p.count));
            if (p.data != nullptr)
                key.constants.insert(key.constants.end(), p.data, p.data + p.count * 4);
        }
    }
    key.batch.shaderParams = nullptr;  // compared by value above
    return key;
}

bool cFrameDamage::sameDrawing(const sKey& a, const sKey& b)
{
    // The triangle counts may differ: the triangles are compared after.
    const sSpriteBatch &x = a.batch, &y = b.batch;
    return std::equal(std::begin(x.textures), std::end(x.textures), std::begin(y.textures)) &&
           x.renderSetupCallback == y.renderSetupCallback && x.renderCallback == y.renderCallback &&
           x.flags == y.flags && x.shaderHandle == y.shaderHandle &&
           x.stencilValue == y.stencilValue && x.mapModeU == y.mapModeU && x.mapModeV == y.mapModeV &&
           x.colorFloor == y.colorFloor && a.constants == b.constants;
}

bool cFrameDamage::nextAlike(const std::vector<sKey>& now, size_t at, const std::vector<sKey>& was, size_t wasAt,
                             size_t& skipNow, size_t& skipWas)
{
    for (size_t cost = 1; cost <= 2 * RESYNC_REACH; ++cost)
        for (size_t a = cost > RESYNC_REACH ? cost - RESYNC_REACH : 0; a <= std::min(cost, RESYNC_REACH); ++a) {
            const size_t b = cost - a;
            if (at + a < now.size() && wasAt + b < was.size() && sameDrawing(now[at + a], was[wasAt + b])) {
                skipNow = a;
                skipWas = b;
                return true;
            }
        }
    return false;
}

cFrameDamage::sBox cFrameDamage::boxOf(const sSpriteVertex* vertices, const uint16_t* indices, const sSpriteBatch& batch,
                                       uint32_t first, uint32_t count) const
{
    sBox box{1e30f, 1e30f, -1e30f, -1e30f};
    const float(*m)[4] = m_to_screen.m;
    for (uint32_t k = first; k < first + count; ++k) {
        const sSpriteVertex& v = vertices[batch.baseVertex + indices[batch.startIndex + k]];
        const float cx = v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + m[3][0];
        const float cy = v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + m[3][1];
        const float cw = v.x * m[0][3] + v.y * m[1][3] + v.z * m[2][3] + m[3][3];
        if (!(std::fabs(cw) > 1e-6f) || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(cw))
            return {-1e30f, -1e30f, 1e30f, 1e30f};  // no place on screen: all of it
        const float sx = (cx / cw * 0.5f + 0.5f) * float(m_width);
        const float sy = (0.5f - cy / cw * 0.5f) * float(m_height);
        box.x1 = std::min(box.x1, sx);
        box.y1 = std::min(box.y1, sy);
        box.x2 = std::max(box.x2, sx);
        box.y2 = std::max(box.y2, sy);
    }
    return box;
}

sRDRect cFrameDamage::toRect(const sBox& box) const
{
    if (box.x1 > box.x2 || box.y1 > box.y2)
        return {};
    auto clampTo = [](float v, int limit) { return int32_t(std::clamp(v, 0.0f, float(limit))); };
    return {clampTo(std::floor(box.x1 - MARGIN), m_width), clampTo(std::floor(box.y1 - MARGIN), m_height),
            clampTo(std::ceil(box.x2 + MARGIN), m_width), clampTo(std::ceil(box.y2 + MARGIN), m_height)};
}

void cFrameDamage::mark(const sBox& box)
{
    const sRDRect r = toRect(box);
    if (r.x2 <= r.x1 || r.y2 <= r.y1)
        return;
    add(r);
    while (m_rects.size() > MAX_RECTS) {
        size_t bestA = 0, bestB = 1;
        int64_t bestGrowth = INT64_MAX;
        for (size_t a = 0; a < m_rects.size(); ++a) {
            for (size_t b = a + 1; b < m_rects.size(); ++b) {
                const int64_t growth = area(unite(m_rects[a], m_rects[b])) - area(m_rects[a]) - area(m_rects[b]);
                if (growth < bestGrowth) {
                    bestGrowth = growth;
                    bestA = a;
                    bestB = b;
                }
            }
        }
        // The pair becomes one, which takes in whatever it now overlaps: the
        // marks get fewer every round.
        sRDRect joined = unite(m_rects[bestA], m_rects[bestB]);
        m_rects.erase(m_rects.begin() + std::ptrdiff_t(bestB));
        m_rects.erase(m_rects.begin() + std::ptrdiff_t(bestA));
        for (auto met = m_rects.begin(); met != m_rects.end();) {
            if (overlap(joined, *met)) {
                joined = unite(joined, *met);
                m_rects.erase(met);
                met = m_rects.begin();
            } else {
                ++met;
            }
        }
        m_rects.push_back(joined);
    }
}

void cFrameDamage::add(const sRDRect& rect)
{
    // Marks never share a pixel: blended sprites there would be drawn twice
    // and come out darker. A mark that overlaps another joins it where their
    // union adds little (a sprite that moved a little); otherwise only its
    // parts outside the other are kept, so that marks that merely meet (a
    // bobbing sign under a drifting cloud) do not grow into the empty
    // corners of their union, which would be drawn for nothing.
    std::vector<sRDRect> pending{rect};
    for (int step = 0; !pending.empty(); ++step) {
        if (step == ADD_STEPS) {
            m_rects.insert(m_rects.end(), pending.begin(), pending.end());
            mergeOverlaps();
            return;
        }
        const sRDRect piece = pending.back();
        pending.pop_back();
        const auto met = std::find_if(m_rects.begin(), m_rects.end(),
                                      [&](const sRDRect& other) { return overlap(piece, other); });
        if (met == m_rects.end()) {
            m_rects.push_back(piece);
            continue;
        }
        const sRDRect other = *met;
        const sRDRect joined = unite(piece, other);
        const int64_t covered = area(piece) + area(other) - sharedArea(piece, other);
        if ((area(joined) - covered) * 8 <= area(joined)) {
            m_rects.erase(met);
            pending.push_back(joined);
        } else {
            subtract(piece, other, pending);
        }
    }
}

void cFrameDamage::mergeOverlaps()
{
    // Overlapping rectangles would draw their common part twice (blended
    // sprites there would come out darker): they become one.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t a = 0; a < m_rects.size() && !merged; ++a) {
            for (size_t b = a + 1; b < m_rects.size() && !merged; ++b) {
                if (touch(m_rects[a], m_rects[b])) {
                    m_rects[a] = unite(m_rects[a], m_rects[b]);
                    m_rects.erase(m_rects.begin() + std::ptrdiff_t(b));
                    merged = true;
                }
            }
        }
    }
}

bool cFrameDamage::compare(const std::vector<sSpriteBatch>& batches, const sSpriteVertex* vertices, uint32_t vertexCount,
                           const uint16_t* indices, uint32_t indexCount, const Matrix4& toScreen, int width, int height)
{
    m_rects.clear();
    bool comparable = m_known && width == m_width && height == m_height &&
                      std::memcmp(&toScreen, &m_to_screen, sizeof toScreen) == 0;
    std::vector<sKey> keys;
    keys.reserve(batches.size());
    bool complete = true;  // every triangle's corners are in the pass handed in
    for (const sSpriteBatch& batch : batches) {
        keys.push_back(keyOf(batch));
        if (batch.renderCallback != nullptr || batch.renderSetupCallback != nullptr)
            comparable = false;
        const uint64_t end = uint64_t(batch.startIndex) + uint64_t(batch.primitiveCount) * 3;
        if (end > indexCount) {
            complete = false;
            continue;
        }
        for (uint64_t k = batch.startIndex; k < end && complete; ++k)
            complete = uint64_t(batch.baseVertex) + indices[k] < vertexCount;
    }
    if (!complete) {
        m_known = false;
        m_rects.clear();
        return false;
    }
    m_to_screen = toScreen;
    m_width = width;
    m_height = height;

    if (comparable) {
        // Mostly changed: one whole pass costs less than many partial ones.
        // Marks only ever grow the rectangles, so once they cover that much
        // the rest of the pass need not be looked at (a pass where every
        // sprite moves would otherwise cost a box per triangle).
        auto mostlyChanged = [&] {
            int64_t marked = 0;
            for (const sRDRect& r : m_rects)
                marked += area(r);
            return marked * 10 > int64_t(width) * int64_t(height) * 6;
        };
        auto markBatch = [&](const sSpriteBatch& batch, const sSpriteVertex* v, const uint16_t* i) {
            if (batch.primitiveCount > 0)
                mark(boxOf(v, i, batch, 0, batch.primitiveCount * 3));
        };
        // The passes are walked side by side, a batch of each that draw alike
        // compared triangle by triangle. Where they part (a sprite passed
        // behind another and split a batch, one came or went) they are joined
        // again at the nearest pair that draws alike, and the batches skipped
        // on either side are marked whole. Pairs stay in order, so outside the
        // marks both passes draw the same triangles in the same order.
        size_t now = 0, was = 0;
        while (comparable && now < keys.size() && was < m_keys.size()) {
            if (!sameDrawing(keys[now], m_keys[was])) {
                // None within reach: one batch of each is marked and passed.
                size_t skipNow = 1, skipWas = 1;
                nextAlike(keys, now, m_keys, was, skipNow, skipWas);
                for (size_t k = 0; k < skipWas; ++k)
                    markBatch(m_keys[was + k].batch, m_vertices.data(), m_indices.data());
                for (size_t k = 0; k < skipNow; ++k)
                    markBatch(keys[now + k].batch, vertices, indices);
                now += skipNow;
                was += skipWas;
                if (mostlyChanged())
                    comparable = false;
                continue;
            }
            const sSpriteBatch& current = keys[now].batch;
            const sSpriteBatch& before = m_keys[was].batch;
            // A triangle is drawn alike when its corners are, wherever they
            // stand in the vertex buffer.
            auto sameTriangle = [&](uint32_t kNow, uint32_t kWas) {
                for (uint32_t c = 0; c < 3; ++c)
                    if (!sameVertex(vertices[current.baseVertex + indices[current.startIndex + kNow * 3 + c]],
                                    m_vertices[before.baseVertex + m_indices[before.startIndex + kWas * 3 + c]]))
                        return false;
                return true;
            };
            if (current.primitiveCount != before.primitiveCount) {
                // Sprites came or went inside the batch (one faded out, say):
                // the triangles alike at its start and at its end are drawn
                // alike, in the same order; only those between are marked.
                const uint32_t common = std::min(current.primitiveCount, before.primitiveCount);
                uint32_t head = 0, tail = 0;
                while (head < common && sameTriangle(head, head))
                    ++head;
                while (tail < common - head &&
                       sameTriangle(current.primitiveCount - 1 - tail, before.primitiveCount - 1 - tail))
                    ++tail;
                if (before.primitiveCount > head + tail)
                    mark(boxOf(m_vertices.data(), m_indices.data(), before, head * 3,
                               (before.primitiveCount - head - tail) * 3));
                if (current.primitiveCount > head + tail)
                    mark(boxOf(vertices, indices, current, head * 3, (current.primitiveCount - head - tail) * 3));
                if (mostlyChanged())
                    comparable = false;
                ++now;
                ++was;
                continue;
            }
            for (uint32_t t = 0; t < current.primitiveCount; ++t) {
                if (!sameTriangle(t, t)) {
                    mark(boxOf(m_vertices.data(), m_indices.data(), before, t * 3, 3));
                    mark(boxOf(vertices, indices, current, t * 3, 3));
                    if (mostlyChanged()) {
                        comparable = false;
                        break;
                    }
                }
            }
            ++now;
            ++was;
        }
        for (; was < m_keys.size() && comparable; ++was)
            markBatch(m_keys[was].batch, m_vertices.data(), m_indices.data());
        for (; now < keys.size() && comparable; ++now)
            markBatch(keys[now].batch, vertices, indices);
        if (comparable && mostlyChanged())
            comparable = false;
    }

    // Only a pass redrawn in rectangles culls batches by where they draw.
    m_batch_rects.clear();
    if (comparable)
        for (const sSpriteBatch& batch : batches)
            m_batch_rects.push_back(batch.primitiveCount > 0
                                        ? toRect(boxOf(vertices, indices, batch, 0, batch.primitiveCount * 3))
                                        : sRDRect{});
    m_keys = std::move(keys);
    m_vertices.assign(vertices, vertices + vertexCount);
    m_indices.assign(indices, indices + indexCount);
    m_known = true;
    if (!comparable)
        m_rects.clear();
    return comparable;
}
