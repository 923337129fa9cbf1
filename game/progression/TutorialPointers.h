#pragma once

#include "ui/Scavenger.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/GamePanel.h"
#include "shell/ScreenCover.h"

#include <array>
#include <set>
#include <vector>

class cPictureFX;
class iGMTerrainObject;
class iUIni;

namespace UI
{
class cText;
class iButton;
} // namespace UI

// The tutorial's pointers: arrows, circles and a text hint that a step puts
// up and hides when it ends. Each is a game panel read from one section of
// its file, placed by the section's "type": "object" pins it to the step's
// target object, "terrain" to the terrain panel, anything else puts it on
// the screen layer with normalized alignment (positions relative to the
// screen). A pointer told to hide is dismissed: it disappears through its
// transition and is then deleted through the scavenger (a hidden panel is
// no longer processed, so the end of the transition itself hands it over).
// Each class keeps the set of its live pointers.
template <class T>
class tTutorialPointer : public cGamePanel
{
public:
    ~tTutorialPointer() override { ms_live.erase(self()); }

    bool isDismissed() const { return m_dismissed; }
    // Told to hide: disappearing, or already gone.
    bool isLeaving() const { return m_leaving; }
    bool isPinned() const { return m_pinned; }
    static const std::set<T*>& getLive() { return ms_live; }

protected:
    explicit tTutorialPointer(cComponent* parent) : cGamePanel(parent) { ms_live.insert(self()); }

    // A new pointer placed by the section's "type" (see above), before its
    // sections are loaded; null for an object pointer without a target.
    // The pointer as its class, for the live set, while the class part is
    // not built yet or already gone: only the address is kept then, and a
    // downcast would read a class part that is not there. The class derives
    // from this base alone, so both share their address.
    T* self() { return static_cast<T*>(static_cast<void*>(this)); }

    static T* place(iUIni* ini, const WString& section, iGMTerrainObject* target);

    // Disappears (with sound); markNow marks it dismissed at once rather
    // than when the transition ends. One that is not shown goes at once.
    void goAway(bool markNow)
    {
        m_leaving = true;
        if (markNow)
            m_dismissed = true;
        if (!isVisible()) {
            onDisappeared();
            return;
        }
        // A panel mid-transition ignores a new one: end it first.
        if (!isIdle())
            finishTransition();
        disappear(true);
    }
    void onDisappeared() override
    {
        m_dismissed = true;
        cScavenger::discard(this);
    }

    bool m_dismissed = false;
    bool m_leaving = false;
    bool m_pinned = false;

private:
    static std::set<T*> ms_live;
};

template <class T>
std::set<T*> tTutorialPointer<T>::ms_live;

// A pointer drawn by one animated picture: the arrows and the circles. It
// loads "COMMON", then its own section, then its picture from "PICTURE".
template <class T>
class tPicturePointer : public tTutorialPointer<T>
{
public:
    void loadUIni(iUIni* ini, const WString& section) override;
    cPictureFX* getPicture() const { return m_picture; }

protected:
    explicit tPicturePointer(cComponent* parent);

    // The step's pointers from the file: sections "<step>", "<step>_02",
    // "<step>_03", ... up to the first missing one; each is placed, loaded
    // and handed to ready.
    static void createNumbered(const char16_t* file, const WString& step, iGMTerrainObject* target,
                               void (*ready)(T*));

    cPictureFX* m_picture = nullptr;
};

// An animated arrow; it waits "appear_delay" seconds of menu time before it
// appears. An arrow on the field stands where its section puts it, over
// its target, unless it would cover the step's hint or the interface
// ("COMMON" "keep_clear": screen rectangles "x1,y1,x2,y2" separated by
// ";"), another tree's crown, a seed bag or another object's bubble (an
// animal's wish or product, a factory's sign); then it points from below
// the target, or from its left or right side, whichever first stands clear
// on the screen.
class cGMTutorialArrow : public tPicturePointer<cGMTutorialArrow>
{
public:
    static constexpr const char16_t* CONFIG_FILE = u"Config/Game/Interface/tutorial_arrow.ini";

    explicit cGMTutorialArrow(cComponent* parent);
    ~cGMTutorialArrow() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    // The step's arrows: sections "<step>", "<step>_02", "<step>_03", ...
    // up to the first missing one. Arrows without a delay appear at once.
    static void createFromConfig(const WString& step, iGMTerrainObject* target);
    // Every live arrow (those attached to the object) disappears.
    static void hideAll();
    static void hideForObject(const iGMTerrainObject* object);
    // An arrow not told to hide stands on the object.
    static bool pointsAt(const iGMTerrainObject* object);
    // The object the shown arrow at the screen point points at, or null.
    // An arrow stands beside its target, often over another object: a
    // click on it is meant for the target.
    static iGMTerrainObject* targetAt(const Vector2& screenPoint);

    float getAppearDelay() const { return m_appear_delay; }
    // Where the arrow points from: above its target (as configured), below
    // it, from its left or from its right.
    enum ePlace
    {
        PLACE_ABOVE = 0,
        PLACE_BELOW = 1,
        PLACE_LEFT = 2,
        PLACE_RIGHT = 3,
    };
    ePlace getPlace() const { return m_place; }
    // The arrow's picture on the screen (x1, y1, x2, y2).
    std::array<float, 4> getScreenBox();

private:
    // Puts the arrow on the first side that stands clear, keeping its side
    // while that stays clear.
    void choosePlace();
    void applyPlace(ePlace place);
    // Clear of the hint, the interface, the screen's edges and other trees'
    // crowns, and, with offOthers, of the seed bags and the other objects'
    // bubbles.
    bool standsClear(bool offOthers);

    float m_appear_delay = 0.0f;
    Vector2 m_above{0.0f, 0.0f};
    ePlace m_place = PLACE_ABOVE;
    std::vector<std::array<float, 4>> m_keep_clear;
};

// An animated circle around a target; it appears at once.
class cGMTutorialCircle : public tPicturePointer<cGMTutorialCircle>
{
public:
    static constexpr const char16_t* CONFIG_FILE = u"Config/Game/Interface/tutorial_circle.ini";

    explicit cGMTutorialCircle(cComponent* parent);
    ~cGMTutorialCircle() override;

    void process() override;

    static void createFromConfig(const WString& step, iGMTerrainObject* target);
    static void hideAll();
};

// The step's text on a parchment, with an optional close button (which
// ends a timed step at once) and buy button (which opens the shop at a tab).
// Section per step: "type", the panel's keys, "show_close", "show_buy",
// "shop_tab", "text" (string key), "text_scale", "line_spacing"; "COMMON"
// "picture_close" (the background with the close button), "TEXT"
// "position_close", "BUTTON_CLOSE" "position_with_buy", "BUTTON_BUY".
// While it stands, a worker's items board keeps clear of it like of the
// rest of the interface. A player reading it under the cursor holds its
// step's time, and a click begun on it belongs to it even when the hint
// has gone by the release.
class cGMTutorialHint : public tTutorialPointer<cGMTutorialHint>, public cScreenCover
{
public:
    static constexpr const char16_t* CONFIG_FILE = u"Config/Game/Interface/tutorial_hint.ini";

    explicit cGMTutorialHint(cComponent* parent);
    ~cGMTutorialHint() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    // The step's hint, when the file has its section; it appears at once.
    static void createFromConfig(iGMTerrainObject* target, const WString& step);
    static void hideAll();
    // A live hint that has not yet gone (standing, or still disappearing)
    // takes a click inside its outline.
    static bool handleClick(const Vector2& point);
    // A hint stands on the screen (not going away).
    static bool isShowing();
    // A left press at the point: taken like a click (see handleClick); a
    // hint pressed on counts as read from then on.
    static bool takePress(const Vector2& point);
    // A hint not told to hide lies under the cursor, which has moved (or
    // pressed) since the hint came up: the player reads it or reaches for
    // its buttons, and its step's timer waits. A cursor that merely rests
    // where a hint comes up does not hold it.
    static bool isReadUnderCursor();
    // A hint stands that asks the player to answer (Got it, and maybe To
    // the shop beside it): it waits for his answer, however long he reads,
    // or for an order he gives on the field past it.
    static bool isAwaitingAnswer();
    // Such a hint has stood GONE_GUARD seconds at least: an order on the
    // field now goes past it. One given sooner was aimed before the hint
    // came up, and leaves it standing.
    static bool isAwaitingAnswerAWhile();
    // A hint stood at the screen point less than GONE_GUARD seconds ago: a
    // click aimed at it by a hand already on its way lands on the field
    // behind it, and must do nothing there.
    static bool stoodAt(const Vector2& point);
    static constexpr float GONE_GUARD = 1.0f;
    // Menu time passes for the places where hints stood and for the hints
    // standing.
    static void ageGonePlaces(float seconds);
    // The level ends: no place of its hints guards the next one.
    static void forgetGonePlaces() { ms_gone.clear(); }

    void addCoveredBoxes(std::vector<Box>& boxes) override;

    UI::iButton* getCloseButton() const { return m_close; }
    UI::iButton* getBuyButton() const { return m_buy; }
    UI::cText* getText() const { return m_text; }
    const WString& getShopTab() const { return m_shop_tab; }

    // Told to hide: it disappears, and where it stood is guarded a moment
    // once it is gone.
    void leave();

private:
    struct sGonePlace
    {
        Box box;
        float left;
    };
    void onDisappeared() override;
    static void onButton(cComponent* button);
    // Not yet gone, and the point lies inside its outline.
    bool takesClickAt(const Vector2& point);
    // Whether the cursor has left the point where it was when the hint
    // came up; once it has, it stays so.
    bool cursorHasMoved();

    UI::iButton* m_close = nullptr;
    UI::iButton* m_buy = nullptr;
    UI::cText* m_text = nullptr;
    Vector2 m_text_scale{1.0f, 1.0f};
    unsigned m_line_spacing = 0;
    WString m_shop_tab;
    Vector2 m_cursor_at_start{0.0f, 0.0f};
    bool m_cursor_moved = false;
    // Seconds of menu time since it came up.
    float m_age = 0.0f;
    // Where it stood on the screen when told to hide, while it was shown.
    Box m_stood{0.0f, 0.0f, 0.0f, 0.0f};
    static std::vector<sGonePlace> ms_gone;
};
