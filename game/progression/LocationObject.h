#pragma once

#include "shell/GIPicture.h"

#include <vector>

class cTextureScroller;

// A decor object of a level's location (a turning wheel, a drifting cloud,
// glittering water...): a decoration picture on the terrain, with a set of
// further decoration pictures pinned to it, an optional texture scroller,
// and a steady turn. Section keys, after those of cGIPicture:
//   "set_prefix"      the pictures of the sections set_prefix + "1", "2", ...
//   "randomize"       (0) start the set's pictures at random points of their
//                     curves and animations; a set section may say otherwise
//   "rotation_speed"  (0) degrees per second of menu time
//   "scroll_speed"    when present, a texture scroller of "texture" reads it
class cLocationObject : public cGIPicture
{
public:
    // On the terrain panel, pinned into it.
    cLocationObject();
    cLocationObject(const cLocationObject&) = delete;
    cLocationObject& operator=(const cLocationObject&) = delete;
    ~cLocationObject() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    float getRotationSpeed() const { return m_rotation_speed; }
    const std::vector<cGIPicture*>& getSet() const { return m_set; }
    cTextureScroller* getScroller() const { return m_scroller; }

private:
    float m_rotation_speed = 0.0f;
    std::vector<cGIPicture*> m_set;
    cTextureScroller* m_scroller = nullptr;
};
