#pragma once

// Model animations: each drives one node of the model's tree through keys
// that are ready-made matrices (scale, rotation and position keys are
// combined once, at load), and an animation set groups the animations that
// play together.

#include "base/Export.h"
#include "core/Matrix4.h"
#include "core/WString.h"

#include <vector>

struct sModelNode;
struct sXFileAnimation;
struct sXFileAnimationSet;

class TK_API cAnimation
{
public:
    struct sKey
    {
        float time = 0.0f;
        Matrix4 matrix;
    };

    // root: the model's node tree (null: the animation has no target).
    cAnimation(const sXFileAnimation& description, sModelNode* root);
    virtual ~cAnimation();

    // Poses the target node at the normalized time u (0: start, 1: the last
    // key) with a linear blend of the two key matrices around it.
    void apply(float u) const;

    const WString& getName() const { return m_name; }
    // The time of the last key, in the file's time units (0 without keys).
    float getLength() const { return m_length; }
    sModelNode* getTarget() const { return m_target; }
    const std::vector<sKey>& getKeys() const { return m_keys; }

private:
    WString m_name;
    float m_length = 0.0f;
    sModelNode* m_target = nullptr;
    std::vector<sKey> m_keys;
};

// The engine's model animation set (not the sprite animation sets of the UI).
class TK_API cAnimationSet
{
public:
    // An animation whose frame is not in the tree has nothing to drive: it is
    // left out (with a notice on the "resources" log).
    cAnimationSet(const sXFileAnimationSet& description, sModelNode* root);
    virtual ~cAnimationSet();
    cAnimationSet(const cAnimationSet&) = delete;
    cAnimationSet& operator=(const cAnimationSet&) = delete;

    // Applies every animation at u, in order.
    void apply(float u) const;

    // The name as written in the file (possibly empty).
    const WString& getName() const { return m_name; }
    const std::vector<cAnimation*>& getAnimations() const { return m_animations; }

private:
    WString m_name;
    std::vector<cAnimation*> m_animations;  // owned
};
