#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "frontend/MapRoad.h"
#include "shell/GamePanel.h"
#include "ui/Button.h"

#include <vector>

namespace UI
{
class cPicture;
class cText;
} // namespace UI

// One level's button on the map: its number and a mark for passed (and
// expert, in the campaign), started but not passed, or not yet available.
// Built from the "LEVEL_BUTTON*" sections of the map's file; it reads its
// level's state each time it is shown.
class cLevelButton : public UI::cButton
{
public:
    cLevelButton(cComponent* parent, unsigned level);
    ~cLevelButton() override;

    // The marks and whether the level can be chosen, from the level's
    // result and the player's progress.
    void refresh();

    unsigned getLevel() const { return m_level; }
    UI::cText* getLevelText() const { return m_text; }
    UI::cText* getNotAvailableText() const { return m_text_na; }
    UI::cPicture* getExpertPicture() const { return m_expert; }
    UI::cPicture* getPassedPicture() const { return m_passed; }
    UI::cPicture* getUnpassedPicture() const { return m_unpassed; }

protected:
    void onShow() override;

private:
    unsigned m_level;
    // Loading shows the button before its parts exist.
    bool m_built = false;
    UI::cText* m_text = nullptr;
    UI::cText* m_text_na = nullptr;
    UI::cPicture* m_expert = nullptr;
    UI::cPicture* m_passed = nullptr;
    UI::cPicture* m_unpassed = nullptr;
};

// The level map of the current game mode: one button per level of the
// mode's level table, on pages,
// a slider marking the chosen level, page buttons, Play (continue the level
// last played when it is the chosen one, else start the chosen level anew)
// and Menu (back to the main screen). The pages are laid out from the
// table's level count; levels beyond it (a button left from a longer table)
// are not shown, and the chosen and the last played level are kept within
// it.
//
// "Config/Menu/screen_map.ini": "COMMON" ("tasks_on_page", 18),
// "BUTTON_MENU", "BUTTON_PLAY", "BUTTON_NEXT", "BUTTON_PREV", "TEXT_PAGE"
// (its text holds "{1}", the page number), "PAGE_PICTURE" ("picture_1",
// ... one per page), "SLIDER" ("speed" px/s, "position": its offset from a
// level button), "ROAD" ("points": the road the levels of a page are spread
// along, see cMapRoad), "PICTURE_1", ... (decorations), and "LEVEL_BUTTON",
// "LEVEL_BUTTON_TEXT_LEVEL", "LEVEL_BUTTON_TEXT_LEVEL_NA",
// "LEVEL_BUTTON_PIC_EXPERT", "LEVEL_BUTTON_PIC_PASSED",
// "LEVEL_BUTTON_PIC_UNPASSED".
class cMapScreen : public cGamePanel
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Menu/screen_map.ini";

    // Built hidden, disabled and inactive.
    explicit cMapScreen(cComponent* parent);
    ~cMapScreen() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    void appear(bool withSound) override;

    void refreshPage();
    // The places of the levels: those of each page spread along the road,
    // with the first shown levels counted; a button for each of them.
    void layOutLevels(int shown);
    void onLevelClick(cLevelButton* button);
    static void onButtonClick(cComponent* button);
    static void onLevelButtonClick(cComponent* button);

    // The levels the map shows: the mode's level count (0 without a level
    // table).
    static int getShownLevelCount();
    // The level last played in the current mode: the level of the day kept
    // half-played when one reads, else "last_task_num" ("last_task_num_f"),
    // or fallback when there is none; kept within the shown levels and at
    // most the mode's best level reached.
    static int getLastLevelPlayed(int fallback);

    int getFirstLevel() const { return m_first_level; }
    int getLevelsPerPage() const { return m_per_page; }
    const std::vector<cLevelButton*>& getLevelButtons() const { return m_level_buttons; }
    const std::vector<Vector2>& getLevelPositions() const { return m_positions; }
    UI::iButton* getMenuButton() const { return m_menu; }
    UI::iButton* getPlayButton() const { return m_play; }
    UI::iButton* getNextButton() const { return m_next; }
    UI::iButton* getPrevButton() const { return m_prev; }
    UI::cText* getPageText() const { return m_page_text; }
    UI::cPicture* getPagePicture() const { return m_page_picture; }
    UI::cPicture* getSlider() const { return m_slider; }
    const Vector2& getSliderTarget() const { return m_slider_target; }

protected:
    void onShow() override;

private:
    UI::iButton* m_menu = nullptr;
    UI::iButton* m_play = nullptr;
    UI::iButton* m_next = nullptr;
    UI::iButton* m_prev = nullptr;
    UI::cText* m_page_text = nullptr;
    WString m_page_template;
    UI::cPicture* m_page_picture = nullptr;
    std::vector<WString> m_page_pictures;
    UI::cPicture* m_slider = nullptr;
    float m_slider_speed = 200.0f;
    Vector2 m_slider_target{0.0f, 0.0f};
    Vector2 m_slider_offset{0.0f, 0.0f};
    cMapRoad m_road;
    std::vector<Vector2> m_positions;
    std::vector<cLevelButton*> m_level_buttons;
    int m_first_level = 0;
    int m_per_page = 18;
    // Loading shows the screen before its parts exist.
    bool m_built = false;
};
