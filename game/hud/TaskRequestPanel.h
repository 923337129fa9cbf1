#pragma once

#include "core/Vector2.h"
#include "shell/GamePanel.h"
#include "shell/ScreenCover.h"
#include "shell/TypeNames.h"
#include "zora/GoalStripPlace.h"

#include <vector>

class cGMCounter;
class cGMStretchPlate;

namespace UI
{
class cText;
class cTmpPanel;
} // namespace UI

// The goal strip: one counter per product the level goal still needs,
// grouped (factory goods, animal products, fruits, then coconuts and
// shells) with a delimiter after each of the first three groups, growing
// upwards from begin_container_pos and sliding so that its bottom stays in
// place. A delivered product's flight ends here (collectProduct): its
// counter counts down; the last unit empties the counter, and the strip is
// laid out again once no product effect is still on its way.
// "Config/Game/Interface/gi_panel_task_request.ini": COMMON (the panel's
// keys, "item_size", "delimiter_size", "item_offset", "delimiter_offset",
// "begin_container_pos", "speed" (200), "max_items" (10)), ITEMS (every
// counter's owner section), DELIMETER_HARVEST, DELIMETER_ANIMALS,
// DELIMETER_FACTORY and their TEXT_DELIMETER_... captions, PLATE (the board
// the strip sits on, as tall as its counters and captions: it keeps them
// off the field and, like the status bar, takes the clicks that land on
// it). A goal of more kinds than counters shows the first max_items (a
// WARNING names the rest).
class cGMTaskRequestPanel : public cGamePanel, public cScreenCover, public iGMGoalStripPlace
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Game/Interface/gi_panel_task_request.ini";

    explicit cGMTaskRequestPanel(cComponent* parent);
    ~cGMTaskRequestPanel() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    void realign() override;
    // Also on the board under the counters.
    bool isPointInside(const Vector2& point) override;
    // The board with the counters on it.
    void addCoveredBoxes(std::vector<Box>& boxes) override;

    void layoutItems();
    // Lays the strip out for the day's goal and puts it in its place at
    // once: behind the day's start panel it would slide down from above the
    // screen, cut at the top.
    void layoutAtOnce();
    Vector2 getItemPoint(eItemType item);
    // Its position: the product arrows point past it.
    Vector2 getTaskPanelPosition() const override { return getPosition(); }
    void collectProduct(eItemType item);

    const std::vector<cGMCounter*>& getCounters() const { return m_counters; }
    UI::cTmpPanel* getDelimiter(int group) const { return m_delimiters[group]; }
    const Vector2& getTarget() const { return m_target; }
    bool isLayoutPending() const { return m_layout_pending; }
    cGMStretchPlate* getPlate() const { return m_plate; }

    // The groups with a delimiter, in the order of the delimiters.
    enum eGroup
    {
        GROUP_HARVEST = 0,
        GROUP_ANIMALS = 1,
        GROUP_FACTORY = 2,
    };

private:
    Vector2 m_base_position{0.0f, 0.0f};
    float m_item_size = 0.0f;
    float m_delimiter_size = 0.0f;
    Vector2 m_item_offset{0.0f, 0.0f};
    Vector2 m_delimiter_offset{0.0f, 0.0f};
    Vector2 m_begin{0.0f, 0.0f};
    std::vector<cGMCounter*> m_counters;
    UI::cTmpPanel* m_delimiters[3] = {};
    UI::cText* m_delimiter_texts[3] = {};
    cGMStretchPlate* m_plate = nullptr;
    float m_speed = 200.0f;
    Vector2 m_target{0.0f, 0.0f};
    bool m_layout_pending = false;
};
