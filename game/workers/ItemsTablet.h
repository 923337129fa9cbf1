#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "ui/TmpPanel.h"
#include "workers/ItemsDisplay.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace UI
{
class cPicture;
}

// The small panel over a worker (or a storage) that pictures what its hands
// carry: up to six item pictures laid out by how many are shown, on a
// background that names the container. Its file "Config/Game/character_tablet.ini":
// "TABLET" (the panel's keys, "offset_1" .. "offset_6": the slot positions
// for 1..6 items as points separated by ";", "back_crates", "back_basket",
// "back_bag", "back_common"), "ITEMS" (item name = picture) and "ITEM_1" ..
// "ITEM_6" (the slot pictures). The board stands where "TABLET" puts it
// unless that would cut it at an edge of the screen (its worker by the
// field's border): then it moves in just far enough to be whole. Where that
// place lies under a fixed piece of the interface (its worker under the sun
// dial or the status bar), it takes the nearest place on the screen clear
// of every piece and of the one it is told to keep clear of (its worker's
// body): beside or below its worker.
class cGMItemsTablet : public UI::cTmpPanel, public iGMItemsDisplay
{
public:
    static constexpr const char16_t* CONFIG_FILE = u"Config/Game/character_tablet.ini";
    static constexpr int SLOT_COUNT = 6;

    // Built hidden; a missing file leaves it empty (it then shows nothing).
    explicit cGMItemsTablet(cComponent* parent);
    ~cGMItemsTablet() override;

    // Shows the items' pictures in the first slots, at the layout of their
    // number; hidden without items. Only the first six are shown.
    void showItems(const std::vector<int32_t>& items) override;
    // The background of the hands' container.
    void setBackground(eBackground background) override;
    void process() override;
    // Back to its configured place, then moved in from the screen's edges
    // and out from under the interface.
    void takePlace();
    // The picture the board keeps clear of when it must leave its place.
    void keepClearOf(UI::cPicture* picture) { m_keep_clear = picture; }
    // Where the board has been set from outside: its place from now on.
    void setHome(const Vector2& home);

    // The screen boxes (x1, y1, x2, y2) of the shown boards: what else
    // floats over the field (a factory's sign, an arrow at the screen's
    // edge) keeps clear of them, so both stay readable.
    static std::vector<std::array<float, 4>> shownBoxes();

    UI::cPicture* getSlot(int index) const { return m_slots[index]; }
    const std::vector<Vector2>& getLayout(int count) const { return m_layouts[count - 1]; }
    const WString& getItemPicture(int32_t item) const;

private:
    std::map<int32_t, WString> m_pictures;
    std::vector<UI::cPicture*> m_slots;
    std::vector<Vector2> m_layouts[SLOT_COUNT];
    WString m_backgrounds[4];
    // The configured place over the worker.
    Vector2 m_home{0.0f, 0.0f};
    UI::cPicture* m_keep_clear = nullptr;
    // Every board alive.
    static std::vector<cGMItemsTablet*> ms_live;
};
