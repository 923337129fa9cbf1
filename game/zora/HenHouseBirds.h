#pragma once

#include <cstdint>

class cGMDrinkingBowl;
class cGMHenHouse;
class iGMTerrainObject;
struct sSerializationRecord;

// What chickens and poults share about their hen house: finding the house
// that holds a bird's sleep place, its bowl's water, and the saved link.
namespace HenHouseBirds
{
// The hen house on the field that holds the bird's sleep place, or null.
cGMHenHouse* findHome(const iGMTerrainObject* bird);
// The house's own bowl when it holds water, else null.
cGMDrinkingBowl* bowlWithWater(const cGMHenHouse* house);
// Link 0 := the house's key (nothing without a house).
void saveLink(sSerializationRecord& record, const cGMHenHouse* house);
// The object under link 0 when it is a hen house (a link to anything else,
// or to nothing, gives null); the house then gives the bird its place.
cGMHenHouse* resolveLink(sSerializationRecord& record, iGMTerrainObject* bird);
} // namespace HenHouseBirds
