#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/TypeNames.h"
#include "ui/Panel.h"
#include "world/TerrainObject.h"
#include "workers/WorkTargets.h"
#include "world/FieldQueries.h"

#include <cstdint>
#include <optional>

class cGMPlant;
class cPictureHL;

// A dug patch of the terrain on one cell of the soil net (object type SOIL,
// "Config/Game/Objects/soil.ini") that carries at most one plant. Four
// corner pictures join it seamlessly with neighbouring beds. It lives for a
// number of crops: each crop that dies on it uses up a life cycle; with none
// left it turns dead, fades out and leaves the field, and the helpers may
// dig there again.
//
// "COMMON": the terrain-object keys ("click_area", "fly_aplha"...),
// "pointer_area" (where the tip of an order's pin may stand on the bed),
// "life_cycles" (min,max crops), "dead_alpha_speed" (alpha lost per second
// while fading). "PICTURE_BASE", the corner cells
// "BORDER_L", "BORDER_U", "BORDER_R", "BORDER_D" ("picture_none",
// "picture_corner", "picture_first", "picture_second", "free_deep"), and
// "PICTURE_DEAD" ("picture", "deep").
class cGMSoil : public iGMTerrainObject, public iGMWorkBed
{
public:
    // One corner of the bed: four pictures, one shown.
    class Cell : public UI::cPanel
    {
    public:
        explicit Cell(cComponent* parent);
        ~Cell() override;
        void loadUIni(iUIni* ini, const WString& section) override;
        // The neighbours across the corner's two edges: none when both are
        // beds, second when only a, first when only b, corner when neither.
        void setNeighbours(bool a, bool b);
        // Only the none picture.
        void showNone() { setNeighbours(true, true); }

        cPictureHL* getFirst() const { return m_first; }
        cPictureHL* getSecond() const { return m_second; }
        cPictureHL* getCorner() const { return m_corner; }
        cPictureHL* getNone() const { return m_none; }
        // The picture shown: 0 first, 1 second, 2 corner, 3 none.
        int32_t getShown() const { return m_shown; }
        void setHighlight(bool on);

    private:
        cPictureHL* m_first = nullptr;
        cPictureHL* m_second = nullptr;
        cPictureHL* m_corner = nullptr;
        cPictureHL* m_none = nullptr;
        int32_t m_shown = 2;
    };

    enum eCorner : int32_t
    {
        CELL_LEFT = 0,
        CELL_RIGHT = 1,
        CELL_DOWN = 2,
        CELL_UP = 3,
    };

    explicit cGMSoil(UI::cPanel* parent);
    ~cGMSoil() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    int32_t getKind() const override { return OBJECT_KIND_SOIL; }
    // The spot of the bed the cursor is on, brought into "pointer_area"
    // (its middle while the cursor is elsewhere, as on the tree the bed
    // carries): the pin stands where the player clicked, as near as it can
    // while all of it is drawn over the bed, in front of the tree's trunk.
    Vector2 getPointerPos() override;
    bool testHover(const Vector2& terrainPoint) override;
    void setHover(bool hover, bool withLinked) override;
    void setFlying(bool flying) override;

    // Record: position (2 x f32), crop seed kind, life cycles left, last crop
    // seed kind (i32 each), then the plant's record when a plant grows.
    void load(sSerializationRecord& record) override;
    void save(sSerializationRecord& record) override;

    // Plants a seed kind; false when a plant grows here already, or when the
    // crop's file cannot make a plant (logged naming file and key).
    bool createPlant(int32_t seedKind) override;
    // Stores the crops left; at 0 or below without a living plant the bed
    // turns dead.
    void setLifeCycles(int32_t lifeCycles);
    int32_t getLifeCycles() const { return m_life_left; }
    // Picks the corner pictures from the neighbouring beds on the soil net.
    void updateCorners() override;
    // Whether a living bed's click area (placed at the bed's position) holds
    // the point.
    bool containsPoint(const Vector2& terrainPoint) const;
    bool containsPoint(const Vector2& terrainPoint) override
    {
        return static_cast<const cGMSoil*>(this)->containsPoint(terrainPoint);
    }
    bool hasLifeCycles() const override { return m_life_left > 0; }
    // The digging task: the helpers no longer want a bed here.
    void releaseCell() override;
    // The helpers no longer want to replant here.
    void releasePlantCell();

    // The soil-net cell under a terrain point, (-1, -1) when none.
    static void soilCellAt(const Vector2& point, int32_t& column, int32_t& row);
    // No life cycles left and no living plant.
    bool isDead() const;
    cGMPlant* getPlant() const { return m_plant; }
    iGMWorkPlant* getWorkPlant() const override;
    int32_t getCropSeedKind() const { return m_seed; }
    int32_t getLastCropSeedKind() const { return m_last_seed; }
    Cell* getCell(int32_t corner) const { return corner >= 0 && corner < 4 ? m_cells[corner] : nullptr; }
    cPictureHL* getBasePicture() const { return m_base; }
    const WString& getDeadTexture() const { return m_dead_texture; }
    float getDeadAlphaSpeed() const { return m_dead_fade_speed; }

private:
    void removeDeadPlant();
    void fadeOut();
    void destroyPlant();
    static bool isBedAt(const Vector2& point);

    cGMPlant* m_plant = nullptr;
    Vector2 m_life_range{0.0f, 0.0f};
    int32_t m_life_left = 0;
    WString m_dead_texture;
    float m_dead_depth = 0.0f;
    Cell* m_cells[4] = {};
    int32_t m_seed = ITEM_NONE;
    int32_t m_last_seed = ITEM_NONE;
    float m_dead_fade_speed = 1.0f;
    cPictureHL* m_base = nullptr;
    bool m_gone = false;
    Poly m_pointer_area;
    // The spot the cursor is on, from the bed's centre, while it is.
    std::optional<Vector2> m_aimed;
};
