/*
 * Shows the levels of the current mode as buttons along a road, split into pages, with a slider
 * marking the selected one. Opening the screen selects the level last played and turns to its
 * page; refreshPage() then lays out the buttons, refreshes their state and hides those of other
 * pages. A click on a level stores it in the user data, which is where the play button reads it.
 * m_first_level is the zero-based index of the page's first level, while level numbers themselves
 * start at 1.
 */
#include "frontend/MapScreen.h"

#include "core/Convert.h"
#include "core/StringUtils.h"
#include "hud/Decorations.h"
#include "frontend/MenuLoop.h"
#include "frontend/MenuMusic.h"
#include "progression/LevelTaskManager.h"
#include "core/UIni.h"
#include "shell/ConfigCheck.h"
#include "shell/GameLog.h"
#include "shell/LevelSnapshot.h"
#include "shell/MoveTowards.h"
#include "shell/Prefs.h"
#include "shell/Switch.h"
#include "shell/UserData.h"
#include "ui/Picture.h"
#include "ui/Text.h"

#include <algorithm>
#include <limits>

namespace
{
// The best level reached in the current mode: 1 without a player.
int bestLevel()
{
    const cUserData* progress = cUserData::getInstance();
    return progress != nullptr ? progress->getBestLevel() : 1;
}
} // namespace

// ------------------------------------------------------------- cLevelButton

cLevelButton::cLevelButton(cComponent* parent, unsigned level) : UI::cButton(parent), m_level(level)
{
    iUIni* ini = Shell::requireConfig(cMapScreen::CONFIG, {u"LEVEL_BUTTON"});
    UI::cButton::loadUIni(ini, u"LEVEL_BUTTON");
    m_text = new UI::cText(this);
    m_text->loadUIni(ini, u"LEVEL_BUTTON_TEXT_LEVEL");
    m_text_na = new UI::cText(this);
    m_text_na->loadUIni(ini, u"LEVEL_BUTTON_TEXT_LEVEL_NA");
    m_expert = new UI::cPicture(this);
    m_expert->loadUIni(ini, u"LEVEL_BUTTON_PIC_EXPERT");
    m_passed = new UI::cPicture(this);
    m_passed->loadUIni(ini, u"LEVEL_BUTTON_PIC_PASSED");
    m_unpassed = new UI::cPicture(this);
    m_unpassed->loadUIni(ini, u"LEVEL_BUTTON_PIC_UNPASSED");
    for (UI::cControl* control :
         {static_cast<UI::cControl*>(m_text), static_cast<UI::cControl*>(m_text_na),
          static_cast<UI::cControl*>(m_expert), static_cast<UI::cControl*>(m_passed),
          static_cast<UI::cControl*>(m_unpassed)}) {
        pinChild(control, true);
        Shell::switchOn(control);
    }
    Shell::switchOn(this);
    // Set once the five children exist: refresh() uses them unchecked, and onShow() may run
    // earlier while the button is being switched on.
    m_built = true;
    refresh();
}

cLevelButton::~cLevelButton() = default;

void cLevelButton::onShow()
{
    // The state is worked out again at each showing, since progress may have changed in between.
    if (m_built)
        refresh();
    UI::cButton::onShow();
}

void cLevelButton::refresh()
{
    // Everything is hidden first, so the cases below just show what they need.
    for (UI::cControl* control :
         {static_cast<UI::cControl*>(m_text), static_cast<UI::cControl*>(m_text_na),
          static_cast<UI::cControl*>(m_expert), static_cast<UI::cControl*>(m_passed),
          static_cast<UI::cControl*>(m_unpassed)})
        control->hide();
    const int level = static_cast<int>(m_level);
    const WString number = Utils::toWString(level);
    m_text->setTextIndirect(number);
    m_text_na->setTextIndirect(number);

    // A level the table does not have cannot be chosen.
    if (level > cMapScreen::getShownLevelCount()) {
        // Leaves with both texts and the pictures hidden.
        disableButton();
        return;
    }

    bool completed = false;
    bool expert = false;
    if (cGMLevelTaskManager* tasks = cGMLevelTaskManager::getInstance()) {
        if (cGMLevelTask* task = tasks->getTask(level)) {
            // The stored result is loaded before its flags are read.
            task->loadResult();
            completed = task->completed;
            expert = task->expert;
        }
    }
    const int best = bestLevel();
    cPrefs* prefs = cPrefs::getInstance();
    // Each mode has its own keys: level 3 is "TASK_START_3" in the campaign and "TASK_START_F_3"
    // in free play.
    const WString startKey = (cUserData::isFreePlay() ? u"TASK_START_F_" : u"TASK_START_") + number;
    const bool started = prefs != nullptr && prefs->hasKey(startKey);

    bool usable = true;
    // The order of the cases matters. With best level 5 and nothing completed, level 5 is open and
    // unpassed, level 3 counts as passed unless it has a start key, and level 7 is locked unless
    // it has one. A completed level is passed whatever the best level says.
    if (completed) {
        m_passed->show();
        m_text->show();
        if (expert && !cUserData::isFreePlay())
            m_expert->show();
    } else if (level == best || started) {
        m_unpassed->show();
        m_text->show();
    } else if (level < best) {
        m_passed->show();
        m_text->show();
    } else {
        m_text_na->show();
        usable = false;
    }
    if (usable)
        enableButton();
    else
        disableButton();
}

// --------------------------------------------------------------- cMapScreen

cMapScreen::cMapScreen(cComponent* parent) : cGamePanel(parent)
{
    iUIni* ini = Shell::requireConfig(CONFIG, {u"COMMON", u"BUTTON_MENU", u"BUTTON_PLAY", u"BUTTON_NEXT",
                                               u"BUTTON_PREV", u"LEVEL_BUTTON"});
    m_menu = UI::iButton::Create(ini, u"BUTTON_MENU", this);
    m_play = UI::iButton::Create(ini, u"BUTTON_PLAY", this);
    m_next = UI::iButton::Create(ini, u"BUTTON_NEXT", this);
    m_prev = UI::iButton::Create(ini, u"BUTTON_PREV", this);
    m_page_text = new UI::cText(this);
    m_page_picture = new UI::cPicture(this);
    m_slider = new UI::cPicture(this);
    // Needs the controls created above, and creates the level buttons itself through
    // layOutLevels().
    loadUIni(ini, u"COMMON");
    setSnapToEnd(true);
    hide();
    disable();
    deactivate();
    // Set last, so that an onShow() during construction does not select a level or refresh a page.
    m_built = true;
}

cMapScreen::~cMapScreen()
{
    hide();
    disable();
    deactivate();
    m_page_pictures.clear();
}

void cMapScreen::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cGamePanel::loadUIni(ini, section);
    m_page_text->loadUIni(ini, u"TEXT_PAGE");
    // Keeps the text with its "{1}", which refreshPage() replaces by the page number on each turn.
    m_page_template = m_page_text->getText();
    m_page_picture->loadUIni(ini, u"PAGE_PICTURE");
    m_slider->loadUIni(ini, u"SLIDER");
    Utils::fromWString(m_slider_speed, ini->get(u"SLIDER", u"speed"));
    Utils::fromWString(m_slider_offset, ini->get(u"SLIDER", u"position"));
    m_page_pictures.clear();
    // Names are numbered from 1 but stored from 0, so "picture_1" belongs to page 0; the first gap
    // ends the list.
    for (int n = 1;; ++n) {
        const WString picture = ini->get(u"PAGE_PICTURE", u"picture_" + Utils::toWString(n));
        if (picture.empty())
            break;
        m_page_pictures.push_back(picture);
    }
    Utils::fromWString(m_per_page, ini->get(section, u"tasks_on_page"));
    // The page size is a divisor in the page sums and the step of the loop in layOutLevels(): 0
    // would divide by zero, or never get to the end.
    if (m_per_page < 1) {
        GameLog::write(LOG_WARNING, WString(CONFIG) + u": \"tasks_on_page\" is below 1; 1 level a page is shown");
        m_per_page = 1;
    }
    for (UI::iButton* button : {m_menu, m_play, m_next, m_prev})
        button->setOnClick(&cMapScreen::onButtonClick);
    for (UI::cControl* control :
         {static_cast<UI::cControl*>(m_menu), static_cast<UI::cControl*>(m_play), static_cast<UI::cControl*>(m_next),
          static_cast<UI::cControl*>(m_prev), static_cast<UI::cControl*>(m_page_text),
          static_cast<UI::cControl*>(m_page_picture), static_cast<UI::cControl*>(m_slider)}) {
        pinChild(control, true);
        Shell::switchOn(control);
    }

    m_road = cMapRoad(ini->get(u"ROAD", u"points"));
    if (m_road.isEmpty())
        GameLog::write(LOG_WARNING, WString(CONFIG) + u": [ROAD] \"points\" has no road; the levels stand at the centre");
    Decorations::loadFamily(ini, u"PICTURE_", Decorations::PICTURE, this, true);
    // The level buttons come after the decorations, over them.
    layOutLevels(getShownLevelCount());
}

int cMapScreen::getShownLevelCount()
{
    const cGMLevelTaskManager* tasks = cGMLevelTaskManager::getInstance();
    // Without a task manager there are no levels, and a negative count is treated as 0.
    return tasks != nullptr ? std::max(tasks->getLevelCount(), 0) : 0;
}

int cMapScreen::getLastLevelPlayed(int fallback)
{
    cPrefs* prefs = cPrefs::getInstance();
    if (prefs == nullptr)
        return fallback;
    // A day kept half-played is the day last played: its level is where
    // Continue goes, whatever the text of the last level says (one damaged
    // digit there must not send the player past or away from the day).
    int value = LevelSnapshot::keptDayLevel(*prefs, cUserData::isFreePlay(), getShownLevelCount());
    const WString key = cUserData::isFreePlay() ? u"last_task_num_f" : u"last_task_num";
    // A value of 0 means that no kept day was found, so the profile's own number for this mode is
    // tried next.
    if (value == 0 && !prefs->hasKey(key))
        return fallback;
    if (value == 0) {
        // Starts at the lowest int, so that text which leaves the value untouched fails the test
        // for 1 below and gives the fallback.
        value = std::numeric_limits<int>::min();
        Utils::fromWString(value, prefs->get(key));
    }
    // Levels count from 1; anything else in the profile is no level.
    if (value < 1)
        return fallback;
    // The level loop only enters levels the player has reached, so a number
    // past the best level is a damaged profile: it must not unlock levels.
    int last = std::max(getShownLevelCount(), 1);
    // With 20 levels, a best level of 7 and a stored 12, the result is 7. Without user data the
    // limit is just the number of levels.
    if (cUserData::getInstance() != nullptr)
        last = std::clamp(bestLevel(), 1, last);
    return std::min(value, last);
}

void cMapScreen::appear(bool withSound)
{
    // Taken before the base call, which may change both answers. Calling this on a screen already
    // open does not start the music again.
    const bool opens = !isVisible() && isIdle();
    cGamePanel::appear(withSound);
    if (opens)
        MenuMusic::play(cMusicPlayer::METAMAP);
}

void cMapScreen::onShow()
{
    if (!m_built) {
        UI::cControl::onShow();
        return;
    }
    // The mode may have changed since the last showing, and with it the number of levels. The
    // buttons also need their places before onLevelClick() reads one for the slider.
    layOutLevels(getShownLevelCount());
    cUserData* progress = cUserData::getInstance();
    if (progress != nullptr) {
        const int shown = std::max(getShownLevelCount(), 1);
        // The best level stands in when the profile has no usable last level. With an empty table
        // the upper limit is still 1, which keeps the clamp's range valid.
        progress->setLevel(std::clamp(getLastLevelPlayed(progress->getBestLevel()), 1, shown));
        const int level = cUserData::currentLevel();
        // Rounds down to the start of a page: with 10 levels a page, level 23 gives 10 * (22 / 10)
        // = 20, the page of levels 21 to 30.
        m_first_level = m_per_page * ((level - 1) / m_per_page);
        if (!m_level_buttons.empty())
            onLevelClick(m_level_buttons[static_cast<size_t>(std::clamp(level, 1, int(m_level_buttons.size())) - 1)]);
    }
    m_slider->setPosition(m_slider_target);
    // Follows the choice of level, because the page and the slider's visibility depend on it.
    refreshPage();
    realign();
    UI::cControl::onShow();
}

void cMapScreen::onLevelClick(cLevelButton* button)
{
    if (button == nullptr)
        return;
    if (cUserData* progress = cUserData::getInstance())
        progress->setLevel(static_cast<int>(button->getLevel()));
    // The configured slider position is used as an offset from the level's button, not as a place
    // on the screen.
    m_slider_target = button->getPosition() + m_slider_offset;
    m_slider->setPosition(m_slider_target);
    m_slider->show();
}

void cMapScreen::layOutLevels(int shown)
{
    // Each level of the table has its button; one left from a longer table
    // (the other mode's) stays, hidden.
    for (int n = int(m_level_buttons.size()) + 1; n <= shown; ++n) {
        // Just the missing buttons are made: with 12 present and 15 shown, these are 13, 14 and
        // 15. A button's index in the vector is its level minus 1, which the rest of the class
        // relies on.
        auto* button = new cLevelButton(this, static_cast<unsigned>(n));
        m_level_buttons.push_back(button);
        pinChild(button, true);
        button->setOnClick(&cMapScreen::onLevelButtonClick);
    }
    // Each page spreads its own levels over the whole road: a short last
    // page (or a short campaign) does not stop halfway along it.
    const int levels = std::max(shown, int(m_level_buttons.size()));
    // One entry for each button, hidden ones included, so the last loop can index it freely. The
    // zeros stay in use when there is no road.
    m_positions.assign(size_t(levels), Vector2(0.0f, 0.0f));
    for (int first = 0; first < levels; first += m_per_page) {
        // With 23 levels and 10 a page the counts are 10, 10 and 3, and the last three stand at
        // the start, middle and end of the road. On a page wholly past the shown levels the
        // difference is 0 or less and is raised to 1.
        const int count = std::clamp(shown - first, 1, m_per_page);
        const std::vector<Vector2> places = m_road.place(count);
        for (size_t i = 0; i < places.size() && first + int(i) < levels; ++i)
            m_positions[size_t(first) + i] = places[i];
        // Levels past the shown ones stay hidden; they wait at the start.
        for (int n = first + count; n < std::min(first + m_per_page, levels); ++n)
            m_positions[size_t(n)] = places.empty() ? Vector2(0.0f, 0.0f) : places.front();
    }
    for (size_t i = 0; i < m_level_buttons.size(); ++i)
        m_level_buttons[i]->setPosition(m_positions[i]);
}

void cMapScreen::refreshPage()
{
    const int shown = getShownLevelCount();
    layOutLevels(shown);
    // Pages start at multiples of the page size; the last is the one that
    // holds the last level shown.
    const int lastPage = m_per_page * ((std::max(shown, 1) - 1) / m_per_page);
    // The arrows add or subtract a page without checking, so the range is enforced here. With 23
    // levels and 10 a page, 30 becomes 20 and -10 becomes 0.
    m_first_level = std::clamp(m_first_level, 0, lastPage);
    if (m_first_level > 0)
        m_prev->show();
    else
        m_prev->hide();
    // With 23 levels and 10 a page the arrow shows at 0 and 10 but not at 20; with exactly 20
    // levels it is already hidden at 10.
    if (m_first_level + m_per_page < shown)
        m_next->show();
    else
        m_next->hide();

    // Shown again in the loop below if the selected level is on this page.
    m_slider->hide();
    const int current = cUserData::currentLevel();
    for (int i = 0; i < int(m_level_buttons.size()); ++i) {
        cLevelButton* button = m_level_buttons[static_cast<size_t>(i)];
        // Every button, shown or not, is locked past the table.
        button->refresh();
        // The index counts from 0, so level i + 1 belongs to it. The last test cuts off a short
        // final page and buttons left from a longer table.
        if (i >= m_first_level && i < m_first_level + m_per_page && i < shown) {
            button->show();
            if (i + 1 == current)
                m_slider->show();
        } else {
            button->hide();
        }
    }

    // The text counts pages from 1 and the pictures from 0. A page without a picture of its own
    // keeps the texture set before.
    const int page = m_first_level / m_per_page;
    m_page_text->setTextIndirect(Utils::stringReplaceAll(m_page_template, u"{1}", Utils::toWString(page + 1)));
    if (page < static_cast<int>(m_page_pictures.size()))
        m_page_picture->setTextureName(m_page_pictures[static_cast<size_t>(page)], 0);
}

void cMapScreen::process()
{
    UI::cPanel::process();
    if (!m_slider->isVisible())
        return;
    Vector2 position = m_slider->getPosition();
    if (position == m_slider_target)
        return;
    // One axis at a time: across first, then up or down.
    float step = m_slider_speed * getTickTimeMenu();
    // The other axis is zeroed in both points, so the whole step goes into one direction. Movement
    // up or down waits until x equals the target exactly.
    if (position.x != m_slider_target.x) {
        Vector2 x(position.x, 0.0f);
        moveTowards(x, Vector2(m_slider_target.x, 0.0f), step);
        position.x = x.x;
    } else {
        Vector2 y(0.0f, position.y);
        moveTowards(y, Vector2(0.0f, m_slider_target.y), step);
        position.y = y.y;
    }
    m_slider->setPosition(position);
}

void cMapScreen::onLevelButtonClick(cComponent* button)
{
    auto* level = dynamic_cast<cLevelButton*>(button);
    // Level buttons are created as direct children of the screen, so the parent leads back to it.
    auto* self = level != nullptr ? dynamic_cast<cMapScreen*>(level->getParent()) : nullptr;
    if (self != nullptr)
        self->onLevelClick(level);
}

void cMapScreen::onButtonClick(cComponent* button)
{
    auto* self = dynamic_cast<cMapScreen*>(button->getParent());
    if (self == nullptr)
        return;
    if (button == self->m_menu) {
        self->disappear(true);
        // Brings back the menu's music, which appear() replaced with the map's.
        MenuMusic::play(cMusicPlayer::MENU);
    } else if (button == self->m_next) {
        // May overshoot the pages; refreshPage() clamps it before it is used.
        self->m_first_level += self->m_per_page;
        self->refreshPage();
    } else if (button == self->m_prev) {
        self->m_first_level -= self->m_per_page;
        self->refreshPage();
    } else if (button == self->m_play) {
        // startGame() gets true when the selected level is also the one last played. The fallback
        // 0 matches no level button, so a profile without a usable last level gives false.
        const int current = cUserData::currentLevel();
        if (cMenuLoop* menu = cMenuLoop::getInstance())
            menu->startGame(current == getLastLevelPlayed(0));
    }
}
