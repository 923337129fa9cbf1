#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "ui/Panel.h"

class iUIni;

// The light base of short-lived pictures on the terrain (fly-in scores,
// leaves, combo and product effects, birds, butterflies, dragonflies,
// fireflies): pinned to the terrain panel, drawn over every object (depth
// y + 3000 + height); no cells, areas or save key.
class iGMTerrainEffect : public UI::cPanel
{
public:
    static constexpr float DEPTH_BASE = 3000.0f;

    // A panel on the terrain panel at the terrain position, shown, enabled
    // and running.
    explicit iGMTerrainEffect(const Vector2& position);
    ~iGMTerrainEffect() override;

    // Only "height" (the panel's own keys are the effect's business).
    void loadUIni(iUIni* ini, const WString& section) override;
    void setPosition(const Vector2& position) override;

    virtual float getHeight() const { return m_height; }
    virtual void setHeight(float height);
    virtual void updateDeep();

protected:
    // Two values the base never reads, for derived effects.
    float m_pair[2] = {0.0f, 0.0f};

private:
    float m_height = 0.0f;
};
