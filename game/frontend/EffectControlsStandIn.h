#pragma once

// STAND-IN for the curve-animated effect controls of the game shell (the
// cutscene picture panel and text), until the shell's own are merged (they
// replace this file; the stages need of them the time, size, state and end
// time setters and getters below).

#include "core/Vector2.h"
#include "shell/CurveController.h"
#include "ui/Panel.h"
#include "ui/Text.h"

namespace UI
{
class cPicture;
}

// A panel whose position, scale, angle and alpha follow curves over menu
// time; shown from "time_in", hidden from "time_out" (100000).
class cPanelFX : public UI::cPanel
{
public:
    explicit cPanelFX(cComponent* parent);
    ~cPanelFX() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    void setOffset(const Vector2& offset);
    const Vector2& getOffset() const { return m_offset; }
    float getTime() const { return m_time; }
    void setTime(float time) { m_time = time; }
    void applyCurves(float t);
    const WString& getSection() const { return m_section; }
    const Vector2& getSize() const { return m_size; }
    void setSize(const Vector2& size) { m_size = size; }

private:
    float m_time = 0.0f;
    float m_time_in = 0.0f;
    float m_time_out = 100000.0f;
    Vector2 m_offset{0.0f, 0.0f};
    Vector2 m_size{0.0f, 0.0f};
    WString m_section;
    sCurveChannels m_channels;
};

// A text on a timeline of menu time: waits for its start, fades in, stays
// until its end, fades out and hides.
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

    explicit cTextFX(cComponent* parent);
    ~cTextFX() override;

    void loadStyle(iUIni* ini, const WString& section);
    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    int getState() const { return m_state; }
    void setState(int state) { m_state = state; }
    float getTime() const { return m_timer; }
    void setTime(float time) { m_timer = time; }
    float getStartTime() const { return m_start_time; }
    float getEndTime() const { return m_end_time; }
    UI::cPicture* getIcon() const { return m_icon; }

private:
    UI::cPicture* m_icon = nullptr;
    int m_state = WAITING;
    float m_fade_in_rate = 5.0f;
    float m_fade_out_rate = 5.0f;
    float m_start_time = 0.0f;
    float m_end_time = 0.0f;
    float m_timer = 0.0f;
};
