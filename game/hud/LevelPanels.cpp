/*
 * Keeps the level's current panel record behind a host slot, and passes the shop's unseen-products
 * state on to the status panel.
 */
#include "hud/LevelPanels.h"

#include "hud/ShopPanel.h"
#include "hud/StatusPanel.h"
#include "shell/HostSlot.h"

namespace
{
using PanelSlot = cHostSlot<const sLevelPanels, const sLevelPanels>;
} // namespace

void sLevelPanels::updateNewMark() const
{
    // Without a shop the argument is false, so the mark is turned off rather than left as it was.
    if (status != nullptr)
        status->showNewMark(shop != nullptr && shop->hasNewProducts());
}

void sLevelPanels::install(const sLevelPanels* panels) { PanelSlot::install(panels); }

const sLevelPanels& sLevelPanels::current() { return PanelSlot::current(); }
