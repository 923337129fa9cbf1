#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "hud/LiveSet.h"
#include "ui/Panel.h"
#include "world/TerrainEffect.h"

class iUIni;

namespace UI
{
class cPicture;
}

// The trail of a flying screen effect: a child of the effect that drops a
// fading copy of the effect's picture (a ghost) around its own position
// once a period, on menu time. The first ghost comes one period after the
// emitter was made. Without a picture it drops nothing.
//
// Keys of the owner's section: "moution_period" (0.3 s),
// "moution_start_alpha" (200, of 255), "moution_speed_alpha" (600 per
// second), "moution_radius" (0: every ghost at the owner's position; else
// at that distance in a random direction).
class cFxMoutionEmitter : public UI::cPanel
{
public:
    // Under the owner, loaded from its section, running; the owner pins it.
    cFxMoutionEmitter(UI::cPanel* owner, UI::cPicture* picture, iUIni* ini, const WString& section);

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    float getPeriod() const { return m_period; }
    float getRadius() const { return m_radius; }

private:
    UI::cPicture* m_picture;
    float m_period = 0.3f;
    float m_timer = 0.3f;
    float m_start_alpha = 200.0f;
    float m_alpha_speed = 600.0f;
    float m_radius = 0.0f;
};

// A ghost on the screen: a copy of a picture under the level loop that
// fades out on menu time and then goes. Panel keys from "XZ_4to" of
// "Config/Game/Effects/fx_task_part.ini".
class cFxMoution : public UI::cPanel, public tLiveSet<cFxMoution>
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Game/Effects/fx_task_part.ini";

    // Drawn just below depth; starts at startAlpha and loses alphaSpeed per second.
    cFxMoution(const UI::cPicture& source, const Vector2& position, float depth, float alphaSpeed,
               float startAlpha);
    ~cFxMoution() override;

    void process() override;

    UI::cPicture* getGhost() const { return m_ghost; }
    float getFade() const { return m_alpha; }

private:
    UI::cPicture* m_ghost = nullptr;
    float m_alpha_speed;
    float m_alpha;
};

// A ghost on the terrain (the dust a worker leaves under a speed skill): a
// copy of the worker's picture that fades out on game time, so it stands
// still while the game is paused. Drawn just below the worker (depth
// y + 999).
class cTerrainMoution : public iGMTerrainEffect, public tLiveSet<cTerrainMoution>
{
public:
    static constexpr float DEPTH_BASE = 1000.0f;

    cTerrainMoution(const UI::cPicture& source, const Vector2& position, float alphaSpeed, float startAlpha);
    ~cTerrainMoution() override;

    void process() override;
    void updateDeep() override;

    UI::cPicture* getGhost() const { return m_ghost; }
    float getFade() const { return m_alpha; }

private:
    UI::cPicture* m_ghost = nullptr;
    float m_alpha_speed;
    float m_alpha;
};
