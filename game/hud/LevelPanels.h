#pragma once

class cSHShopPanel;
class cGMStatusPanel;
class cGMTaskRequestPanel;
class cGMEscPanel;
class cWindowManager;

// The panels of the level that runs, as the interface's panels and effects
// reach one another: the shop, the status panel, the goal strip, the pause
// panel and the level's window stack. The level loop keeps its panels here,
// installs the record for its life and clears each panel's place before it
// deletes the panel. Without a level (the menus, a test that builds one
// panel alone) every place is empty, and whoever asks does without.
struct sLevelPanels
{
    cSHShopPanel* shop = nullptr;
    cGMStatusPanel* status = nullptr;
    cGMTaskRequestPanel* goalStrip = nullptr;
    cGMEscPanel* esc = nullptr;
    cWindowManager* windows = nullptr;

    // The status panel's new-products mark follows whether the shop has
    // products the player has not seen.
    void updateNewMark() const;

    // The panels everyone reaches; null restores the empty record.
    static void install(const sLevelPanels* panels);
    static const sLevelPanels& current();
};
