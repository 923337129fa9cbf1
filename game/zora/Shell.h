#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "workers/Event.h"
#include "world/ItemSource.h"

#include <cstdint>

class cCurveControllerSimple;
class cPictureHL;

// The shell pool's view of a shell.
class iGMSpawnable
{
public:
    virtual ~iGMSpawnable() = default;
    // Hidden, waiting to appear after a random delay.
    virtual void startRespawn() = 0;
    // Not on the beach and not waiting to appear.
    virtual bool isIdle() = 0;
};

// A shell on the beach (object kind 29, item kind 16): appears at its place
// after a random delay, waits a random time to be picked up and vanishes
// again, unless a worker is on the way to it. Its pool saves it; the object
// manager owns it. "Config/Game/Objects/shell.ini": "COMMON" (terrain-object
// keys), "PIC_SHELL" / "PIC_SHELL_MIRRORED" (the picture, "picture_" +
// variant), "SHELL" ("curves_container", "folder", "time_before_appear",
// "time_appear", "time_wait_for_take" as min,max seconds, "variants").
//
// States: 0 idle (hidden), 1 waiting to appear, 2 appearing (the appear
// curve plays), 3 on the beach (can be taken).
class cGMShell : public iGMItemSource, public iGMSpawnable
{
public:
    static constexpr const char16_t* FILE = u"Config/Game/Objects/shell.ini";

    enum eState : int32_t
    {
        STATE_IDLE = 0,
        STATE_WAITING = 1,
        STATE_APPEARING = 2,
        STATE_READY = 3,
    };

    explicit cGMShell(UI::cPanel* parent);
    ~cGMShell() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    int32_t getKind() const override { return OBJECT_KIND_SHELL; }
    // Only in normal interaction mode, on the beach, from the level that
    // unlocks "shell".
    bool testHover(const Vector2& terrainPoint) override;
    int32_t getItemType() const override { return ITEM_SHELL; }
    bool hasItem() override { return m_state == STATE_READY; }
    // The gone event fires; hidden; idle.
    void takeItem() override;
    void startRespawn() override;
    bool isIdle() override { return m_state == STATE_IDLE; }

    // Transform flag 1 (horizontal) or 2 (vertical) of the holder panel; the
    // picture takes the variant's texture of "PIC_SHELL_MIRRORED" while
    // flag 1 is set, else of "PIC_SHELL".
    void setMirror(bool on, int32_t flag);
    // A loaded state: its timer drawn afresh.
    void setState(int32_t state);

    // Its part of the pool's record: position, variant, mirror x and y
    // (1 byte each), state, the picture's animation length and position,
    // timer. Reading stops at the first field that is short or invalid
    // (the shell then stays idle).
    void writeRecord(sByteStream& out);
    bool readRecord(sByteStream& in);

    int32_t getState() const { return m_state; }
    float getStateTimer() const { return m_timer; }
    uint32_t getVariant() const { return m_variant; }
    uint32_t getVariants() const { return m_variants; }
    UI::cPanel* getHolder() const { return m_holder; }
    cPictureHL* getPicture() const { return m_picture; }
    cCurveControllerSimple* getAppearCurve() const { return m_curve; }
    // Fires when the shell leaves the beach (taken or expired).
    cEvent0<void>& getGoneEvent() { return m_gone; }

private:
    void applyVariantTexture();
    void vanish();

    UI::cPanel* m_holder = nullptr;
    cPictureHL* m_picture = nullptr;
    cCurveControllerSimple* m_curve = nullptr;
    iUIni* m_ini = nullptr;
    WString m_curves_container;
    WString m_folder;
    Vector2 m_time_before_appear{0.0f, 0.0f};
    Vector2 m_time_appear{0.0f, 0.0f};
    Vector2 m_time_wait_for_take{0.0f, 0.0f};
    uint32_t m_variants = 1;
    uint32_t m_variant = 1;
    int32_t m_state = STATE_IDLE;
    float m_timer = 0.0f;
    cEvent0<void> m_gone;
};
