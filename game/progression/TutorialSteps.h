#pragma once

#include "core/WString.h"
#include "core/WTagTable.h"
#include "world/TutorialEvent.h"
#include "world/TutorialStep.h"

#include <cstdint>
#include <vector>

// The objects a lesson remembers: what its pointers point at and what it
// lets the player use. TARGET_EVENT is the object handed in with the event
// that started a context hint (or the one a step's start chose to point at).
enum eTutorialTarget : int32_t
{
    TARGET_NONE = -1,
    TARGET_BED_A = 0,
    TARGET_BED_B,
    TARGET_BED_C,
    TARGET_BED_D,
    TARGET_GOAT,
    TARGET_GRASS_BAG,
    TARGET_CRATE,
    TARGET_BUCKET,
    TARGET_DRINKING_BOWL,
    TARGET_STOREHOUSE,
    TARGET_POPCORN_MACHINE,
    TARGET_POPCORN_TRAY,
    TARGET_FRUIT_FEEDER,
    TARGET_WOOD_FEEDER,
    TARGET_SOIL_BAG,
    TARGET_FRUIT_BAG,
    TARGET_WELL,
    TARGET_YAVAN_BAG,
    TARGET_EVENT,
    TARGET_COUNT,
    // Pointer targets only: the manager's own place highlights.
    TARGET_BAG_HIGHLIGHT = TARGET_COUNT,
    TARGET_BOWL_HIGHLIGHT,
};

namespace TutorialSteps
{
// Which clock runs a step's self-timer.
enum eClock : uint8_t
{
    CLOCK_NONE = 0,
    CLOCK_GAME = 1,
    CLOCK_MENU = 2,
};

// Groups of objects a step lets the player use (bits of sStep::allowed).
enum eAllow : uint32_t
{
    ALLOW_NOTHING = 0,
    ALLOW_ANYTHING = 1u << 0,
    ALLOW_FRUIT_BAG = 1u << 1,
    ALLOW_BED_A = 1u << 2,
    ALLOW_BED_B = 1u << 3,
    // Beds A and B and the plants on them.
    ALLOW_BEDS_AB_PLANTS = 1u << 4,
    ALLOW_BEDS_AD = 1u << 5,
    ALLOW_CRATE = 1u << 6,
    ALLOW_STOREHOUSE = 1u << 7,
    ALLOW_BUCKET = 1u << 8,
    ALLOW_GOAT = 1u << 9,
    ALLOW_YAVAN_BAG = 1u << 10,
    ALLOW_GRASS_BAG = 1u << 11,
    ALLOW_WELL = 1u << 12,
    ALLOW_DRINKING_BOWL = 1u << 13,
    ALLOW_SOIL_BAG = 1u << 14,
    ALLOW_POPCORN_MACHINE = 1u << 15,
    ALLOW_POPCORN_TRAY = 1u << 16,
    ALLOW_FRUIT_FEEDER = 1u << 17,
    ALLOW_WOOD_FEEDER = 1u << 18,
    // Plants growing tangerines (yavan apples) and the beds holding them.
    ALLOW_PLANTS_TANGERINE = 1u << 19,
    ALLOW_PLANTS_YAVAN_APPLE = 1u << 20,
    ALLOW_EVERY_WOOD = 1u << 21,
    ALLOW_EVERY_SHEEP = 1u << 22,
};

// Bits of sStep::extraArrows: further beds that get the step's arrows.
enum eExtraBeds : uint8_t
{
    EXTRA_NONE = 0,
    EXTRA_BED_A = 1u << TARGET_BED_A,
    EXTRA_BEDS_BCD = (1u << TARGET_BED_B) | (1u << TARGET_BED_C) | (1u << TARGET_BED_D),
};

// One row of the step table.
struct sStep
{
    const char16_t* name;
    eClock clock;
    // What the arrows, circles and hint are attached to.
    eTutorialTarget pointer;
    uint32_t allowed;
    // The view scrolls to the pointer target when the step starts.
    bool scroll;
    uint8_t extraArrows;
};

// The row of a step; the NONE row for a value outside 0-96.
const sStep& get(int32_t step);
// The name <-> value table of every step.
const Utils::WTagTable<eTutorialStep>& names();

inline bool isLesson(int32_t step) { return step >= STEP_L1_WELCOME && step <= STEP_L4_HARVEST_ALL; }
inline bool isContextHint(int32_t step) { return step > STEP_CONTEXT_BEGIN && step < STEP_CONTEXT_END; }
// The step ends its chain (the tutorial goes idle after it).
bool endsChain(int32_t step);
// Where backing out of the step leads; STEP_NONE when it cannot be rewound.
int32_t rewindTarget(int32_t step);

// The tutorial event codes and what they start.
struct sEvent
{
    eTutorialEvent code;
    int32_t step;
    // The caller's object becomes the event object.
    bool takesObject;
};
// The event's row; null for a code that starts nothing.
const sEvent* findEvent(int32_t code);
// The event recorded as shown when the context hint ends; EVENT_NONE for
// hints that their rules may show again (and for every other step).
eTutorialEvent shownCodeOf(int32_t step);

// A rule that watches a level for something it lacks and, after the step's
// delay, sends the event that shows the step's hint.
struct sHintRule
{
    int32_t step;
    eTutorialEvent event;
    // The campaign level (or free-play level) the rule watches.
    int32_t level;
};
// Every hint rule, in the order the manager checks them.
const std::vector<sHintRule>& hintRules();
// The rule of a step; null for a step no rule shows.
const sHintRule* findHintRule(int32_t step);
} // namespace TutorialSteps
