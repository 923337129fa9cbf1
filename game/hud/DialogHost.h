#pragma once

#include "core/Vector2.h"
#include "shell/TypeNames.h"

class cComponent;
class cGamePanel;
class cWindowManager;

// What the level dialogs and the effects ask of the level around them: the
// level loop that carries the screen effects, its window manager, the level
// machine's roads (confirmations, leaving, the end panel), and the points of
// the HUD that effects fly to. The level loop implements it and installs it;
// until then the defaults stand: no level loop (screen effects are roots),
// no windows, nothing confirmed or left, and every HUD point at the origin.
class iGMDialogHost
{
public:
    virtual ~iGMDialogHost() = default;

    // ---- the level loop
    // The parent of screen effects and messages; null: they are roots.
    virtual cComponent* getLevelLoop() { return nullptr; }
    virtual cWindowManager* getWindowManager() { return nullptr; }
    // An object bought in the shop is being placed (the game stays paused).
    virtual bool isPlacingObject() const { return false; }
    // The level just finished is the last of the goal table.
    virtual bool isLastLevel() const { return false; }

    // ---- the level machine's roads
    // Sets the loop's exit code and enters the leave state.
    virtual void leaveWithExitCode(int exitCode) { (void)exitCode; }
    // The trophy panel is done: the previous state becomes the current one
    // and the machine enters the win-or-fail panel state.
    virtual void showEndPanel() {}
    // Leaves the level to start it anew (the fail panel's retry).
    virtual void leaveLevel() {}
    // The four questions of the confirm panel (each fills the panel's events
    // and shows it).
    virtual void confirmMenu() {}
    virtual void confirmMap() {}
    virtual void confirmRestart() {}
    virtual void confirmReplay() {}

    // ---- the HUD
    // The shop panel learns the level; whether it has unseen products; the
    // status panel's new-products mark.
    virtual void setShopLevel(int level) { (void)level; }
    virtual bool hasNewProducts() const { return false; }
    virtual void showNewMark(bool shown) { (void)shown; }

    // The goal strip's screen point of a product, and its count-in of one
    // product that arrived there.
    virtual Vector2 getGoalItemPoint(eItemType item)
    {
        (void)item;
        return Vector2();
    }
    virtual void collectProduct(eItemType item) { (void)item; }
    // The status panel's alignment anchor, and the screen point of its goal
    // progress bar: at the empty start, or at its current fill.
    virtual Vector2 getStatusAnchor() { return Vector2(); }
    virtual Vector2 getGoalBarPoint(bool atFill)
    {
        (void)atFill;
        return Vector2();
    }
    // The screen point of the rating bar's fill end (skill pictures start there).
    virtual Vector2 getRatingFillPoint() { return Vector2(); }
    // The screen point of the farmer or the helper; false when that worker
    // is not on the field.
    virtual bool getWorkerPoint(bool helper, Vector2& out)
    {
        (void)helper;
        (void)out;
        return false;
    }

    // The host everything asks; null restores the defaults.
    static void install(iGMDialogHost* host);
    static iGMDialogHost& current();
};
