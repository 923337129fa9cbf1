#pragma once

#include "core/Vector2.h"
#include "shell/TypeNames.h"
#include "world/TerrainObject.h"

#include <cstdint>
#include <vector>

class cGMDog;
class cPictureHL;

namespace UI
{
class cPicture;
}

// The dog house (object type DOG_HOUSE, kind 17): bought in the shop and put
// on the farm, it brings its guard dog (cGMDog), which it creates with its
// first frame on the field and deletes with itself. A dog that scares a
// thief away may light one more of the house's stars; the number of lit
// stars is saved with the level.
//
// "Config/Game/Objects/dog_house.ini" (fixed sections): "COMMON" (the
// terrain-object keys, "dog_position": the dog's home point relative to the
// house), "PIC_BASE" (the house), "PIC_CIRCLE" (the dog's seek area, shown
// while any dog house is carried; scaled so that 100 units across cover
// the dog's "seek_radius"), "STARS" ("position_<n>", "rotation_<n>",
// "mirror_x_<n>", "mirror_y_<n>", "scale_<n>" from n = 1 up to the first
// missing position) and "PIC_STAR" (every star's picture).
//
// Only in move and sell mode can the player pick it.
class cGMDogHouse : public iGMTerrainObject
{
public:
    static constexpr const char16_t* DOG_FILE = u"config/game/objects/dog.ini";
    // A circle picture this many units across covers a seek radius of 1.
    static constexpr float CIRCLE_SCALE_PER_RADIUS = 0.02f;

    explicit cGMDogHouse(UI::cPanel* parent);
    ~cGMDogHouse() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    // Creates the dog when there is none yet (once the house is on the
    // field), the highlight, the circle while a dog house is carried.
    void process() override;
    int32_t getKind() const override { return OBJECT_KIND_DOG_HOUSE; }
    // Never in normal mode of a running level.
    bool testHover(const Vector2& terrainPoint) override;
    // Forwarded to the dog's task (placements are not).
    void onObjectRemoved(iGMTerrainObject* object) override;
    // The level ends: the dog ends its task while the field still lives.
    void endOwnedTasks() override;

    // Record: position (2 x f32), lit stars (u32).
    void load(sSerializationRecord& record) override;
    void save(sSerializationRecord& record) override;

    // Shows the first star that is not lit; nothing when all are.
    void lightNextStar();
    // Stars light in order, from the first.
    uint32_t countLitStars() const;
    // The dog on the home point (replaces nothing when there is one).
    void createDog();

    // The house position plus the dog position.
    Vector2 getHomePoint() const;
    const Vector2& getDogPosition() const { return m_dog_position; }
    cGMDog* getDog() const { return m_dog; }
    cPictureHL* getBody() const { return m_body; }
    UI::cPicture* getCircle() const { return m_circle; }
    const std::vector<UI::cPicture*>& getStars() const { return m_stars; }

private:
    void loadStars(iUIni* ini);
    void deleteStars();

    cPictureHL* m_body = nullptr;
    Vector2 m_dog_position{0.0f, 0.0f};
    cGMDog* m_dog = nullptr;
    UI::cPicture* m_circle = nullptr;
    std::vector<UI::cPicture*> m_stars;
    // The first m_lit stars are shown (a star is only ever lit in order).
    uint32_t m_lit = 0;
};
