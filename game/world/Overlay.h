#pragma once

#include "core/Rect.h"
#include "core/Singleton.h"
#include "core/WString.h"
#include "ui/Picture.h"
#include "world/ColorCurves.h"

#include <cstdint>
#include <map>
#include <set>

class iUIni;

// The day and night of a level: a picture over the terrain whose colour and
// transparency follow curves in time. A day phase and a night phase
// alternate, each running its four colour curves (ColorCurves) to their end.
// At night animals go to the stall; early in the night (the first
// "thief_coeff" of it) thieves come and the small creatures change their
// ways. On a level that is not a night level the clock stands at the point
// of the day where the level starts ("start_coeff").
//
// "Config/Game/Terrain/overlay.ini": COMMON (the picture's keys, "rect": its
// texture rectangle, "thief_coeff" (1.0), "start_coeff" (0.0)), DAY and
// NIGHT ("curve": the curve set, "folder": the prefix of the curve names).
class cGMOverlay : public UI::cPicture, public cSingleton<cGMOverlay>
{
public:
    enum ePhase : int32_t
    {
        PHASE_DAY = 0,
        PHASE_NIGHT = 1,
    };
    static constexpr const char16_t* CONFIG_FILE = u"Config/Game/Terrain/overlay.ini";

    // One per level: a second raises "Object already exists.". Starts in the
    // day, start_coeff into it.
    cGMOverlay(cComponent* parent, const WString& iniPath);
    cGMOverlay(const cGMOverlay&) = delete;
    cGMOverlay& operator=(const cGMOverlay&) = delete;
    ~cGMOverlay() override;

    // The picture's own update, then the clock while the curves are loaded.
    void process() override;
    // Section COMMON.
    virtual void loadConfig(iUIni* ini);

    // The current phase's curves when they are not loaded; time 0.
    void refreshCurves();
    // One frame of the clock (game time on a night level, none otherwise)
    // and the colour; the phase ends once all its curves are past their end.
    void update();
    // The other phase: a night begins (the trophies' night, the tutorial's
    // event) or ends (the trophies hear of it).
    void toggleNight();
    // Night, and the night's progress (time / length) at most thief_coeff.
    bool isThiefTime() const;

    // Whether the level that runs has nights (its goal table's "Night");
    // the level loop sets it for each level. A level without nights starts
    // in the day, also from a start stored in the night of the day before.
    void setNightLevel(bool night);
    bool isNightLevel() const { return m_night_level; }

    int32_t getPhase() const { return m_phase; }
    bool isNight() const { return m_phase == PHASE_NIGHT; }
    // Seconds into the current phase.
    float getTime() const { return m_time; }
    void setTime(float time) { m_time = time; }
    float getPhaseLength() const { return m_phase_length; }
    bool areCurvesLoaded() const { return m_curves_loaded; }
    float getThiefCoeff() const { return m_thief_coeff; }
    float getStartCoeff() const { return m_start_coeff; }
    const Rect& getRect() const { return m_rect; }
    const cGMColorCurves& getCurves() const { return m_curves; }

    // A saved level's clock: the phase with its curves, one update, then the
    // saved time.
    void restore(int32_t phase, float time);

private:
    Rect m_rect;
    int32_t m_phase = PHASE_DAY;
    float m_thief_coeff = 1.0f;
    float m_start_coeff = 0.0f;
    cGMColorCurves m_curves;
    iUIni* m_ini = nullptr;
    WString m_curve_set;
    bool m_curves_loaded = false;
    float m_time = 0.0f;
    float m_phase_length = 0.0f;
    std::map<int32_t, WString> m_phase_sections;
    bool m_night_level = false;
    std::set<WString> m_reported;
};
