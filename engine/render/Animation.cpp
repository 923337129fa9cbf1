/*
 * Turns the keys of a model file's animations into lists of timed matrices, and poses a node of
 * the model's tree by blending two of them. The costly part happens once, in the constructor:
 * rotation, scale and position keys are sampled at their merged times and combined, so that posing
 * needs only a search and a matrix blend. A set builds its animations against one tree, owns them
 * and applies them together. The nodes are only pointed to, so the tree must still exist whenever
 * an animation is applied.
 */
#include "render/Animation.h"

#include "core/LogManager.h"
#include "render/AnimationMath.h"
#include "render/ModelNode.h"
#include "render/XFile.h"

#include <algorithm>

namespace
{
// Samples one key list at growing times; the search only moves forward.
template <class Key>
class cSampler
{
public:
    explicit cSampler(const std::vector<Key>& keys) : m_keys(keys) {}

    // False for an empty list. Otherwise the two keys around t and the
    // fraction between them (above 1 past the last key).
    bool locate(float t, const Key*& from, const Key*& to, float& f)
    {
        if (m_keys.empty())
            return false;
        if (m_keys.size() == 1) {
            from = to = &m_keys[0];
            f = 0.0f;
            return true;
        }
        // Stops at the first key later than t and resumes there on the next call, so the list is
        // walked once in all. A t smaller than the one before could get the wrong pair.
        while (m_next < m_keys.size() && static_cast<float>(m_keys[m_next].time) <= t)
            ++m_next;
        // Past the last key the final pair stays in use and f exceeds 1: keys at 0 and 10 asked at
        // 15 give 1.5, which carries the motion on. Before the first key, both pointers name that
        // key.
        const size_t k = m_next < m_keys.size() ? m_next : m_keys.size() - 1;
        const size_t p = k > 0 ? k - 1 : 0;
        from = &m_keys[p];
        to = &m_keys[k];
        const float tp = static_cast<float>(from->time), tk = static_cast<float>(to->time);
        // Equal times, or one key standing for both, would divide by zero; f = 0 takes the first
        // of the pair unchanged.
        f = tp < tk ? (t - tp) / (tk - tp) : 0.0f;
        return true;
    }

private:
    const std::vector<Key>& m_keys;
    size_t m_next = 0;
};

Vector3 sampleVector(cSampler<sXFileVectorKey>& sampler, float t, const Vector3& neutral)
{
    const sXFileVectorKey* a = nullptr;
    const sXFileVectorKey* b = nullptr;
    float f = 0.0f;
    if (!sampler.locate(t, a, b, f))
        return neutral;
    return Vector3(a->x + f * (b->x - a->x), a->y + f * (b->y - a->y), a->z + f * (b->z - a->z));
}

// For a unit quaternion this is the opposite turn. Both ends are converted before slerp blends
// them.
sQuaternion conjugate(const sXFileRotationKey& key)
{
    return sQuaternion{-key.x, -key.y, -key.z, key.w};
}

sQuaternion sampleRotation(cSampler<sXFileRotationKey>& sampler, float t)
{
    const sXFileRotationKey* a = nullptr;
    const sXFileRotationKey* b = nullptr;
    float f = 0.0f;
    if (!sampler.locate(t, a, b, f))
        return sQuaternion{0.0f, 0.0f, 0.0f, 1.0f};
    if (a == b)
        return conjugate(*a);
    return ModelMath::slerp(conjugate(*a), conjugate(*b), f);
}

void notice(const WString& text)
{
    if (iLogManager* logs = iLogManager::getInstance())
        if (iLog* log = logs->getLog(u"resources"))
            log->write(LOG_NOTICE, text);
}
} // namespace

// ------------------------------------------------------------------ cAnimation

cAnimation::cAnimation(const sXFileAnimation& description, sModelNode* root)
    : m_name(description.name), m_target(root != nullptr ? root->find(description.frameName) : nullptr)
{
    // Matrix keys take precedence: if there are any, the other three lists are ignored. They keep
    // the order given, and apply relies on it rising in time.
    if (!description.matrixKeys.empty()) {
        m_keys.reserve(description.matrixKeys.size());
        for (const sXFileMatrixKey& key : description.matrixKeys) {
            const float* v = key.values;
            sKey k;
            k.time = static_cast<float>(key.time);
            k.matrix = Matrix4(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13],
                               v[14], v[15]);
            m_keys.push_back(k);
        }
    } else {
        std::vector<uint32_t> times;
        for (const auto& key : description.rotationKeys)
            times.push_back(key.time);
        for (const auto& key : description.scaleKeys)
            times.push_back(key.time);
        for (const auto& key : description.positionKeys)
            times.push_back(key.time);
        // Sorted because the samplers cannot step back, and without repeats so that each moment
        // gets one matrix. Rotation keys at 0 and 20 with position keys at 0 and 10 give matrices
        // at 0, 10 and 20, the last with an extrapolated position.
        std::sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end()), times.end());

        cSampler<sXFileRotationKey> rotations(description.rotationKeys);
        cSampler<sXFileVectorKey> scales(description.scaleKeys);
        cSampler<sXFileVectorKey> positions(description.positionKeys);
        m_keys.reserve(times.size());
        for (uint32_t time : times) {
            const float t = static_cast<float>(time);
            sKey k;
            k.time = t;
            const sQuaternion rotation = sampleRotation(rotations, t);
            const Vector3 scale = sampleVector(scales, t, Vector3(1.0f, 1.0f, 1.0f));
            const Vector3 position = sampleVector(positions, t, Vector3(0.0f, 0.0f, 0.0f));
            k.matrix = ModelMath::transformation(scale, rotation, position);
            m_keys.push_back(k);
        }
    }
    if (!m_keys.empty())
        m_length = m_keys.back().time;
}

cAnimation::~cAnimation() = default;

void cAnimation::apply(float u) const
{
    if (m_keys.empty() || m_target == nullptr)
        return;
    const float t = m_length * u;
    size_t k = 0;
    while (k < m_keys.size() && m_keys[k].time <= t)
        ++k;
    // At u = 1 no key is later than t; stepping back to the last one gives f = 1 and so exactly
    // its matrix.
    if (k == m_keys.size())
        k = m_keys.size() - 1;
    const size_t p = k > 0 ? k - 1 : 0;
    const float tp = m_keys[p].time, tk = m_keys[k].time;
    // With keys at 0, 10 and 30, u = 0.5 gives t = 15 and f = 5 / 20 = 0.25: three quarters of the
    // second matrix and one quarter of the third.
    const float f = tk > tp ? (t - tp) / (tk - tp) : 0.0f;
    m_target->currentTransform = m_keys[p].matrix * (1.0f - f) + m_keys[k].matrix * f;
}

// ------------------------------------------------------------------ cAnimationSet

cAnimationSet::cAnimationSet(const sXFileAnimationSet& description, sModelNode* root) : m_name(description.name)
{
    m_animations.reserve(description.animations.size());
    for (const auto& animation : description.animations) {
        auto* made = new cAnimation(*animation, root);
        if (made->getTarget() == nullptr) {
            notice(u"Model animation \"" + made->getName() + u"\" of the set \"" + m_name + u"\" drives the frame \"" +
                   animation->frameName + u"\", which the model does not have: left out");
            delete made;
            continue;
        }
        m_animations.push_back(made);
    }
}

cAnimationSet::~cAnimationSet()
{
    for (cAnimation* animation : m_animations)
        delete animation;
}

void cAnimationSet::apply(float u) const
{
    // Each one overwrites its node's transform, so if two drive the same node the later in the
    // list wins.
    for (const cAnimation* animation : m_animations)
        animation->apply(u);
}
