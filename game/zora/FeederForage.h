#pragma once

#include "shell/TypeNames.h"
#include "workers/WorkTargets.h"
#include "world/Feeder.h"
#include "zora/Slave.h"

#include <array>
#include <deque>
#include <vector>

class cCurveControllerSimple;
class cGMFactory;
class cPictureHL;
class cProgressDiscrete;
struct sByteStream;

namespace UI
{
class cPanel;
class cTmpPanel;
} // namespace UI

// The fodder trough of a factory driven by a working animal (object kind 6,
// item kind none, under which the factory's users look it up). Workers fill
// it with fruit (kinds tangerine to coffee); the animal eats before every
// cycle, and the factory cannot start while the animal is not ready. It
// creates its animal on its first frame (or when its record is read), keeps
// it on the field and deletes it with itself. Keys of its section:
// "pic_back", "curves_container", "item_appear_curve_set",
// "on_click_curve_set", "pic_item" (with one texture key per fruit name),
// "off_items", "pic_fill", "capacity", "item_type", "position", "slave"
// ("donkey" or "hamster"); the factory file's "COMMON" gives
// "slave_entrance_pos", "slave_eat_pos", "slave_work_pos" (offsets from the
// factory's position) and "slave_work_curve".
// Record: count N (i32), then N fruit kinds (i32 each), oldest first.
class cGMFeederForage : public iGMFeeder, public iGMWorkForage
{
public:
    // Builds the working animal of a kind ("donkey", "hamster") for a
    // feeder, on the terrain panel. The animal classes register theirs;
    // an unregistered kind makes no animal (the factory then never starts).
    using SlaveCreator = iGMSlave* (*)(UI::cPanel* parent, cGMFeederForage* feeder);
    static void registerSlave(const WString& kind, SlaveCreator creator);
    static SlaveCreator findSlaveCreator(const WString& kind);

    explicit cGMFeederForage(cComponent* parent);
    ~cGMFeederForage() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    int32_t getKind() const override { return OBJECT_KIND_FEEDER_FORAGE; }
    int32_t playClickAnim() override;

    void startWork() override;
    void stopWork() override;
    bool canLoad() override { return false; }
    // Nothing: fruit comes in through loadForage, never as a carried item.
    void load() override {}
    void wakeSlave() override;
    iGMSlave* getSlave() const override { return m_slave; }
    bool hasItems(uint32_t n) override;
    void takeItems(uint32_t n) override;
    uint32_t getCount() const override { return static_cast<uint32_t>(m_fruits.size()); }
    uint32_t getCapacity() const override { return m_capacity; }

    // A fruit (17..24) while there is room.
    bool canAcceptForage(int32_t item) override;
    void loadForage(int32_t item) override;

    // Creates the animal now when it does not exist yet.
    void createSlave();
    // A count beyond the capacity, or a kind that is no fruit, is refused
    // (false; what was read before stays).
    void saveFields(sByteStream& out) const;
    bool loadFields(sByteStream& in);

    // The factory that owns it (null while it is not linked).
    cGMFactory* getFactory() const;
    // Points of the animal's tasks: the owner factory's position plus the
    // configured offsets.
    Vector2 getSlaveEntrancePos() const;
    Vector2 getSlaveEatPos() const;
    Vector2 getSlaveWorkPos() const;
    const WString& getSlaveWorkCurve() const { return m_work_curve; }
    const WString& getSlaveKind() const { return m_slave_kind; }
    const std::deque<int32_t>& getFruits() const { return m_fruits; }
    cProgressDiscrete* getFill() const { return m_fill; }
    const std::vector<cPictureHL*>& getItemPictures() const { return m_items; }

private:
    Vector2 ownerPosition() const;
    void showFill();

    UI::cTmpPanel* m_panel = nullptr;
    cPictureHL* m_back = nullptr;
    cProgressDiscrete* m_fill = nullptr;
    std::vector<cPictureHL*> m_items;
    std::vector<cCurveControllerSimple*> m_appear;
    cCurveControllerSimple* m_click = nullptr;
    std::array<WString, ITEM_TYPE_COUNT> m_textures;
    WString m_curves;
    WString m_appear_set;
    WString m_click_set;
    WString m_slave_kind;
    WString m_work_curve;
    Vector2 m_entrance{0.0f, 0.0f};
    Vector2 m_eat{0.0f, 0.0f};
    Vector2 m_work{0.0f, 0.0f};
    std::deque<int32_t> m_fruits;
    uint32_t m_capacity = 0;
    iGMSlave* m_slave = nullptr;
};
