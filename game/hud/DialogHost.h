#pragma once

#include "core/Vector2.h"
#include "shell/TypeNames.h"

class cComponent;
class cGamePanel;

// What the level dialogs and the effects ask of the level around them: the
// level loop that carries the screen effects, the level machine's roads
// (questions, leaving, the end panel), and where the workers stand (the
// level's panels they reach through sLevelPanels, the object being placed
// they ask of iGMHudHost). The level loop implements it and installs it;
// until then the answers of no level stand: no level loop (screen effects
// are roots), no trophy room, nothing asked or left, no worker on the field.
class iGMDialogHost
{
public:
    // The questions before a road out of the level: to the menu, to the
    // map, to the level's start again, to the won level again.
    enum eQuestion
    {
        QUESTION_MENU,
        QUESTION_MAP,
        QUESTION_RESTART,
        QUESTION_REPLAY,
    };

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
    // Asks one question on the confirm panel (which fills its events and
    // shows it); its YES takes the road the question names.
    virtual void confirm(eQuestion question) = 0;

    // ---- the field
    // The screen point of the farmer or the helper; false when that worker
    // is not on the field.
    virtual bool getWorkerPoint(bool helper, Vector2& out) = 0;

    // The host everything asks; null restores the answers of no level.
    static void install(iGMDialogHost* host);
    static iGMDialogHost& current();
};
