#pragma once

#include "core/Vector2.h"
#include "shell/TypeNames.h"
#include "world/TerrainObject.h"

#include <cstdint>
#include <map>
#include <set>

class cGMBell;
class cPictureHL;

// The bell (object type BELL, "Config/Game/Objects/bell.ini"): a click rings
// it, and every goat, sheep and peacock waiting with a ready product comes
// to one of its gathering places, nearest first; sleeping working animals
// wake up. Each gathering place is held by one animal at a time (the bell
// task takes it when it starts and gives it back when it ends; an animal
// that leaves the field gives it back too). A swinging bell ignores clicks.
//
// "COMMON": the terrain-object keys and "points" (place offsets x,y
// separated by ";"; equal offsets count once); "PIC_BASE"; "BELL" (an
// animated picture, resting on its last frame). Sound "CLICK_BELL".
//
// Record: position (2 x f32).
class cGMBell : public iGMTerrainObject
{
public:
    static constexpr const char16_t* FILE = u"Config/Game/Objects/bell.ini";

    // Places in order of x, then y.
    struct sPlaceOrder
    {
        bool operator()(const Vector2& a, const Vector2& b) const
        {
            return a.x < b.x || (a.x == b.x && a.y < b.y);
        }
    };

    explicit cGMBell(UI::cPanel* parent);
    ~cGMBell() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    int32_t getKind() const override { return OBJECT_KIND_BELL; }
    // An actor that leaves the field gives its place back.
    void onObjectRemoved(iGMTerrainObject* object) override;
    void load(sSerializationRecord& record) override;
    void save(sSerializationRecord& record) override;

    // The player's click: only a resting bell rings ("CLICK_BELL", the swing
    // restarts) and calls the animals.
    void ring();
    bool isResting();
    // Calls the waiting goats, sheep and peacocks nearest first and wakes the
    // sleeping working animals.
    void callAll();

    // A place is free and the actor holds none.
    bool canTakePlace(const iGMTerrainObject* actor) const;
    // The first free place (smallest x, then y) goes to the actor; false
    // when canTakePlace does not hold.
    bool takePlace(iGMTerrainObject* actor);
    void releasePlace(const iGMTerrainObject* actor);
    bool holdsPlace(const iGMTerrainObject* actor) const;
    // The bell position + the actor's place offset (the bell position when it
    // holds none).
    Vector2 getPlacePos(const iGMTerrainObject* actor) const;

    const std::set<Vector2, sPlaceOrder>& getFreePlaces() const { return m_free; }
    size_t getTakenCount() const { return m_taken.size(); }
    cPictureHL* getBasePicture() const { return m_base; }
    cPictureHL* getBellPicture() const { return m_bell; }

private:
    cPictureHL* m_base = nullptr;
    cPictureHL* m_bell = nullptr;
    std::set<Vector2, sPlaceOrder> m_free;
    std::map<const iGMTerrainObject*, Vector2> m_taken;
};
