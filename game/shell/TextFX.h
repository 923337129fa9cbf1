#pragma once

#include "ui/Text.h"

namespace UI
{
class cPicture;
}

// A text with an optional icon on a timeline of the menu clock: it waits
// until "start_time", fades in over "showing_time" seconds (so that it is
// whole at start_time), stays until "end_time", fades out over
// "hiding_time" and then hides itself. The style of the section "TEXT" of
// "Cutscenes/text.ini" is applied first; an entry's section may override it
// and add the icon ("icon_ini" with "icon_tag", or just "icon", a texture).
// Cutscene stages build their text entries from it.
class cTextFX : public UI::cText
{
public:
    enum eState
    {
        WAITING = 0,
        FADING_IN = 1,
        SHOWN = 2,
        FADING_OUT = 3,
        FINISHED = 4,
    };
    static constexpr const char16_t* STYLE_FILE = u"Cutscenes/text.ini";

    // Applies the "TEXT" style (the file must be loaded); hidden, disabled
    // and inactive until loaded.
    explicit cTextFX(cComponent* parent);
    ~cTextFX() override;

    // Reads the text, its icon and the timeline keys of the section.
    void loadStyle(iUIni* ini, const WString& section);
    // The style, then the timeline starts from alpha 0 (the timer goes on
    // from where it stands).
    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    int getState() const { return m_state; }
    float getTimelineTime() const { return m_timer; }
    float getStartTime() const { return m_start_time; }
    float getEndTime() const { return m_end_time; }
    // A cutscene stage rewinds its texts and jumps them to the next one.
    void setState(int state) { m_state = state; }
    void setTimelineTime(float time) { m_timer = time; }
    UI::cPicture* getIcon() const { return m_icon; }

private:
    UI::cPicture* m_icon = nullptr;
    int m_state = WAITING;
    // Alpha per second; 0 or less, or not finite, means at once.
    float m_fade_in_rate = 5.0f;
    float m_fade_out_rate = 5.0f;
    float m_start_time = 0.0f;
    float m_end_time = 0.0f;
    float m_timer = 0.0f;
};
