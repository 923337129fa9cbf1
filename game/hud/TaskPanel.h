#pragma once

#include "shell/GamePanel.h"
#include "shell/TypeNames.h"

#include <list>
#include <vector>

class cGMCounter;

// The goal list of the start panel: counters at fixed places, filled with
// the products the level goal needs when the start panel appears.
// "Config/Game/Interface/gi_panel_task.ini": COMMON, ITEMS_POSITIONS (the
// counters' owner section, "counter_scale" and "pos1", "pos2", ...: one
// counter at each),
// PICTURE_n (decorations at a random point of their animation), TEXT_n.
class cGMTaskPanel : public cGamePanel
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Game/Interface/gi_panel_task.ini";

    explicit cGMTaskPanel(cComponent* parent);
    ~cGMTaskPanel() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    // Fills the places with the current goal's products in itemOrder().
    void fillItems();
    // The order the start panel lists products in.
    static const std::vector<eItemType>& itemOrder();

    const std::list<cGMCounter*>& getCounters() const { return m_counters; }

private:
    std::list<cGMCounter*> m_counters;
};
