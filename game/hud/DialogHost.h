#pragma once

#include "core/Vector2.h"
#include "shell/TypeNames.h"

class cComponent;
class cGamePanel;

// What the level dialogs and the effects ask of the level around them: the
// level loop that carries the screen effects, the level machine's roads
// (confirmations, leaving, the end panel), and the points of the HUD that
// effects fly to (the window stack and the object being placed they ask of
// iGMHudHost). The level loop implements it and installs it; until then the
// answers of no level stand: no level loop (screen effects are roots), no
// trophy room, nothing confirmed or left, and every HUD point at the origin.
class iGMDialogHost
{
public:
    virtual ~iGMDialogHost() = default;

    // ---- the level loop
    // The parent of screen effects and messages; null: they are roots.
    virtual cComponent* getLevelLoop() = 0;
    // The trophy room the trophy panel visits, built under the parent (the
    // panel keeps it for the level); null when the room's configuration is
    // not among the level's resources.
    virtual cGamePanel* makeTrophyRoom(cComponent* parent) = 0;
    // The level just finished is the last of the goal table.
    virtual bool isLastLevel() const = 0;

    // ---- the level machine's roads
    // Sets the loop's exit code and enters the leave state.
    virtual void leaveWithExitCode(int exitCode) = 0;
    // The trophy panel is done: the previous state becomes the current one
    // and the machine enters the win-or-fail panel state.
    virtual void showEndPanel() = 0;
    // Leaves the level to start it anew (the fail panel's retry).
    virtual void leaveLevel() = 0;
    // The four questions of the confirm panel (each fills the panel's events
    // and shows it).
    virtual void confirmMenu() = 0;
    virtual void confirmMap() = 0;
    virtual void confirmRestart() = 0;
    virtual void confirmReplay() = 0;

    // ---- the HUD
    // The shop panel learns the level; whether it has unseen products; the
    // status panel's new-products mark.
    virtual void setShopLevel(int level) = 0;
    virtual bool hasNewProducts() const = 0;
    virtual void showNewMark(bool shown) = 0;

    // The goal strip's screen point of a product, and its count-in of one
    // product that arrived there.
    virtual Vector2 getGoalItemPoint(eItemType item) = 0;
    virtual void collectProduct(eItemType item) = 0;
    // The status panel's alignment anchor, and the screen point of its goal
    // progress bar: at the empty start, or at its current fill.
    virtual Vector2 getStatusAnchor() = 0;
    virtual Vector2 getGoalBarPoint(bool atFill) = 0;
    // The screen point of the rating bar's fill end (skill pictures start there).
    virtual Vector2 getRatingFillPoint() = 0;
    // The screen point of the farmer or the helper; false when that worker
    // is not on the field.
    virtual bool getWorkerPoint(bool helper, Vector2& out) = 0;

    // The host everything asks; null restores the answers of no level.
    static void install(iGMDialogHost* host);
    static iGMDialogHost& current();
};
