#pragma once

#include "core/WString.h"
#include "shell/AlignedPanel.h"
#include "shell/Loop.h"
#include "ui/Component.h"

#include <cstdint>
#include <list>
#include <vector>

// One splash picture: fades in, stays, fades out, then is done. A breakable
// picture cut short by a click or a key fades out at once over 0.1 s.
class cLogo : public cAlignedPanel
{
public:
    enum eState : int32_t
    {
        IDLE = 0,
        START = 1,
        FADE_IN = 2,
        HOLD = 3,
        FADE_OUT = 4,
        DONE = 6,
    };

    explicit cLogo(cComponent* parent);
    ~cLogo() override;

    // The layout keys and "sleep_sec" and "breakable" of the section;
    // "LogoSpeedAppear" and "LogoSpeedDisappear" of "COMMON".
    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    // Fades out now from the current alpha (only when breakable).
    void cutShort();

    eState getState() const { return m_state; }
    void setState(eState state) { m_state = state; }
    bool isBreakable() const { return m_breakable; }
    float getAppearTime() const { return m_appear_time; }
    float getSleepTime() const { return m_sleep_time; }
    float getDisappearTime() const { return m_disappear_time; }

private:
    float m_appear_time = 0.0f;
    float m_sleep_time = 0.0f;
    float m_disappear_time = 0.0f;
    float m_break_disappear_time = 0.1f;
    float m_elapsed = 0.0f;
    eState m_state = IDLE;
    bool m_breakable = true;
};

// The logo phase: the splash pictures "branding/splash1.png" (or ".jpg"),
// "branding/splash2...", ... shown one after the other as "Config/logo.ini"
// says; finished once the last has faded out, at once when there is none or
// settings "Game" / "show_logo" is 0. A left or right click, Escape, Space or
// Enter cuts the current picture short. A splash file that cannot be decoded
// is left out with a WARNING on the log "game".
class cLogoLoop : public cComponent, public iLoop
{
public:
    static constexpr const char16_t* CONFIG = u"Config/logo.ini";

    explicit cLogoLoop(cComponent* parent);
    ~cLogoLoop() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    // Every file under "branding" that is not a splash picture that fails to
    // decode: the resource set of the logo phase; nothing when the settings
    // switch the logos off.
    static void collectResources(std::list<WString>& out);
    // The splash pictures in order: for n = 1, 2, ... the PNG, else the JPEG,
    // up to the first number with neither; with probe, undecodable ones left
    // out.
    static std::vector<WString> splashFiles(bool probe = true);

    const std::vector<cLogo*>& getLogos() const { return m_logos; }
    unsigned getCurrent() const { return m_current; }
    bool isShowLogo() const { return m_show_logo; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    static void onBreak(cComponent* loop);
    // Whether the picture decodes (judged once per content); forTexture: its
    // texture is made next, and takes the pixels decoded here.
    static bool isUsable(const WString& path, bool forTexture);

    bool m_show_logo = true;
    unsigned m_current = 0;
    std::vector<cLogo*> m_logos;
};
