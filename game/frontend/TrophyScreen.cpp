/*
 * Shows the trophies in a room, each with a picture for earned or not earned and a hint that opens
 * when the cursor rests on it. The screen loads its own settings first and then builds one cTrophy
 * per type, which places itself and its hint relative to the room. Showing the screen refreshes
 * pictures and hint texts from the trophy manager. Each process step lets at most one trophy count
 * down to its hint and closes the others. Opening and closing the screen also switches the menu
 * music.
 */
#include "frontend/TrophyScreen.h"

#include "core/Convert.h"
#include "core/Math.h"
#include "core/Rect.h"
#include "core/StringUtils.h"
#include "core/UIni.h"
#include "frontend/MenuLoop.h"
#include "frontend/MenuMusic.h"
#include "progression/TrophyManager.h"
#include "shell/ConfigCheck.h"
#include "shell/TypeNames.h"
#include "ui/Button.h"
#include "ui/Picture.h"

#include <algorithm>
#include <optional>

namespace
{
const WString& trophyName(int id)
{
    return cGMTypeNames::ms_trophy_types.getName(static_cast<eTrophyType>(id));
}

} // namespace

// ------------------------------------------------------------------ cTrophy

cTrophy::cTrophy(cComponent* room, int id) : UI::cTmpPanel(room), m_id(id)
{
    iUIni* ini = Shell::requireConfig(cTrophyScreen::CONFIG, {u"COMMON", u"HINT", u"HINT_TEXT"});
    // The hint is a child of the room, not of the trophy, so its position and depth do not follow
    // from the trophy and are worked out in loadUIni and placeHint.
    m_hint_panel = new cGamePanel(room);
    m_hint_button = UI::iButton::Create(ini, u"HINT_TEXT", m_hint_panel);
    m_hint_template = ini->get(u"HINT_TEXT", u"text_template");
    // Needs the hint panel and button, which loadUIni and placeHint use without a null check.
    loadUIni(ini, trophyName(id));
    m_hint_panel->hide();
    m_hint_panel->disable();
    m_hint_panel->pinChild(m_hint_button, true);
    if (auto* panel = dynamic_cast<UI::cPanel*>(room))
        panel->pinChild(m_hint_panel, true);
    m_hint_button->show();
    m_hint_button->enable();
    m_hint_button->activate();
}

cTrophy::~cTrophy()
{
    hide();
    disable();
    deactivate();
}

void cTrophy::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    UI::cTmpPanel::loadUIni(ini, section);
    Vector2 roomPosition(0.0f, 0.0f);
    Utils::fromWString(roomPosition, ini->get(u"COMMON", u"position"));
    // The file gives trophy and room positions in the same space, while a child is placed relative
    // to its room: a trophy at (500, 300) in a room at (100, 50) ends up at (400, 250).
    setPosition(getPosition() - roomPosition);

    m_hint_panel->loadUIni(ini, u"HINT");
    // Adds the trophy's depth by hand: a hint depth of 5 on a trophy of depth 10 becomes 15.
    m_hint_panel->setDeep(m_hint_panel->getDeep() + getDeep());
    Utils::fromWString(m_delay, ini->get(u"HINT", u"delay"));

    iUIni* trophies = Shell::requireConfig(cTrophyScreen::TROPHY_CONFIG, {u"PICTURES"});
    // The picture keys use the type name in lower case: a type named "ABC" would look up
    // "abc_earned" and "abc_not_earned".
    const WString key = trophyName(m_id).lower();
    m_earned_picture = trophies->get(u"PICTURES", key + u"_earned");
    m_not_earned_picture = trophies->get(u"PICTURES", key + u"_not_earned");

    const WString rect = ini->get(section, u"rect");
    if (!rect.empty())
        m_area.load(rect);
    placeHint(ini);
    m_countdown = m_delay;
}

void cTrophy::placeHint(iUIni* ini)
{
    m_tail.load(ini, u"HINT_TEXT");
    const auto* room = dynamic_cast<const cGamePanel*>(getParent());
    // Fewer than three points enclose no area; the hint is then aimed without limits and without a
    // middle line.
    const bool bounded = room != nullptr && room->getBounds().getPointCount() >= 3;
    std::optional<Rect> inside;
    std::optional<float> middle;
    if (bounded) {
        inside = room->getBounds().getBoundingRect();
        middle = room->getBounds().getBoundingCenter().x;
    }
    Rect area = m_area.getPointCount() > 0 ? m_area.getBoundingRect() : Rect(0.0f, 0.0f, 0.0f, 0.0f);
    // Moves the hover area from the trophy's own coordinates into the room's, in which the hint
    // panel is placed. A trophy without an area uses an empty rectangle at its position.
    area.move(getPosition());
    // Places the hint and the rest state its appear animation starts from.
    m_hint_panel->setAlignedPosition(m_tail.aim(m_hint_button, area, inside, middle));
    m_hint_panel->realign();
}

void cTrophy::refresh()
{
    const cGMTrophyManager* manager = cGMTrophyManager::getInstance();
    // Without a manager, or with an id out of range, the trophy counts as not earned, and name and
    // text stay empty in the hint.
    const bool earned = manager != nullptr && m_id >= 0 && m_id < TROPHY_TYPE_COUNT && manager->earned[m_id];
    setTextureName(earned ? m_earned_picture : m_not_earned_picture, 0);
    WString name, text;
    if (manager != nullptr && m_id >= 0 && m_id < TROPHY_TYPE_COUNT) {
        const cGMTrophyManager::sTrophy& trophy = manager->trophies[m_id];
        manager->getTexts(m_id, trophy.value, trophy.current, trophy.best, false, name, text);
    }
    WString hint = Utils::stringReplaceAll(m_hint_template, u"#NAME#", name);
    hint = Utils::stringReplaceAll(hint, u"#TEXT#", text);
    m_hint_button->setTextIndirect(hint);
}

bool cTrophy::isHovered()
{
    if (!isVisible())
        return false;
    // m_area is relative to the trophy: a cursor at (420, 260) over a trophy at (400, 250) is
    // tested as (20, 10).
    return Math::pointInPolygon(getCursorPos() - getAbsolutePosition(), m_area);
}

// ------------------------------------------------------------ cTrophyScreen

cTrophyScreen::cTrophyScreen(cComponent* parent) : cGamePanel(parent)
{
    iUIni* ini = Shell::requireConfig(CONFIG, {u"COMMON", u"BUTTON", u"HINT", u"HINT_TEXT"});
    m_close = UI::iButton::Create(ini, u"BUTTON", this);
    // Loaded before the trophies are built, because their placeHint asks this panel for its
    // bounds.
    loadUIni(ini, u"COMMON");
    m_close->setOnClick(&cTrophyScreen::onClose);

    m_left_frame = new UI::cPicture(this);
    m_left_frame->loadUIni(ini, u"LEFT_FRAME");
    m_right_frame = new UI::cPicture(this);
    m_right_frame->loadUIni(ini, u"RIGHT_FRAME");
    for (UI::cControl* control : {static_cast<UI::cControl*>(m_left_frame), static_cast<UI::cControl*>(m_right_frame),
                                  static_cast<UI::cControl*>(m_close)}) {
        pinChild(control, true);
        control->show();
        control->enable();
        control->activate();
    }

    for (int id = 0; id < TROPHY_TYPE_COUNT; ++id) {
        auto* trophy = new cTrophy(this, id);
        pinChild(trophy, true);
        trophy->show();
        trophy->enable();
        trophy->activate();
        m_trophies.push_back(trophy);
    }
    // The topmost trophy answers first where hover areas overlap.
    std::stable_sort(m_trophies.begin(), m_trophies.end(), [](const cTrophy* a, const cTrophy* b) {
        // The greater depth comes first: 3, 8, 5 become 8, 5, 3. From here on an index in
        // m_trophies is not a trophy id.
        if (a->getAbsoluteDeep() != b->getAbsoluteDeep())
            return a->getAbsoluteDeep() > b->getAbsoluteDeep();
        return a > b;
    });
    hide();
    disable();
    deactivate();
    m_built = true;
}

cTrophyScreen::~cTrophyScreen()
{
    hide();
    disable();
    deactivate();
    // Drops the pointers without deleting the trophies, which were created with this screen as
    // parent.
    m_trophies.clear();
}

void cTrophyScreen::onShow()
{
    // While the constructor is still at work, the trophies are not refreshed and only the
    // control's own part runs.
    if (!m_built) {
        UI::cControl::onShow();
        return;
    }
    for (cTrophy* trophy : m_trophies)
        trophy->refresh();
    realign();
    UI::cControl::onShow();
}

void cTrophyScreen::process()
{
    const float dt = getTickTimeMenu();
    bool found = false;
    for (cTrophy* trophy : m_trophies) {
        cGamePanel* hint = trophy->getHintPanel();
        if (!found && trophy->isHovered()) {
            // With a delay of 0.5 s and ticks of 0.2 the countdown goes 0.3, 0.1, -0.1, and the
            // hint opens on the third step. It is asked to appear again on each further step under
            // the cursor.
            trophy->setCountdown(trophy->getCountdown() - dt);
            if (trophy->getCountdown() <= 0.0f)
                hint->appear(false);
            found = true;
        } else {
            // Leaving the trophy restores the full delay, so hover time does not add up over
            // several visits. A trophy covered by one earlier in the list is treated the same way.
            trophy->setCountdown(trophy->getHintDelay());
            hint->disappear(false);
        }
    }
    UI::cPanel::process();
}

void cTrophyScreen::appear(bool withSound)
{
    // Taken before the base call, which may change both states. A call on a screen already visible
    // or still in motion does not start the music again.
    const bool opens = !isVisible() && isIdle();
    cGamePanel::appear(withSound);
    if (opens)
        MenuMusic::play(cMusicPlayer::TROPHY_ROOM);
}

void cTrophyScreen::disappear(bool withSound)
{
    const bool closes = isVisible() && isIdle();
    cGamePanel::disappear(withSound);
    // The music to return to depends on where the screen was opened: the menu's while a menu loop
    // exists, otherwise the game's.
    if (closes)
        MenuMusic::play(cMenuLoop::getInstance() != nullptr ? cMusicPlayer::MENU : cMusicPlayer::GAME);
}

void cTrophyScreen::onClose(cComponent* button)
{
    // The button was created with the screen as its parent, so one step up is enough.
    if (auto* self = dynamic_cast<cTrophyScreen*>(button->getParent()))
        self->disappear(true);
}
