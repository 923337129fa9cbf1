#pragma once

#include "progression/HoverInsect.h"

class cGMFlashlight;

// A firefly over its graph: out only early in the night (its hidden time,
// 5 to 10 s, runs only then), hover -> fly -> hover while that part of the
// night lasts; a flight that ends outside it leads to hiding. It carries a
// light spot ("Config/Game/Environment/firefly_flashlight.ini") that shines
// through the night and follows the body. Body picture "PIC_BODY" of
// "Config/Game/Environment/firefly.ini".
class cGMFirefly : public cGMHoverInsect
{
public:
    static constexpr const char16_t* CONFIG_FILE = u"Config/Game/Environment/firefly.ini";
    static constexpr const char16_t* LIGHT_FILE = u"Config/Game/Environment/firefly_flashlight.ini";

    explicit cGMFirefly(cGraph* graph);
    ~cGMFirefly() override;

    cGMFlashlight* getLight() const { return m_light; }

protected:
    const char16_t* bodySection() const override { return u"PIC_BODY"; }
    bool hiddenTimeRuns() const override;
    int32_t stateAfterFlight() const override;
    void placeLifted(float height) override;

private:
    cGMFlashlight* m_light = nullptr;
    Vector2 m_light_base{0.0f, 0.0f};
};
