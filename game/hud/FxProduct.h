#pragma once

#include "core/Vector2.h"
#include "hud/EffectMath.h"
#include "hud/LiveSet.h"
#include "shell/TypeNames.h"
#include "ui/TmpPanel.h"
#include "world/TerrainEffect.h"

#include <list>

class cComponent;
class cCurveController;
class cFxMoutionEmitter;

namespace UI
{
class cPicture;
}

// The products a delivery brings to the level goal: the emitter on the
// storehouse lets them pop out one after another; each jumps on the
// terrain (cFxProduct), then flies on the screen into the goal strip
// (cFxProductFly), which counts it in. All three run on menu time, so they
// fly on while the game is paused. "Config/Game/Effects/fx_product.ini".
class cFxProductEmitter : public iGMTerrainEffect, public tLiveSet<cFxProductEmitter>
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Game/Effects/fx_product.ini";

    // At the terrain position; onFinished (may be null) is activated in the
    // frame the last product leaves. Section "EMITTER": "height", "period"
    // (0.4 s), "offset" (added to the position).
    cFxProductEmitter(const Vector2& position, const std::list<eItemType>& products, cComponent* onFinished);
    ~cFxProductEmitter() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    // The first product leaves in the first frame, each further one a
    // period later (at most one a frame).
    void process() override;

    const std::list<eItemType>& getProducts() const { return m_products; }
    float getPeriod() const { return m_period; }
    // The component goes before the emitter could wake it (the storehouse
    // with its hamster's products was sold while the goods fly): no emitter
    // wakes it any more.
    static void forgetWaiting(const cComponent* onFinished);

private:
    std::list<eItemType> m_products;
    float m_timer = 0.0f;
    float m_period = 0.4f;
    cComponent* m_on_finished;
};

// One product jumping out of the storehouse along the curves of section
// "PRODUCT" ("height", "curve", "folder"); its picture is "PRODUCT_PICTURE"
// with the texture named by the key of its item kind. When the curves end
// it hands over to its flight.
class cFxProduct : public iGMTerrainEffect, public tLiveSet<cFxProduct>
{
public:
    cFxProduct(const Vector2& position, eItemType item);
    ~cFxProduct() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    eItemType getItem() const { return m_item; }
    UI::cPicture* getPicture() const { return m_picture; }

private:
    eItemType m_item;
    UI::cPicture* m_picture = nullptr;
    cCurveController* m_controller = nullptr;
};

// The flight of a product from its screen point to the goal strip on a
// bent path, turning as it goes and leaving a trail; on arrival the strip
// counts the product in. Section "FLY": the panel's keys, "end_offset",
// the path keys ("middle_range", "middle_distance", "middle_angle"),
// "angle_speed" (220 degrees a second) and the trail keys; "FLY_OVERLAY"
// the picture over it; "FLY_PICTURE_<n>" decorations.
class cFxProductFly : public UI::cTmpPanel, public tLiveSet<cFxProductFly>
{
public:
    cFxProductFly(const Vector2& start, cComponent* parent, eItemType item);
    ~cFxProductFly() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    eItemType getItem() const { return m_item; }
    const Effects::sFlightPath& getPath() const { return m_path; }
    float getAngleSpeed() const { return m_angle_speed; }

private:
    UI::cPicture* m_overlay = nullptr;
    cFxMoutionEmitter* m_trail = nullptr;
    eItemType m_item;
    Vector2 m_end_offset{0.0f, 0.0f};
    float m_angle_speed = 220.0f;
    Effects::sFlightPath m_path;
};
