#pragma once

// A headless level for the ambient life: the world stage's terrain (1024 x
// 768, walkable from 16 to 1008 and 752), pictures for every creature, and
// the environment files, each a small text the test may replace before it
// builds the managers. The night is an overlay turned to its early night
// (thief time); workers that scare birds come from a host the test fills.

#include "core/Math.h"
#include "progression/BirdManager.h"
#include "progression/ButterflyManager.h"
#include "progression/EnvironmentManager.h"
#include "support/StrictAmbientHost.h"
#include "world/GraphManager.h"
#include "world/ObjectFixtures.h"
#include "world/Overlay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Ambient
{
class TestAmbientHost : public StrictAmbientHost
{
public:
    bool getWorkers(sWalker& f, sWalker& h) const override
    {
        if (!present)
            return false;
        f = farmer;
        h = helper;
        return true;
    }
    bool present = false;
    sWalker farmer;
    sWalker helper;
};

// A graph file from points "x,y" and links "a-b".
inline std::string graphXml(const std::vector<std::string>& points, const std::vector<std::string>& links)
{
    std::string text = "<graph><points>";
    for (size_t i = 0; i < points.size(); ++i) {
        const size_t comma = points[i].find(',');
        text += "<p" + std::to_string(i) + " x=\"" + points[i].substr(0, comma) + "\" y=\"" +
                points[i].substr(comma + 1) + "\"/>";
    }
    text += "</points><links>";
    for (const std::string& link : links) {
        const size_t dash = link.find('-');
        text += "<link p1=\"p" + link.substr(0, dash) + "\" p2=\"p" + link.substr(dash + 1) + "\"/>";
    }
    return text + "</links></graph>";
}

class AmbientStage : public World::ObjectStage
{
protected:
    static constexpr const char16_t* FLOCK = u"Config/Game/Environment/flock.ini";

    void SetUp() override
    {
        ObjectStage::SetUp();
        Math::srand(1234);
        makeTerrain();
        for (const char16_t* path : {u"Game/Environment/bird.png", u"Game/Environment/shadow.png",
                                     u"Game/Environment/butterfly_1.png", u"Game/Environment/butterfly_2.png",
                                     u"Game/Environment/dragonfly_1.png", u"Game/Environment/firefly_1.png",
                                     u"Game/Environment/light.png", u"Game/Environment/decor.png"})
            addTexture(path, 32, 32);
        addIniText(u"Config/Game/Environment/bird_kind.ini",
                   "[PIC_BODY]\npicture=\"Game/Environment/bird.png\"\n"
                   "[PIC_SHADOW]\npicture=\"Game/Environment/shadow.png\"\n"
                   "[STAND]\npicture=\"Game/Environment/bird.png\"\n[RUN]\npicture=\"Game/Environment/bird.png\"\n"
                   "[FLY]\npicture=\"Game/Environment/bird.png\"\n");
        addIniText(u"Config/Game/Environment/firefly_flashlight.ini",
                   "[COMMON]\npicture=\"Game/Environment/light.png\"\ndeep=\"8001\"\n");
        // The pond: three points in a row and a fourth one apart.
        files.put(u"Config/Game/Environment/pond.xml",
                  graphXml({"300,300", "400,300", "500,300", "900,700"}, {"0-1", "1-2"}));
        resources->load(u"Config/Game/Environment/pond.xml", 0);
        setEnvironment("");
        setButterflies("");
        setInsects(u"Config/Game/Environment/dragonfly.ini", "");
        setInsects(u"Config/Game/Environment/firefly.ini", "");
        iGMAmbientHost::install(&workers);
    }
    void TearDown() override
    {
        environment.reset();
        birds.reset();
        butterflies.reset();
        graphs.reset();
        overlay.reset();
        iGMAmbientHost::install(nullptr);
        ObjectStage::TearDown();
    }

    // Replaces a configuration file (the resource manager forgets the old).
    iUIni* setIni(const WString& path, const std::string& text)
    {
        resources->release(path);
        files.remove(path);
        return addIniText(path, text);
    }
    // environment.ini: no run-ahead of the birds unless extra says so, the
    // pond graph, and the extra sections.
    void setEnvironment(const std::string& extra, const std::string& common = "roll_time=\"0\"\n")
    {
        setIni(cEnvironmentManager::CONFIG_FILE, "[COMMON]\n" + common +
                                                     "[GRAPH]\npond=\"Config/Game/Environment/pond.xml\"\n" + extra);
    }
    // One flock: its COMMON keys and its perch sections; kind 1 is the bird.
    void setFlock(const std::string& common, const std::string& points, const std::string& roll = "0")
    {
        setEnvironment("[BIRDS]\nflock=\"Config/Game/Environment/flock.ini\"\n", "roll_time=\"" + roll + "\"\n");
        setIni(FLOCK, "[COMMON]\n" + common +
                          "[ANIMATION]\ntype_1=\"Config/Game/Environment/bird_kind.ini\"\n"
                          "type_2=\"Config/Game/Environment/bird_kind.ini\"\n"
                          "type_3=\"Config/Game/Environment/bird_kind.ini\"\n" +
                          points);
    }
    void setButterflies(const std::string& common, const std::string& rest = "")
    {
        setIni(cGMButterflyManager::CONFIG_FILE,
               "[COMMON]\nroll_time=\"0\"\n" + common +
                   "[PIC_BUTTERFLY]\npicture=\"Game/Environment/butterfly_1.png\"\nvariants=\"2\"\n"
                   "picture_1=\"Game/Environment/butterfly_1.png\"\npicture_2=\"Game/Environment/butterfly_2.png\"\n"
                   "[PIC_SHADOW]\npicture=\"Game/Environment/shadow.png\"\n"
                   "[ANIM_BUTTERFLY_SIT]\nanim_length=\"1\"\n[ANIM_BUTTERFLY_FLY]\nanim_length=\"0.5\"\n" +
                   rest);
    }
    // dragonfly.ini or firefly.ini: the COMMON keys and the places.
    void setInsects(const WString& path, const std::string& text)
    {
        setIni(path, "[PIC_DRAGONFLY]\npicture_1=\"Game/Environment/dragonfly_1.png\"\n"
                     "[PIC_BODY]\npicture_1=\"Game/Environment/firefly_1.png\"\n"
                     "[PIC_SHADOW]\npicture=\"Game/Environment/shadow.png\"\n"
                     "[ANIM_STAND]\nanim_length=\"1\"\n[ANIM_FLY]\nanim_length=\"1\"\n" +
                         text);
    }

    // The early night (thief time) begins, or the day comes back.
    void night()
    {
        if (overlay == nullptr) {
            setIni(cGMOverlay::CONFIG_FILE, "[COMMON]\n");
            overlay = std::make_unique<cGMOverlay>(nullptr, cGMOverlay::CONFIG_FILE);
        }
        if (!overlay->isNight())
            overlay->toggleNight();
    }
    void day()
    {
        if (overlay != nullptr && overlay->isNight())
            overlay->toggleNight();
    }

    size_t warnings(const std::string& part) const
    {
        size_t n = 0;
        for (const auto& [level, text] : logs.log.lines)
            n += level == LOG_WARNING && text.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    TestAmbientHost workers;
    std::unique_ptr<cGMOverlay> overlay;
    std::unique_ptr<cGraphManager> graphs;
    std::unique_ptr<cGMBirdManager> birds;
    std::unique_ptr<cGMButterflyManager> butterflies;
    std::unique_ptr<cEnvironmentManager> environment;
};
} // namespace Ambient
