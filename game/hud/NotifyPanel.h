#pragma once

#include "progression/TrophyManager.h"
#include "shell/GamePanel.h"

#include <list>

namespace UI
{
class cPicture;
class cText;
} // namespace UI

// The corner panel that announces trophies: every notice the trophy manager
// queues is shown in turn, each for its "delay" seconds of menu time plus the
// appear and disappear animations; the next starts once the previous one
// has gone. "Config/Game/Interface/gi_panel_notify.ini": an earned trophy
// uses the sections PANEL_TROPHY (the panel's keys and "delay"),
// PICTURE_TROPHY (the picture's keys and "<trophy>_scale"), NAME_TROPHY
// and TEXT_TROPHY; a step reached uses the PARTIAL sections. The picture is
// "<trophy>_earned" of the section PICTURES of "Config/Game/trophies.ini".
// A section without "delay" keeps the delay of the notice before (1 s for
// the first).
//
// It is where the level's trophy manager sends its notices (iGMTrophyHost).
class cGMNotifyPanel : public cGamePanel, public iGMTrophyHost
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Game/Interface/gi_panel_notify.ini";

    explicit cGMNotifyPanel(cComponent* parent);
    ~cGMNotifyPanel() override;

    void process() override;

    void queueNotice(const sTrophyNotice& notice) override { m_queue.push_back(notice); }
    // The level ends: pending notices are dropped.
    void clearQueue() { m_queue.clear(); }
    // A shown and enabled panel disappears, so that the next notice follows.
    void dismissNotice() override;
    void showNotice(const sTrophyNotice& notice);

    const std::list<sTrophyNotice>& getQueue() const { return m_queue; }
    float getRemaining() const { return m_remaining; }
    float getDelay() const { return m_delay; }
    UI::cPicture* getPicture() const { return m_picture; }
    UI::cText* getNameText() const { return m_name; }
    UI::cText* getDescriptionText() const { return m_description; }

protected:
    // Hidden, the panel keeps running to show the next notice.
    void onDisappeared() override;

private:
    UI::cPicture* m_picture = nullptr;
    UI::cText* m_name = nullptr;
    UI::cText* m_description = nullptr;
    std::list<sTrophyNotice> m_queue;
    float m_remaining = 0.0f;
    float m_delay = 1.0f;
};
