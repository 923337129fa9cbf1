#pragma once

#include <cstdint>

// The codes the game hands the tutorial (iGMLessonHost::onEvent) when
// something happens that a lesson or a context hint waits for. A campaign
// day's opening sends the day's number, and days 1-4 start their lesson
// chains; day 2's two harvest lessons have codes of their own; every
// context hint has a negative code, named after the hint it shows (the
// C_ step of the same name). The values are kept in the players' saves (the
// hints already shown), so they never change. They live with the world for
// the reason the step names do: every layer from the world up reports them.
enum eTutorialEvent : int32_t
{
    // No event: what a step that records none answers.
    EVENT_NONE = 0,
    EVENT_LEVEL_1_START = 1,
    EVENT_LEVEL_2_START = 2,
    EVENT_LEVEL_3_START = 3,
    EVENT_LEVEL_4_START = 4,
    EVENT_L2_HARVEST_CORN = 210,
    EVENT_L2_HARVEST_STRAWBERRY = 220,
    // A plant asks for water / withers.
    EVENT_C_PLANT_WATER = -2,
    EVENT_C_PLANT_DIE = -3,
    // A grazing animal finds no grass.
    EVENT_C_NO_ANIMALS_FOOD = -4,
    // A field drinking bowl ran dry.
    EVENT_C_NO_ANIMALS_WATER = -5,
    EVENT_C_FIRST_EGGS = -6,
    // A grown peacock is ready to be plucked.
    EVENT_C_GOOSE_TO_CUTHOUSE = -7,
    EVENT_C_FIRST_PLUMAGE = -8,
    // A seed bag was used up and has gone.
    EVENT_C_BAG_DIE = -9,
    EVENT_C_NEED_MORE_COWS = -10,
    EVENT_C_NEED_CARAMBOLA = -11,
    EVENT_C_NEED_FRUIT_MIXER = -12,
    // A factory broke.
    EVENT_C_NEED_REPAIR_KIT = -13,
    EVENT_C_NEED_HEN_HOUSE_AND_HEN = -14,
    EVENT_C_NEED_HEN = -15,
    EVENT_C_NEED_WATERMELON_SEEDS = -16,
    EVENT_C_NEED_PEACOCK = -17,
    EVENT_C_NEED_PINEAPPLE_SEEDS = -18,
    EVENT_C_NEED_CARAMBOLA_JUICE_STATION = -19,
    EVENT_C_NEED_ICE_MAKER_AND_ICECREAM_FRUIT_STATION = -20,
    EVENT_C_NEED_ICE_MAKER = -21,
    EVENT_C_NEED_ICECREAM_FRUIT_STATION = -22,
    EVENT_C_NEED_COFFEE_SEEDS = -23,
    // The helper's four skills became ready (skills 0-3, in this order).
    EVENT_C_ACTIVATE_SPEEDUP = -24,
    EVENT_C_SKILL_GARDENER = -25,
    EVENT_C_SKILL_HARVESTER = -26,
    EVENT_C_SKILL_FULL = -27,
    // A hen house's own bowl ran dry.
    EVENT_C_NO_CHICKEN_WATER = -28,
    // The night begins.
    EVENT_C_NIGHT = -29,
    // A sleeping donkey could work.
    EVENT_C_DONKEY = -30,
    // An animal lies down to sleep.
    EVENT_C_GOAT_SLEEP = -31,
    EVENT_C_NEED_NIGHT_STALL = -32,
    // The night stall asks to be filled (every frame).
    EVENT_C_FILL_NIGHT_STALL = -33,
    // A thief ended a hop / starts stealing.
    EVENT_C_FIRST_THIEF = -34,
    EVENT_C_THIEF_WORK = -35,
    EVENT_C_ZOOM = -36,
    EVENT_C_FILL_DONKEY = -37,
    EVENT_C_NEED_DOG = -38,
    EVENT_C_COCONUT = -39,
    EVENT_C_SHELLS = -40,
    EVENT_C_NEED_CUT_HOUSE = -41,
    // A ready sheep on the day that shows the way to the cut house.
    EVENT_C_SHEEP_READY = -42,
    EVENT_C_COOPS = -43,
    // The helper waited idle with work in sight.
    EVENT_C_HELPER = -666,
};

// The event a campaign day sends when it opens: the day's number (a day
// past the lessons sends one that starts nothing).
inline eTutorialEvent levelStartEvent(int32_t level) { return static_cast<eTutorialEvent>(level); }
// The event opens one of the lesson days.
inline bool isLessonLevelStart(int32_t event) { return event >= EVENT_LEVEL_1_START && event <= EVENT_LEVEL_4_START; }
