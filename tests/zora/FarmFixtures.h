#pragma once

// Farm objects on the headless world stage: the level's answers for farm
// objects recorded as a test can read them, frames of game time, curve sets,
// and the crop, soil and bag files of a small farm.

#include "ui/Scavenger.h"
#include "workers/AI.h"
#include "support/StrictFarmHost.h"
#include "support/StrictLessonHost.h"
#include "world/TutorialEvent.h"
#include "world/ObjectFixtures.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Farm
{
// Records the sounds the farm objects play (their effects the stage's
// RecordingEffects records).
class RecordingFarmHost : public StrictFarmHost
{
public:
    void playSound(const WString& name, const Vector2&) override { sounds.push_back(toUTF8(name)); }

    std::vector<std::string> sounds;
};

// Records the events the farm objects raise for the tutorial and answers
// whether a lesson runs (and the harvest lesson) as the test sets it; the
// other questions get the answers of no lesson: no step runs, every object
// and place is allowed, and the steps reported and the objects that leave
// are dropped. A test that expects a lesson's answer sets its handler.
class RecordingLesson : public StrictLessonHost
{
public:
    RecordingLesson()
    {
        on.completeStep = Strict::ignore;
        on.rewindStep = Strict::ignore;
        on.onObjectRemoved = Strict::ignore;
        on.isObjectAllowed = Strict::returns(true);
        on.isPlaceAllowed = Strict::returns(true);
        on.isStep = Strict::returns(false);
        on.isBeforeStep = Strict::returns(false);
        on.isAnimalLesson = Strict::returns(false);
        on.isRepairLessonDue = Strict::returns(false);
        on.getGoatPlace = Strict::returns(false);
    }
    bool isActive() const override { return tutorial; }
    bool isHarvestLesson() const override { return harvestLesson; }
    bool onEvent(int32_t event, iGMTerrainObject* object) override
    {
        events.emplace_back(event, object);
        return acceptEvents;
    }

    bool tutorial = false;
    bool harvestLesson = false;
    bool acceptEvents = false;
    std::vector<std::pair<int32_t, iGMTerrainObject*>> events;
};

// The level's sounds as the sound player plays them. (The field's lists are
// the running object manager's once the stage's recording field is
// uninstalled.)
class ManagerFarmHost : public StrictFarmHost
{
public:
    void playSound(const WString& name, const Vector2& terrainPoint) override
    {
        FarmField::playSound(name, terrainPoint);
    }
};

class FarmStage : public World::ObjectStage
{
protected:
    void SetUp() override
    {
        ObjectStage::SetUp();
        iGMFarmHost::install(&farm);
        iGMLessonHost::install(&lesson);
        // The helpers' memory starts empty for each test.
        cGMAI::clearShared();
    }
    void TearDown() override
    {
        cScavenger::flush();
        cGMAI::clearShared();
        iGMLessonHost::install(nullptr);
        iGMFarmHost::install(nullptr);
        ObjectStage::TearDown();
    }

    // One frame of dt seconds of game time over every running component.
    void frame(float dt)
    {
        time->tickGame = dt;
        time->tickMenu = dt;
        cComponent::processHierarchy([](cComponent* root) { root->process(); });
    }
    // Frames of dt until the condition holds (true) or the frames run out.
    template <class Condition>
    bool frameUntil(float dt, int frames, Condition condition)
    {
        for (int i = 0; i < frames && !condition(); ++i)
            frame(dt);
        return condition();
    }

    // The pictures, curves and files of a farm with tangerines and grass:
    // common.ini, soil.ini, and the crop files, each crop section with the
    // extra keys (later keys of the same name win over the defaults).
    void addCropFiles(const std::string& tangerineKeys = "", const std::string& grassKeys = "",
                      const std::string& soilKeys = "life_cycles=\"3,3\"\n")
    {
        if (!m_crop_art) {
            m_crop_art = true;
            addCropArt();
        }
        cropIni(tangerineKeys, grassKeys, soilKeys);
    }

    void addCropArt()
    {
        for (const char16_t* name : {u"Game/stem.png", u"Game/stem_dead.png", u"Game/flower.png", u"Game/green.png",
                                     u"Game/ripe.png", u"Game/water.png", u"Game/soil.png", u"Game/dead.png",
                                     u"Game/corner.png", u"Game/first.png", u"Game/second.png", u"Game/none.png"})
            addTexture(name, 16, 16);
        addCurves(u"Config/Curves/plants.crv", {{"stem_grow.scale", {0, 0, 1, 100}},
                                                {"flower_grow.scale", {0, 0, 1, 100}},
                                                {"fruit_grow.scale", {0, 0, 1, 100}},
                                                {"stem_die.alpha", {0, 255, 1, 0}},
                                                {"fruit_hide.alpha", {0, 255, 0.5f, 0}}});
    }

    void cropIni(const std::string& tangerineKeys, const std::string& grassKeys, const std::string& soilKeys)
    {
        putIni(u"Config/Game/Objects/Plants/common.ini",
                   "[COMMON]\nanimal_points=\"30,0;-30,0\"\nanimal_sights=\"0,0;0,0\"\n"
                   "progress_offset=\"0,-80\"\n[ICON_WATER]\npicture=\"Game/water.png\"\nposition=\"30,-90\"\n");
        const std::string crop =
            "stem_count=\"1\"\nstem_1=\"STEM\"\nstem_dead_1=\"STEM_DEAD\"\n"
            "curve_container=\"Config/Curves/plants.crv\"\ncurves_stem_grow=\"stem_grow\"\n"
            "curves_flowers_grow=\"flower_grow\"\ncurves_fruits_grow=\"fruit_grow\"\n"
            "curves_stem_die=\"stem_die\"\ncurves_fruits_hiding=\"fruit_hide\"\n"
            "tex_flower=\"Game/flower.png\"\ntex_fruit_green=\"Game/green.png\"\ntex_fruit_mature=\"Game/ripe.png\"\n"
            "pos_flowers=\"-10,-10;10,-12\"\nfruits_angle=\"0;10\"\nfruits_hflip=\"0;1\"\nfruits_scale=\"1.0;0.8\"\n"
            "click_area=\"-20,-40;20,-40;20,0;-20,0\"\nposition=\"0,6\"\nhiding_time=\"1\"\n"
            "fp_tag=\"FP\"\nlp_tag=\"LP\"\n";
        const std::string tail = "[STEM]\npicture=\"Game/stem.png\"\ntransform_offset=\"0,-64\"\n"
                                 "[STEM_DEAD]\npicture=\"Game/stem_dead.png\"\ntransform_offset=\"0,-64\"\n"
                                 "[FP]\ntex_name=\"Game/flower.png\"\nparticle_count=\"2,2\"\nlifetime=\"1,1\"\n"
                                 "wind_force=\"10,10\"\nparticle_curves=\"petal\"\nparticle_direction=\"3,4\"\n"
                                 "[LP]\ntex_name=\"Game/flower.png\"\nparticle_count=\"3,3\"\nlifetime=\"2,2\"\n"
                                 "particle_curves=\"leaf\"\nstart_offset=\"5,-30\"\n";
        putIni(u"Config/Game/Objects/Plants/tangerine.ini",
                   "[TANGERINE]\n" + crop +
                       "stem_grow_time=\"3,3\"\nharvest_grow_time=\"8,8\"\ntime_fraction_grow_flowers=\"0.3\"\n"
                       "time_fraction_grow_fruits=\"0.5\"\nwater_cycles=\"100,100\"\nwater_seconds=\"5,5\"\n"
                       "life_cycles=\"2,2\"\nstem_die_time=\"2,2\"\n" +
                       tangerineKeys + tail);
        putIni(u"Config/Game/Objects/Plants/grass.ini",
                   "[GRASS]\n" + crop +
                       "stem_grow_time=\"2,2\"\nharvest_grow_time=\"2,2\"\nwater_cycles=\"100,100\"\n"
                       "life_cycles=\"2,2\"\nportion_quantity=\"4\"\n"
                       "portion_quantity_upg=\"6\"\nstem_scale_interval_on_eat=\"0.5,1\"\n" +
                       grassKeys + tail);
        putIni(u"Config/Game/Objects/soil.ini",
                   "[COMMON]\nfirst_cell_offset=\"-32,0\"\ncells_amount=\"2,2\"\n"
                   "click_area=\"-64,0;0,-32;64,0;0,32\"\npointer_area=\"-20,10;0,0;20,10;0,20\"\n"
                   "dead_alpha_speed=\"2\"\n" +
                       soilKeys +
                       "[PICTURE_BASE]\npicture=\"Game/soil.png\"\n[PICTURE_DEAD]\npicture=\"Game/dead.png\"\ndeep=\"-0.5\"\n"
                       "[BORDER_L]\nposition=\"-64,0\"\npicture_none=\"Game/none.png\"\npicture_corner=\"Game/corner.png\"\n"
                       "picture_first=\"Game/first.png\"\npicture_second=\"Game/second.png\"\n"
                       "[BORDER_R]\nposition=\"64,0\"\npicture_none=\"Game/none.png\"\npicture_corner=\"Game/corner.png\"\n"
                       "picture_first=\"Game/first.png\"\npicture_second=\"Game/second.png\"\n"
                       "[BORDER_U]\nposition=\"0,-32\"\npicture_none=\"Game/none.png\"\npicture_corner=\"Game/corner.png\"\n"
                       "picture_first=\"Game/first.png\"\npicture_second=\"Game/second.png\"\n"
                       "[BORDER_D]\nposition=\"0,32\"\npicture_none=\"Game/none.png\"\npicture_corner=\"Game/corner.png\"\n"
                       "picture_first=\"Game/first.png\"\npicture_second=\"Game/second.png\"\n");
    }

    // A configuration file that replaces one loaded before.
    void putIni(const WString& path, const std::string& utf8)
    {
        addIniText(path, utf8);
        resources->reload(path);
    }

    // Every log line so far, one per line.
    std::string logText() const
    {
        std::string out;
        for (const auto& line : logs.log.lines)
            out += line.second + "\n";
        return out;
    }

    RecordingFarmHost farm;
    RecordingLesson lesson;
    bool m_crop_art = false;
};
} // namespace Farm
