#pragma once

// The whole program headless with a player on the menu, entered into a
// level through the menu's exit codes, and the helpers the level roads
// share: dialogs pressed as a player going on would, the confirm panel's
// answers, clicks at screen points and on the objects of the field.

#include "core/Math.h"
#include "core/Time.h"
#include "core/Timer.h"
#include "frontend/MenuLoop.h"
#include "hud/ConfirmPanel.h"
#include "hud/FailPanel.h"
#include "hud/StartPanel.h"
#include "hud/TrophyPanel.h"
#include "hud/WinPanel.h"
#include "platform/Window.h"
#include "progression/LevelTaskManager.h"
#include "progression/TutorialManager.h"
#include "progression/TutorialPointers.h"
#include "resources/ResourceManager.h"
#include "core/UIni.h"
#include "shell/ByteStream.h"
#include "shell/ExtendedSound.h"
#include "shell/LevelSnapshot.h"
#include "shell/Prefs.h"
#include "shell/SoundPlayer.h"
#include "shell/UserData.h"
#include "support/ProgramStage.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "level/GameLoop.h"
#include "world/ObjectManager.h"
#include "world/Terrain.h"
#include "world/TerrainObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Fixtures
{
// The whole program headless, entered into a level through the menu's exit
// codes as the menu's buttons do.
class LevelStage : public ProgramStage
{
protected:

    // Starts the program with a player and waits on the menu.
    void startWithPlayer(bool skipLessons = true)
    {
        startEngine();
        set(u"Game", u"show_logo", u"0");
        startLoop();
        prefs()->currentUser = prefs()->addUser(u"Ann");
        // A player who skipped the lessons, unless the road is the lessons'.
        if (skipLessons)
            prefs()->set(cGMTutorialManager::KEY_SKIPPED, WString(u"1"));
        ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
    }
    // From the menu into the level of the mode: a new game (code 3) or the
    // continued one (code 2).
    // A new game on a later level starts it from the farm as the first day
    // left it (see storeStartOf), as a player who won the days before does.
    // With withEarnings, the start holds the money of a player who won
    // every day before it (the start money and each day's reward).
    void enterLevel(int level, int mode = 0, int exitCode = 3, bool withEarnings = false)
    {
        if (exitCode == 3 && level > 1) {
            progress()->setMode(mode);
            if (prefs()->getSize(cGMGameLoop::startKey(level)) == 0)
                storeStartOf(level, mode, withEarnings);
        }
        openLevel(level, mode, exitCode);
        if (exitCode == 3) {
            ASSERT_EQ(progress()->getColumn(mode).level, level) << "the level has no start to begin from";
        }
    }
    // Winning a day stores the next day's start; a player put on a later
    // day directly has none, and the loop would fall back to the first day.
    // The first day's start is stored as the day's: the farm as it stands
    // when the game begins, with the day's own goal.
    void storeStartOf(int level, int mode, bool withEarnings = false)
    {
        openLevel(1, mode, 3);
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000));
        std::vector<uint8_t> stored(prefs()->getSize(cGMGameLoop::startKey(1)));
        ASSERT_FALSE(stored.empty());
        prefs()->get(cGMGameLoop::startKey(1), stored.data(), static_cast<unsigned>(stored.size()));
        sByteStream payload;
        ASSERT_TRUE(LevelSnapshot::unwrap(stored, payload));
        ASSERT_GE(payload.bytes.size(), sizeof(int32_t));
        const int32_t day = level;
        std::memcpy(payload.bytes.data(), &day, sizeof day);
        if (withEarnings) {
            ASSERT_GE(payload.bytes.size(), 2 * sizeof(int32_t));
            int32_t money = 0;
            std::memcpy(&money, payload.bytes.data() + sizeof day, sizeof money);
            for (int earlier = 1; earlier < level; ++earlier)
                money += game()->getLevelTaskManager()->getTask(earlier)->reward;
            std::memcpy(payload.bytes.data() + sizeof day, &money, sizeof money);
        }
        const std::vector<uint8_t> start = LevelSnapshot::wrap(payload);
        prefs()->set(cGMGameLoop::startKey(level), start.data(), static_cast<unsigned>(start.size()));
        game()->confirmMenu();
        answer(true);
        ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 800));
    }
    // From the menu into the level as the menu's exit code asks, whatever
    // start the level finds.
    void openLevel(int level, int mode, int exitCode)
    {
        progress()->setMode(mode);
        progress()->setLevel(level);
        cMenuLoop* menu = m_loop->getMenuLoop();
        ASSERT_NE(menu, nullptr);
        menu->setExitCode(exitCode);
        menu->setFinished(true);
        ASSERT_TRUE(settleIn(cGeneralLoop::GAME, 800));
    }
    // Runs frames until a new level loop has replaced the one that left (a
    // new one may take the old one's address).
    bool rebuilt()
    {
        return frameUntil(800, [&] {
            return !m_loop->isSwitching() && game() != nullptr && game()->getState() != cGMGameLoop::STATE_LEAVING;
        });
    }
    // Runs frames until the loop is in the state, pressing on the way the
    // one button of each level dialog that shows (start, trophy, win, and
    // the fail panel's retry), as a player going on would.
    bool inState(int32_t state, int frames = 400)
    {
        return frameUntil(frames, [&] {
            if (game() == nullptr)
                return false;
            if (game()->getState() == state)
                return true;
            cGMGameLoop* loop = game();
            pressIfShown(loop->getStartPanel(), loop->getStartPanel()->getStartButton());
            pressIfShown(loop->getTrophyPanel(), loop->getTrophyPanel()->getButton());
            pressIfShown(loop->getWinPanel(), loop->getWinPanel()->getButton());
            pressIfShown(loop->getFailPanel(), loop->getFailPanel()->getButton());
            return false;
        });
    }
    // The hint that waits for Got it put away, as a player does; whether
    // one stood ready for it.
    bool pressGotIt()
    {
        for (cGMTutorialHint* hint : cGMTutorialHint::getLive())
            if (!hint->isLeaving() && hint->isVisible() && hint->isReady() && hint->getCloseButton()->isVisible()) {
                press(hint->getCloseButton());
                return true;
            }
        return false;
    }
    // A button pressed as a player presses it: a left click on its centre
    // through the window's message queue, so that whatever covers it or
    // keeps it from answering keeps the click from it as well.
    virtual void press(UI::iButton* button)
    {
        ASSERT_NE(button, nullptr);
        click(button);
    }
    void pressIfShown(cGamePanel* panel, UI::iButton* button)
    {
        if (panel->isVisible() && panel->isReady() && panel->isEnabled())
            press(button);
    }
    // The question on the confirm panel is the one of the section.
    bool asks(const char16_t* section) const
    {
        iUIni* ini = iResourceManager::getInstance()->getUIni(cGMConfirmPanel::CONFIG);
        return ini != nullptr && game()->getConfirmPanel()->getMessage()->getTextID() == ini->get(section, u"message");
    }
    cGMGameLoop* game() const { return m_loop->getGameLoop(); }
    cPrefs* prefs() const { return m_loop->getPrefs(); }
    cUserData* progress() const { return m_loop->getUserData(); }
    cGMLevelTask& goal() const { return game()->getLevelTaskManager()->runningGoal(); }
    bool timerPaused() const { return iTime::getInstance()->getTimer(u"game_timer")->isPaused(); }
    size_t playing(const char16_t* sound) const
    {
        cExtendedSound* extended = m_loop->getSoundPlayer()->getSound(sound);
        return extended != nullptr ? extended->getPlayingCount() : 0u;
    }
    // The level field of a stored snapshot, or -1 when it does not unwrap.
    int32_t snapshotLevel(const WString& key) const
    {
        std::vector<uint8_t> stored(prefs()->getSize(key));
        prefs()->get(key, stored.data(), static_cast<unsigned>(stored.size()));
        sByteStream payload;
        int32_t level = -1;
        if (LevelSnapshot::unwrap(stored, payload))
            payload.readWhole(level);
        return level;
    }
    void answer(bool yes)
    {
        // Clicked once it has come in, as a player's click only lands then.
        cGMConfirmPanel* panel = game()->getConfirmPanel();
        ASSERT_TRUE(frameUntil(120, [&] { return panel->isVisible() && panel->isReady() && panel->isEnabled(); }));
        press(yes ? panel->getYesButton() : panel->getNoButton());
        // Until the answer has been taken: the level leaves, or the panel
        // has gone and may be asked again.
        frameUntil(120, [&] {
            return game() == nullptr || game()->getState() == cGMGameLoop::STATE_LEAVING || !panel->isVisible();
        });
    }
    // A left click at the screen point: pressed in one frame, released in
    // the next.
    void leftClickAt(int x, int y)
    {
        mouse(SDL_MOUSEMOTION, x, y);
        mouse(SDL_MOUSEBUTTONDOWN, x, y);
        frame();
        mouse(SDL_MOUSEBUTTONUP, x, y);
        frame();
    }
    // A left click on the terrain point, brought into view first.
    void clickGround(const Vector2& point)
    {
        bringIntoView(point);
        const Vector2 at = game()->getTerrain()->terrainToScreen(point);
        leftClickAt(static_cast<int>(at.x), static_cast<int>(at.y));
    }
    // A left click on bare ground (nothing under the cursor) about the
    // terrain point: the point itself, else one a little away; false when
    // none of them is bare.
    bool clickBareGround(const Vector2& near)
    {
        for (const Vector2 offset : {Vector2(0.0f, 0.0f), Vector2(-160.0f, 100.0f), Vector2(160.0f, 100.0f),
                                     Vector2(0.0f, 160.0f), Vector2(-160.0f, -100.0f), Vector2(160.0f, -100.0f)}) {
            const Vector2 point = near + offset;
            bringIntoView(point);
            const Vector2 at = game()->getTerrain()->terrainToScreen(point);
            mouse(SDL_MOUSEMOTION, int(at.x), int(at.y));
            frame();
            if (game()->getObjectManager()->getHovered() == nullptr) {
                leftClickAt(int(at.x), int(at.y));
                return true;
            }
        }
        return false;
    }
    // A right click (it drops what the cursor carries), pressed in one
    // frame and released in the next.
    void rightClickAt(int x, int y)
    {
        mouse(SDL_MOUSEMOTION, x, y);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.button = SDL_BUTTON_RIGHT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = x;
            event.button.y = y;
            Platform::processEvent(event);
            frame();
        }
    }
    // The view scrolled with the arrow keys until the terrain point lies
    // well inside the screen, below the top bar and what hangs from it;
    // false when the view will not go there.
    bool bringIntoView(const Vector2& point)
    {
        cGMTerrain* terrain = game()->getTerrain();
        const Rect view = terrain->getViewportRect();
        const float margin = 140.0f;
        SDL_Scancode held = SDL_SCANCODE_UNKNOWN;
        bool shown = false;
        Vector2 last = terrain->terrainToScreen(point);
        // A lesson holds the view, and the farm's edge stops it.
        int still = 0;
        for (int i = 0; i < 600 && !shown && still < 8; ++i) {
            const Vector2 at = terrain->terrainToScreen(point);
            still = at.x == last.x && at.y == last.y ? still + 1 : 0;
            last = at;
            SDL_Scancode wanted = SDL_SCANCODE_UNKNOWN;
            if (at.x < view.leftTop.x + margin)
                wanted = SDL_SCANCODE_LEFT;
            else if (at.x > view.rightBottom.x - margin)
                wanted = SDL_SCANCODE_RIGHT;
            else if (at.y < view.leftTop.y + margin + 80.0f)
                wanted = SDL_SCANCODE_UP;
            else if (at.y > view.rightBottom.y - margin)
                wanted = SDL_SCANCODE_DOWN;
            if (wanted != held) {
                if (held != SDL_SCANCODE_UNKNOWN)
                    key(held, false);
                if (wanted != SDL_SCANCODE_UNKNOWN)
                    key(wanted, true);
                held = wanted;
            }
            shown = wanted == SDL_SCANCODE_UNKNOWN;
            if (!shown)
                frame();
        }
        if (held != SDL_SCANCODE_UNKNOWN)
            key(held, false);
        frame();
        const Vector2 at = terrain->terrainToScreen(point);
        return at.x >= view.leftTop.x && at.x <= view.rightBottom.x && at.y >= view.leftTop.y &&
               at.y <= view.rightBottom.y;
    }
    // Whether the object is still on the field: placed there, a part of
    // something placed (a tray, an input) or a plant. What was listed before
    // some frames may be gone after them (a dead bed fades out and leaves the
    // field); its pointer is only compared here, never followed.
    bool onField(const iGMTerrainObject* object) const
    {
        if (object == nullptr)
            return false;
        cGMObjectManager* field = game()->getObjectManager();
        const std::vector<iGMTerrainObject*>& plants = field->getPlants();
        if (field->contains(object) || std::find(plants.begin(), plants.end(), object) != plants.end())
            return true;
        std::vector<cComponent*> open(field->getObjects().begin(), field->getObjects().end());
        while (!open.empty()) {
            cComponent* component = open.back();
            open.pop_back();
            for (cComponent* child : component->getOwned()) {
                if (dynamic_cast<const iGMTerrainObject*>(child) == object)
                    return true;
                open.push_back(child);
            }
        }
        return false;
    }
    // The screen point over the object, found as a player finds it: the
    // view is scrolled to it with the arrow keys and the cursor moved over
    // the points around its foot (as it stands in that frame) until the
    // field reports it under the cursor. A part of a building (a tray)
    // stands where its building puts it.
    bool pointAt(const iGMTerrainObject* object, int& x, int& y)
    {
        if (!onField(object))
            return false;
        auto* placed = const_cast<iGMTerrainObject*>(object);
        cGMTerrain* terrain = game()->getTerrain();
        // Frames run while it is sought: it is looked for on the field after
        // each before it is followed again.
        bringIntoView(placed->getTerrainOrigin());
        if (!onField(object))
            return false;
        // The cursor on the screen point for a frame: 1 when the field shows
        // the object under it, -1 when it left the field, else 0.
        auto tryPoint = [&](const Vector2& at) {
            x = static_cast<int>(at.x);
            y = static_cast<int>(at.y);
            mouse(SDL_MOUSEMOTION, x, y);
            frame();
            if (game()->getObjectManager()->getHovered() == object)
                return 1;
            return onField(object) ? 0 : -1;
        };
        // A point of its click area (about its foot), where the field has
        // it now.
        auto onArea = [&](const Vector2& offset) {
            return terrain->terrainToScreen(placed->getTerrainOrigin() + offset);
        };
        const bool hasArea = placed->getClickArea().getPointCount() >= 3;
        // First the middle of what it shows, where a player aims at a tall
        // thing (a palm's crown) or one whose foot another hides.
        const Rect area = placed->getClickArea().getBoundingRect();
        const Vector2 centre = (area.leftTop + area.rightBottom) * 0.5f;
        if (hasArea && Math::pointInPolygon(centre, placed->getClickArea()))
            if (const int found = tryPoint(onArea(centre)); found != 0)
                return found > 0;
        for (int up = 0; up <= 120; up += 6) {
            for (int side : {0, -8, 8, -16, 16, -28, 28}) {
                // Taken anew each time: an animal walks on while it is sought.
                if (const int found = tryPoint(onArea(Vector2(0.0f, 0.0f)) + Vector2(float(side), float(-up))); found != 0)
                    return found > 0;
            }
        }
        // Something stands in front of its foot (a tree before a hen house's
        // egg tray): any uncovered point of its click area, as a player
        // aims past what is in the way.
        if (!hasArea)
            return false;
        for (float dy = area.rightBottom.y; dy >= area.leftTop.y; dy -= 6.0f) {
            for (float dx = area.leftTop.x; dx <= area.rightBottom.x; dx += 6.0f) {
                if (!Math::pointInPolygon(Vector2(dx, dy), placed->getClickArea()))
                    continue;
                if (const int found = tryPoint(onArea(Vector2(dx, dy))); found != 0)
                    return found > 0;
            }
        }
        return false;
    }
    // A left click on the object; false when no point shows it.
    bool clickObject(const iGMTerrainObject* object)
    {
        int x = 0, y = 0;
        if (!pointAt(object, x, y))
            return false;
        leftClickAt(x, y);
        return true;
    }
    // The n-th shown object of the type on the field (0 first), or null.
    iGMTerrainObject* objectOfType(int32_t type, size_t n = 0) const
    {
        for (iGMTerrainObject* object : game()->getObjectManager()->getObjects())
            if (object->getClid() == type && object->isVisible() && n-- == 0)
                return object;
        return nullptr;
    }
    // The n-th object of the kind on the field (0 first), or null.
    iGMTerrainObject* objectOfKind(int32_t kind, size_t n = 0) const
    {
        for (iGMTerrainObject* object : game()->getObjectManager()->getObjects()) {
            if (object->getKind() == kind && n-- == 0)
                return object;
        }
        return nullptr;
    }
};
} // namespace Fixtures
