#pragma once

#include "shell/TypeNames.h"

#include <array>
#include <cstddef>
#include <cstdint>

// What an item kind is, by what the game does with it. These are the only
// places that know how eItemType is ordered: the seeds run parallel to the
// fruits they grow, and the factory products stand in one run.
namespace ItemKinds
{
// A kind that names an item (not none, not out of range).
constexpr bool isItem(int32_t item)
{
    return item > ITEM_NONE && item < ITEM_TYPE_COUNT;
}

// The eight fruits plants bear (tangerine to coffee); not grass.
constexpr bool isFruit(int32_t item)
{
    return item >= ITEM_TANGERINE && item <= ITEM_COFFEE;
}

// What grows on a bed: a fruit or grass.
constexpr bool isCrop(int32_t item)
{
    return isFruit(item) || item == ITEM_GRASS;
}

// The seed of a fruit (not the grass seed).
constexpr bool isFruitSeed(int32_t item)
{
    return item >= ITEM_TANGERINE_SEED && item <= ITEM_COFFEE_SEED;
}

// What a bed can be planted with: a fruit seed or the grass seed.
constexpr bool isSeed(int32_t item)
{
    return isFruitSeed(item) || item == ITEM_GRASS_SEED;
}

// What the bags give and the hands carry as bags: seeds and soil.
constexpr bool isBagContent(int32_t item)
{
    return isSeed(item) || item == ITEM_SOIL;
}

// The ten products of the factories (ice to veer).
constexpr bool isFactoryProduct(int32_t item)
{
    return item >= ITEM_ICE && item <= ITEM_VEER;
}

// What lies about the farm for the picking: coconuts on the coconut places
// under the palms and shells in the pools of the beach.
constexpr bool isLocationItem(int32_t item)
{
    return item == ITEM_COCONUT || item == ITEM_SHELL;
}

// What the cut house takes off its animals: wool and feathers.
constexpr bool isCutHouseProduct(int32_t item)
{
    return item == ITEM_WOOL || item == ITEM_FEATHERS;
}

// What the hands carry in a basket: coconuts, shells, the factory products,
// wool, feathers and eggs.
constexpr bool isBasketGoods(int32_t item)
{
    return isLocationItem(item) || isFactoryProduct(item) || isCutHouseProduct(item) || item == ITEM_EGG;
}

// What the storehouse takes and a level goal may ask for: the basket goods,
// the fruits, milk and chickens.
constexpr bool isStorable(int32_t item)
{
    return isBasketGoods(item) || isFruit(item) || item == ITEM_MILK || item == ITEM_CHICKEN;
}

// What a factory's feeders may be loaded with: whatever the storehouse takes,
// water and wood.
constexpr bool isFactoryInput(int32_t item)
{
    return isStorable(item) || item == ITEM_WATER || item == ITEM_WOOD;
}

// The crop a seed grows (grass for the grass seed); any other kind is its own.
constexpr int32_t cropOfSeed(int32_t item)
{
    if (isFruitSeed(item))
        return item - ITEM_TANGERINE_SEED + ITEM_TANGERINE;
    return item == ITEM_GRASS_SEED ? ITEM_GRASS : item;
}

// The seed of a crop (the grass seed for grass); any other kind is its own.
constexpr int32_t seedOfCrop(int32_t item)
{
    if (isFruit(item))
        return item - ITEM_TANGERINE + ITEM_TANGERINE_SEED;
    return item == ITEM_GRASS ? ITEM_GRASS_SEED : item;
}

// How many kinds a predicate holds for.
constexpr size_t countKinds(bool (*holds)(int32_t))
{
    size_t count = 0;
    for (int32_t item = ITEM_NONE; item < ITEM_TYPE_COUNT; ++item)
        count += holds(item) ? 1 : 0;
    return count;
}

// Every kind a predicate holds for, in ascending order: the lists that goal
// panels and the helpers' supply tables walk.
template <bool (*Holds)(int32_t)>
constexpr auto kindsWhere()
{
    std::array<eItemType, countKinds(Holds)> out{};
    size_t n = 0;
    for (int32_t item = ITEM_NONE; item < ITEM_TYPE_COUNT; ++item)
        if (Holds(item))
            out[n++] = static_cast<eItemType>(item);
    return out;
}

inline constexpr auto FRUITS = kindsWhere<isFruit>();
inline constexpr auto FACTORY_PRODUCTS = kindsWhere<isFactoryProduct>();
inline constexpr auto LOCATION_ITEMS = kindsWhere<isLocationItem>();
inline constexpr auto CUT_HOUSE_PRODUCTS = kindsWhere<isCutHouseProduct>();
// What animals give, in the order the goal panels list it.
inline constexpr std::array<eItemType, 5> ANIMAL_GOODS = {ITEM_MILK, ITEM_FEATHERS, ITEM_WOOL, ITEM_EGG, ITEM_CHICKEN};
} // namespace ItemKinds
