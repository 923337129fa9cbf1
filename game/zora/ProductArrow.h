#pragma once

#include "core/Poly.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/AlignedPanel.h"

#include <array>
#include <cstdint>
#include <vector>

class cGMTerrain;
class iGMTerrainObject;
class Rect;
class iUIni;

namespace UI
{
class cPicture;
}

// The arrow at the edge of the screen that points towards an object with
// something to collect while the object lies outside the visible area: an
// animal whose product is ready, or a tray holding a product that the level
// goal still needs. It works only at the terrain's full zoom. Where the
// arrow sits is configured as records: fixed places reached when the line
// from the screen's centre to the object crosses their outline, and
// directed polylines along the screen's edges on which the arrow slides;
// the goal strip carries records of its own, relative to its position.
//
// "Config/Game/Interface/product_arrow.ini": COMMON (the panel's keys and
// "picture_animal" / "picture_product", its own picture), ICON (the icon's
// keys and, per product, the texture key "<item>" or "animal_<item>" with
// "<key>_scale"; a product without a key shows the item's icon that the
// goal strip shows, at "item_scale", so that no plate stays blank), ARROW, OFFSET ("0", "90", "180", "270": panel offsets;
// "a_0"...: arrow offsets), TRANSLATE_TASK, TRANSLATE_POLY_1.. (fixed
// places: "poly", "point", "angle", "align_hor", "align_ver"),
// DIRECTED_POLY_1.. and TASK (directed: "poly_1".., "angle", alignments).
class cProductArrow : public cAlignedPanel
{
public:
    static constexpr const char16_t* CONFIG_FILE = u"Config/Game/Interface/product_arrow.ini";
    // The share of its owner the player must see for the arrow to stay
    // away: an animal or tray mostly in view needs no pointer.
    static constexpr float SEEN_SHARE = 0.5f;
    // Screen pixels the arrow keeps clear of the band at the screen's edges
    // where the cursor scrolls the view: a hand reaching for the arrow must
    // not scroll the view from under it.
    static constexpr float SCROLL_BAND_GAP = 4.0f;

    // A fixed place for the arrow.
    struct sPlacement
    {
        Poly poly;
        Vector2 point{0.0f, 0.0f};
        int32_t angle = 0;
        eAlign alignHor = NORMALIZED;
        eAlign alignVer = NORMALIZED;
        Vector2 anchor{0.0f, 0.0f};
    };
    // Polylines on which the arrow slides to where the line crosses them.
    struct sDirected
    {
        std::vector<Poly> polylines;
        int32_t angle = 0;
        eAlign alignHor = NORMALIZED;
        eAlign alignVer = NORMALIZED;
        Vector2 anchor{0.0f, 0.0f};
    };

    // product: the item shown (the goat's milk, a tray's item...); overAnimal:
    // the owner is an animal (ready product) rather than a tray.
    cProductArrow(iGMTerrainObject* owner, int32_t product, bool overAnimal);
    ~cProductArrow() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    // The panel, then every record's anchor.
    void realign() override;

    int32_t getProduct() const { return m_product; }
    bool isOverAnimal() const { return m_over_animal; }
    UI::cPicture* getIcon() const { return m_icon; }
    UI::cPicture* getArrow() const { return m_arrow; }
    // Whether the owner offers something now (ready animal, tray with a
    // demanded product), whatever the view.
    bool isOffering() const;
    // The owner of a shown arrow whose plate or pointer covers the screen
    // point, or null. A click there is for the arrow, not the field under
    // it: the arrow stands for its owner, and the view goes to it.
    static iGMTerrainObject* ownerAt(const Vector2& screen);
    // The screen boxes (x1, y1, x2, y2) of the shown arrows' plates and
    // pointers: what the field's signs keep clear of.
    static std::vector<std::array<float, 4>> shownBoxes();

private:
    // The icon's texture and scale: the ICON section's own drawing for the
    // product, else the item's icon at "item_scale".
    void loadIcon(iUIni* ini);
    static void loadPlacement(iUIni* ini, const WString& section, sPlacement& record);
    static void loadDirected(iUIni* ini, const WString& section, sDirected& record);
    static int32_t angleIndex(int32_t angle);
    void place(const Vector2& point, int32_t angle);
    // Where the arrow goes (and its angle) for an owner at o, seen from the
    // centre c; false when no record gives a place.
    bool findPlace(const Vector2& c, const Vector2& o, Vector2& point, int32_t& angle);
    // The player sees enough of the owner (SEEN_SHARE of its click area, or
    // its foot) on the field, under no piece of the interface.
    bool isOwnerSeen(cGMTerrain& terrain) const;
    // The arrow placed at point moved in, as a whole, until it stands
    // SCROLL_BAND_GAP inside the rectangle where the cursor does not scroll.
    void keepClearOf(const Rect& scroll, const Vector2& point, int32_t angle);
    // Arrows whose owners lie side by side off the screen meet at one place
    // of the edge: each steps off the arrows made before it, which keep
    // their places, so no two push each other to and fro. Each steps off
    // the workers' items boards too, which are read as well.
    void stepOffEarlierArrows();
    // The plate and the pointer together on the screen (x1, y1, x2, y2).
    std::array<float, 4> drawnBox();
    // The screen boxes of its plate and pointer, when shown and drawn.
    void addShownParts(std::vector<std::array<float, 4>>& boxes);

    UI::cPicture* m_icon = nullptr;
    UI::cPicture* m_arrow = nullptr;
    int32_t m_product;
    int32_t m_over_animal;
    iGMTerrainObject* m_owner;
    std::vector<sDirected> m_directed;
    sDirected m_task;
    sPlacement m_task_placement;
    std::vector<sPlacement> m_placements;
    Vector2 m_panel_offsets[4];
    Vector2 m_arrow_offsets[4];
    // Every arrow alive, in the order they were made.
    static std::vector<cProductArrow*> ms_live;
};
