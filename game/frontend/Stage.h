#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/AlignedPanel.h"
#include "shell/Loop.h"

#include <vector>

class cPanelFX;
class cTextFX;

namespace UI
{
class iButton;
}

// One timed composition of a cutscene, or a looping backdrop of the menu:
// pictures that move along curves (a picture may hang on another and then
// counts its position from that one's centre), texts that fade in and out
// on their own timelines, and sound cues, all on menu time.
//
// A stage that is not persistent (a cutscene's) hides itself and reports
// finished when its duration has passed, or when asked to end; a persistent
// one (the menu's) only reports finished and stays, for its owner to
// restart.
//
// Stage file: "BASE_PANEL" (the stage; aligned to the design area unless
// it says otherwise), "COMMON" ("duration" s, "next_button" and
// "skip_button" (1: the cutscene shows them while this stage plays), "deep"
// (added to every picture's depth), "curve_file" (the curve set of the
// pictures)), "PICTURE_1", "PICTURE_2", ... ("parent": another picture's
// section or empty; "picture": its texture; "overlay"; the picture panel's
// keys), "TEXT_1", ... ("string" and the text's timeline) and "SOUND_1",
// ... ("name" of a sound, "time_start" s).
class cStage : public cAlignedPanel, public iLoop
{
public:
    cStage(cComponent* parent, bool persistent);
    ~cStage() override;

    void process() override;
    // Neither just started nor asked to end.
    bool isReady() const override { return !m_just_started && !m_end_requested; }

    // Builds the stage from its file (loaded as a resource). A picture whose
    // parent cannot be built (a cycle, or no such picture) raises "Bad
    // cutscene INI format". The stage is left hidden, disabled, inactive.
    void loadFromFile(const WString& path);
    // Plays the stage: shown, enabled, active, the cutscene's buttons as the
    // stage wants them, and one step at once.
    void start(UI::iButton* nextButton = nullptr, UI::iButton* skipButton = nullptr);
    // From the beginning again (not finished, time 0, texts waiting).
    void restart();
    // Finished now: hidden, disabled, inactive.
    void end();
    // The stage ends at its next step.
    void requestEnd();
    // Jumps to the next text's start, switching off the texts due to end
    // by then; false when no text starts later.
    bool skipToNextText();

    bool isPersistent() const { return m_persistent; }
    float getDuration() const { return m_duration; }
    float getElapsed() const { return m_elapsed; }
    bool hasNextButton() const { return m_next_button; }
    bool hasSkipButton() const { return m_skip_button; }
    const std::vector<cPanelFX*>& getPictures() const { return m_pictures; }
    const std::vector<cTextFX*>& getTexts() const { return m_texts; }
    const std::vector<WString>& getSoundNames() const { return m_sound_names; }
    bool isSoundFired(size_t cue) const { return cue < m_sound_fired.size() && m_sound_fired[cue]; }
    // The section a picture was built from.
    const WString& getPictureSection(size_t index) const { return m_picture_sections[index]; }

private:
    void loadPictures(iUIni* ini);
    cPanelFX* createPicture(iUIni* ini, const WString& section, cComponent* parent, Vector2& size);

    std::vector<cPanelFX*> m_pictures;
    std::vector<WString> m_picture_sections;
    std::vector<Vector2> m_picture_sizes;
    std::vector<cTextFX*> m_texts;
    std::vector<WString> m_sound_names;
    std::vector<float> m_sound_times;
    std::vector<bool> m_sound_fired;
    float m_deep = 0.0f;
    float m_duration = 0.0f;
    float m_elapsed = 0.0f;
    bool m_next_button = true;
    bool m_skip_button = true;
    bool m_just_started = false;
    bool m_end_requested = false;
    bool m_persistent;
};
