#pragma once

#include "core/Vector2.h"
#include "shell/TypeNames.h"
#include "workers/Event.h"
#include "world/TerrainObject.h"
#include "world/FieldQueries.h"

#include <cstdint>
#include <memory>
#include <vector>

class cAnimationSet;
class cGMProgress;
class cPictureHL;
class iGMAnimal;
class iGMTray;

// The shearing house (object type CUT_HOUSE, "Config/Game/Objects/
// cut_house.ini", section "CUT_HOUSE"): a worker leads a sheep or carries a
// peacock in; the animal waits hidden in a short queue, the cutter takes
// one at a time, works for "time_cutting" seconds, puts wool or feathers on
// its tray and lets the animal out at the exit point, its product taken. An
// animal whose tray is full waits (the queue's head, then its tail, is
// tried) until a worker empties the tray.
//
// "CUT_HOUSE": "time_cutting", "amount_wool", "amount_feathers",
// "queue_size", "animal_exit_point"; "COMMON": the terrain-object keys,
// "parts" (animated part sections, ","-separated), "progress_wool_offset",
// "progress_feathers_offset"; pictures "PIC_BACK", "PIC_BASE", "CUTTER",
// "PARTICLES", "QUEUE_1", "QUEUE_2"; animations "CUTTER_PUT_SHEEP",
// "CUTTER_PUT_PEACOCK", "CUTTER_CUT_SHEEP", "CUTTER_CUT_PEACOCK",
// "CUTTER_WAIT", "PARTICLES_CUT_SHEEP", "PARTICLES_CUT_PEACOCK",
// "PARTICLES_WAIT", "SHEEP_WAIT_n", "PEACOCK_WAIT_n" (n = 1, 2),
// "<part>_work", "<part>_wait"; trays "TRAY_WOOL", "TRAY_FEATHERS".
//
// Record: position (2 x f32), the feather tray's record, the wool tray's.
// The queue and a cut in progress are not kept: queued animals come back as
// ordinary animals.
class cGMCutHouse : public iGMTerrainObject, public iGMQueueHouse
{
public:
    static constexpr const char16_t* FILE = u"Config/Game/Objects/cut_house.ini";
    enum eCutterState : int32_t
    {
        CUTTER_IDLE = 0,
        CUTTER_SHEEP = 1,
        CUTTER_PEACOCK = 2,
    };

    explicit cGMCutHouse(UI::cPanel* parent);
    ~cGMCutHouse() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    int32_t getKind() const override { return OBJECT_KIND_CUT_HOUSE; }
    // A queued or cut animal that leaves the field is forgotten; the house
    // itself leaving lets its animals out.
    void onObjectRemoved(iGMTerrainObject* object) override;
    void load(sSerializationRecord& record) override;
    void save(sSerializationRecord& record) override;

    bool hasQueueRoom() const override { return canPutAnimal(nullptr); }

    // A worker brings a sheep or a peacock: hidden, queued, the cut starts
    // when it can; the farmer counts a combo. False when the queue has no
    // room or the animal is already inside.
    bool putAnimal(iGMAnimal* animal);
    // The queue has room and the animal (if any) is neither queued nor cut.
    bool canPutAnimal(const iGMAnimal* animal) const;
    // What a worker's planner asks: the animal may come in now; the tray of
    // wool (42) or feathers (43).
    bool canPutAnimal(iGMTerrainObject* animal) override;
    iGMTray* getProductTray(int32_t item) override;
    void tryStartCutting();

    int32_t getCutterState() const { return m_state; }
    float getCountdown() const { return m_countdown; }
    float getCuttingTime() const { return m_cutting_time; }
    iGMAnimal* getCurrentAnimal() const { return m_current; }
    const std::vector<iGMAnimal*>& getQueue() const { return m_queue; }
    uint32_t getQueueSize() const { return m_queue_size; }
    iGMTray* getWoolTray() const { return m_wool_tray; }
    iGMTray* getFeatherTray() const { return m_feather_tray; }
    cGMProgress* getWoolProgress() const { return m_wool_progress; }
    cGMProgress* getFeatherProgress() const { return m_feather_progress; }
    // Where cut animals come out (terrain point).
    Vector2 getExitPos() const { return getPosition() + m_exit_point; }
    cAnimationSet* getCutterAnimations() const { return m_cutter_set.get(); }
    cAnimationSet* getParticleAnimations() const { return m_particle_set.get(); }
    cPictureHL* getQueuePicture(int32_t index) const { return index == 0 ? m_queue1 : index == 1 ? m_queue2 : nullptr; }
    cAnimationSet* getQueueAnimations(int32_t index) const;
    size_t getPartCount() const { return m_parts.size(); }
    cAnimationSet* getPartAnimations(size_t index) const;

private:
    struct sPart
    {
        cPictureHL* picture = nullptr;
        std::unique_ptr<cAnimationSet> set;
    };

    void setCutterState(int32_t state);
    static void onPutAnimationEnd(void* data);
    void refreshQueue();
    void setParts(uint32_t entry);
    bool canStart(const iGMAnimal* animal) const;
    bool startWith(iGMAnimal* animal);
    void release(iGMAnimal* animal);
    void finishCut();

    cPictureHL* m_back = nullptr;
    cPictureHL* m_base = nullptr;
    cPictureHL* m_cutter = nullptr;
    cPictureHL* m_particles = nullptr;
    cPictureHL* m_queue1 = nullptr;
    cPictureHL* m_queue2 = nullptr;
    std::unique_ptr<cAnimationSet> m_cutter_set;
    std::unique_ptr<cAnimationSet> m_particle_set;
    std::unique_ptr<cAnimationSet> m_queue1_set;
    std::unique_ptr<cAnimationSet> m_queue2_set;
    std::vector<sPart> m_parts;
    iGMTray* m_wool_tray = nullptr;
    iGMTray* m_feather_tray = nullptr;
    cGMProgress* m_wool_progress = nullptr;
    cGMProgress* m_feather_progress = nullptr;
    int32_t m_state = CUTTER_IDLE;
    float m_cutting_time = 0.0f;
    float m_countdown = 0.0f;
    uint32_t m_amount_wool = 0;
    uint32_t m_amount_feathers = 0;
    uint32_t m_queue_size = 0;
    std::vector<iGMAnimal*> m_queue;
    iGMAnimal* m_current = nullptr;
    bool m_put_playing = false;
    Vector2 m_exit_point{0.0f, 0.0f};
};
