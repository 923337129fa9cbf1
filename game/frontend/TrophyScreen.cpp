#include "frontend/TrophyScreen.h"

#include "core/Convert.h"
#include "core/Math.h"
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
#include <cmath>
#include <vector>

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
    m_hint_panel = new cGamePanel(room);
    m_hint_button = UI::iButton::Create(ini, u"HINT_TEXT", m_hint_panel);
    m_hint_template = ini->get(u"HINT_TEXT", u"text_template");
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
    setPosition(getPosition() - roomPosition);

    m_hint_panel->loadUIni(ini, u"HINT");
    m_hint_panel->setDeep(m_hint_panel->getDeep() + getDeep());
    Utils::fromWString(m_delay, ini->get(u"HINT", u"delay"));

    iUIni* trophies = Shell::requireConfig(cTrophyScreen::TROPHY_CONFIG, {u"PICTURES"});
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
    Vector2 tail(0.0f, 0.0f);
    Utils::fromWString(tail, ini->get(u"HINT_TEXT", u"tail"));
    const Vector2 scale = m_hint_button->getScale();
    tail = tail * scale;
    auto* cloud = dynamic_cast<UI::cButton*>(m_hint_button);
    const Vector2 size = cloud != nullptr ? cloud->getPicture()->getSpriteSize() : m_hint_button->getSize();
    const Vector2 half(std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f);

    const auto* room = dynamic_cast<const cGamePanel*>(getParent());
    const bool bounded = room != nullptr && room->getBounds().getPointCount() >= 3;
    const Rect inside = bounded ? room->getBounds().getBoundingRect() : Rect(0.0f, 0.0f, 0.0f, 0.0f);
    const float middle = bounded ? room->getBounds().getBoundingCenter().x : 0.0f;
    const Rect& area = m_area.getBoundingRect();
    const float areaMiddle = m_area.getPointCount() > 0 ? (area.leftTop.x + area.rightBottom.x) * 0.5f : 0.0f;

    struct sWay
    {
        bool mirrored;
        bool upsideDown;
        Vector2 center;
    };
    std::vector<sWay> ways;
    for (bool upsideDown : {false, true})
        for (bool mirrored : {false, true}) {
            const float edge = m_area.getPointCount() == 0 ? 0.0f
                               : upsideDown                ? area.rightBottom.y
                                                           : area.leftTop.y;
            const Vector2 tip = getPosition() + Vector2(areaMiddle, edge);
            const Vector2 turned(mirrored ? -tail.x : tail.x, upsideDown ? -tail.y : tail.y);
            ways.push_back({mirrored, upsideDown, tip - turned});
        }
    // Above the trophy before under it, then leaning towards the middle.
    std::stable_sort(ways.begin(), ways.end(), [middle](const sWay& a, const sWay& b) {
        if (a.upsideDown != b.upsideDown)
            return !a.upsideDown;
        return std::fabs(a.center.x - middle) < std::fabs(b.center.x - middle);
    });
    auto fits = [&](const sWay& way) {
        return way.center.x - half.x >= inside.leftTop.x && way.center.x + half.x <= inside.rightBottom.x &&
               way.center.y - half.y >= inside.leftTop.y && way.center.y + half.y <= inside.rightBottom.y;
    };
    const auto chosen = bounded ? std::find_if(ways.begin(), ways.end(), fits) : ways.end();
    const sWay& way = chosen != ways.end() ? *chosen : ways.front();

    turnHint(way.mirrored, way.upsideDown);
    // Places the hint and the rest state its appear animation starts from.
    m_hint_panel->setAlignedPosition(way.center);
    m_hint_panel->realign();
}

void cTrophy::turnHint(bool mirrored, bool upsideDown)
{
    auto* cloud = dynamic_cast<UI::cButton*>(m_hint_button);
    if (cloud == nullptr)
        return;
    // Only the picture turns; the text keeps reading left to right, its
    // offset on the cloud's body turned with it.
    cloud->getPicture()->setTransformFlag(UI::cControl::TF_MIRROR_Y, mirrored);
    cloud->getPicture()->setTransformFlag(UI::cControl::TF_MIRROR_X, upsideDown);
    const float flipX = mirrored != m_hint_mirrored ? -1.0f : 1.0f;
    const float flipY = upsideDown != m_hint_upside_down ? -1.0f : 1.0f;
    for (UI::iButton::eBtnState state :
         {UI::iButton::BS_NORMAL, UI::iButton::BS_HOVER, UI::iButton::BS_PRESSED, UI::iButton::BS_DISABLED}) {
        const Vector2 offset = cloud->getTextOffset(state);
        cloud->setTextOffset(Vector2(offset.x * flipX, offset.y * flipY), state);
    }
    m_hint_mirrored = mirrored;
    m_hint_upside_down = upsideDown;
}

void cTrophy::refresh()
{
    const cGMTrophyManager* manager = cGMTrophyManager::getInstance();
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
    return Math::pointInPolygon(getCursorPos() - getAbsolutePosition(), m_area);
}

// ------------------------------------------------------------ cTrophyScreen

cTrophyScreen::cTrophyScreen(cComponent* parent) : cGamePanel(parent)
{
    iUIni* ini = Shell::requireConfig(CONFIG, {u"COMMON", u"BUTTON", u"HINT", u"HINT_TEXT"});
    m_close = UI::iButton::Create(ini, u"BUTTON", this);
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
    m_trophies.clear();
}

void cTrophyScreen::onShow()
{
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
            trophy->setCountdown(trophy->getCountdown() - dt);
            if (trophy->getCountdown() <= 0.0f)
                hint->appear(false);
            found = true;
        } else {
            trophy->setCountdown(trophy->getHintDelay());
            hint->disappear(false);
        }
    }
    UI::cPanel::process();
}

void cTrophyScreen::appear(bool withSound)
{
    const bool opens = !isVisible() && isIdle();
    cGamePanel::appear(withSound);
    if (opens)
        MenuMusic::play(cMusicPlayer::TROPHY_ROOM);
}

void cTrophyScreen::disappear(bool withSound)
{
    const bool closes = isVisible() && isIdle();
    cGamePanel::disappear(withSound);
    if (closes)
        MenuMusic::play(cMenuLoop::getInstance() != nullptr ? cMusicPlayer::MENU : cMusicPlayer::GAME);
}

void cTrophyScreen::onClose(cComponent* button)
{
    if (auto* self = dynamic_cast<cTrophyScreen*>(button->getParent()))
        self->disappear(true);
}
