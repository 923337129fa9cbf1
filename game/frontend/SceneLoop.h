#pragma once

#include "core/WString.h"
#include "shell/Loop.h"
#include "ui/Component.h"

#include <list>
#include <vector>

class cAlignedPanel;
class cStage;

namespace UI
{
class iButton;
}

// The cutscene phase: plays the stages of one cutscene in order, with a next
// button (and Enter) that jumps to the next text or ends the stage, and a
// skip button that ends the whole cutscene; then it reports finished. The
// cutscene is the current mode's number in the player's progress, or the
// test cutscene the command line put into the profile ("test_cutscene",
// optionally one stage "test_cutscene_stage"), which loops until the
// program ends and plays in that run only. Nothing moves while the game
// window is inactive.
//
// "Cutscenes/cutscenes.ini": "BUTTON_NEXT", "BUTTON_SKIP", "BASE_PANEL",
// "LEFT_FRAME", "RIGHT_FRAME" and per cutscene "CUTSCENE_<n>" with the stage
// files "stage_1", "stage_2", ... up to the first empty one.
class cSceneLoop : public cComponent, public iLoop
{
public:
    static constexpr const char16_t* CONFIG = u"Cutscenes/cutscenes.ini";

    explicit cSceneLoop(cComponent* parent);
    ~cSceneLoop() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    bool isReady() const override { return true; }

    // The cutscene phase's files: "Cutscenes" itself, "Cutscenes/Icons" and
    // "Cutscenes/Common" with their subfolders, and the folder of the
    // cutscene to play ("Cutscenes/Cutscene03" for number 3).
    static void collectResourceFolders(std::list<WString>& out);
    // The cutscene to play: the test cutscene when one is set, else the
    // current mode's.
    static int cutsceneToPlay();

    // Next: the next text, or the end of the stage after the last.
    void next();
    // Skip: the whole cutscene ends at the next step.
    void skip();

    const std::vector<cStage*>& getStages() const { return m_stages; }
    int getCurrentStage() const { return m_current; }
    UI::iButton* getNextButton() const { return m_next; }
    UI::iButton* getSkipButton() const { return m_skip; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    static void onNextClick(cComponent* button);
    static void onSkipClick(cComponent* button);
    static void onEnterKey(cComponent* loop);
    void startStage();
    void endCutscene();
    static cSceneLoop* ownerOf(cComponent* control);

    std::vector<cStage*> m_stages;
    UI::iButton* m_next = nullptr;
    UI::iButton* m_skip = nullptr;
    cAlignedPanel* m_base_panel = nullptr;
    cAlignedPanel* m_left_frame = nullptr;
    cAlignedPanel* m_right_frame = nullptr;
    int m_current = 0;
};
