#pragma once

// What the play statistics ask of the level being played: the figures of its
// line in the report. The level loop implements it and installs it; until
// then no level is played, and a line keeps the level it was started with
// and 0 for every figure.
class iGMStatisticsHost
{
public:
    struct sLevelFigures
    {
        // The goal's level, the day's length and what is left of it (in
        // seconds), and the goal's reward.
        int level = 0;
        float dayTime = 0.0f;
        float timeLeft = 0.0f;
        int reward = 0;
        // The player's skill points.
        float rating = 0.0f;
    };

    virtual ~iGMStatisticsHost() = default;

    // Fills in the figures of the level being played; false (the figures
    // left as they are) when no level is played.
    virtual bool getLevelFigures(sLevelFigures& figures) const = 0;

    // The host the statistics ask; null: no level.
    static void install(iGMStatisticsHost* host);
    static iGMStatisticsHost& current();
};
