#pragma once

#include "progression/HoverInsect.h"

// A dragonfly over its graph: out by day (hidden -> hover -> fly -> hover
// ...); a flight that ends early in the night leads to hiding, which lasts
// until that part of the night is over and its hidden time (5 to 30 s) has
// run out. Body picture "PIC_DRAGONFLY" of "Config/Game/Environment/
// dragonfly.ini".
class cGMDragonfly : public cGMHoverInsect
{
public:
    static constexpr const char16_t* CONFIG_FILE = u"Config/Game/Environment/dragonfly.ini";

    explicit cGMDragonfly(cGraph* graph);
    ~cGMDragonfly() override;

protected:
    const char16_t* bodySection() const override { return u"PIC_DRAGONFLY"; }
    bool hiddenTimeRuns() const override;
    int32_t stateAfterFlight() const override;
};
