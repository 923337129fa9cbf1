#pragma once

#include "core/Poly.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "hud/CloudTail.h"
#include "shell/GamePanel.h"
#include "ui/TmpPanel.h"

#include <vector>

namespace UI
{
class iButton;
class cPicture;
} // namespace UI

// One trophy of the trophy room: its picture, earned or not yet, for the
// current player, and a hint with its name and description that opens once
// the mouse has rested on its hover area for a delay.
//
// The hint's cloud points its tail at the trophy: the tail's tip (the
// room's "HINT_TEXT" key "tail", from the cloud picture's centre in its
// pixels) touches the middle of the hover area's top edge, the cloud above
// and leaning towards the room's middle. Where the cloud would leave the
// room's "bounds" that way, it is mirrored: leaning the other way, or
// upside down under the trophy with the tip at the area's bottom edge.
class cTrophy : public UI::cTmpPanel
{
public:
    cTrophy(cComponent* room, int id);
    ~cTrophy() override;

    // The trophy's own section of the room's file (named after the trophy).
    void loadUIni(iUIni* ini, const WString& section) override;
    // Picture and hint text from the current player's trophies.
    void refresh();
    bool isHovered();

    int getId() const { return m_id; }
    cGamePanel* getHintPanel() const { return m_hint_panel; }
    UI::iButton* getHintButton() const { return m_hint_button; }
    float getCountdown() const { return m_countdown; }
    float getHintDelay() const { return m_delay; }
    void setCountdown(float seconds) { m_countdown = seconds; }
    // The hover area, around the trophy's position.
    const Poly& getArea() const { return m_area; }
    const WString& getEarnedPicture() const { return m_earned_picture; }
    const WString& getNotEarnedPicture() const { return m_not_earned_picture; }

private:
    // The cloud's place and turn for the hover area, inside the room.
    void placeHint(iUIni* ini);

    int m_id;
    UI::iButton* m_hint_button = nullptr;
    cGamePanel* m_hint_panel = nullptr;
    WString m_earned_picture;
    WString m_not_earned_picture;
    WString m_hint_template;
    float m_countdown = 0.25f;
    float m_delay = 0.25f;
    Poly m_area;
    cCloudTail m_tail;
};

// All the trophies of the game for the current player, earned or not, each
// with its hint; the menu and each level have one. Showing it plays the
// trophy room music; closing it goes back to the menu's or the level's.
//
// "Config/Menu/screen_trophy.ini": "COMMON" (the room; its "position" is
// taken off every trophy's), "BUTTON" (close), "LEFT_FRAME", "RIGHT_FRAME",
// "HINT" ("delay", 0.25 s), "HINT_TEXT" ("text_template" with "#NAME#" and
// "#TEXT#"; "tail": where its cloud's tail points), and one section per
// trophy, named like the trophy ("TROPHY_NOVICE", ...; "rect": the hover
// area). The pictures are "<trophy>_earned" and "<trophy>_not_earned"
// (lower-case names) of "Config/Game/trophies.ini", section "PICTURES".
class cTrophyScreen : public cGamePanel
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Menu/screen_trophy.ini";
    static constexpr const char16_t* TROPHY_CONFIG = u"Config/Game/trophies.ini";

    // Built hidden, disabled and inactive.
    explicit cTrophyScreen(cComponent* parent);
    ~cTrophyScreen() override;

    void process() override;
    void appear(bool withSound) override;
    void disappear(bool withSound) override;

    // In hover order: larger drawing depth first.
    const std::vector<cTrophy*>& getTrophies() const { return m_trophies; }
    UI::iButton* getCloseButton() const { return m_close; }

protected:
    void onShow() override;

private:
    static void onClose(cComponent* button);

    UI::iButton* m_close = nullptr;
    UI::cPicture* m_left_frame = nullptr;
    UI::cPicture* m_right_frame = nullptr;
    std::vector<cTrophy*> m_trophies;
    // Loading shows the room before its parts exist.
    bool m_built = false;
};
