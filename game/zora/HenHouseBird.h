#pragma once

class cGMHenHouse;
class iGMAnimal;
class iGMTask;

// What a chicken and a poult share as birds of a hen house: the frame step
// before the animal's own (home found, a want left once its house's bowl
// holds water or grass exists, every task but sleep ended at night) and the
// drink task choice (its house's bowl only; a dry bowl means waiting by it).
namespace HenHouseBird
{
// The bird's house after the frame step: found again when it has none, or
// the first house with room when none holds its place.
cGMHenHouse* frameStep(iGMAnimal& bird, cGMHenHouse* house);
// The task of a bird that is thirsty in state 0 or waits for water in
// state 5; null otherwise (the bird's other rules choose).
iGMTask* drinkTask(iGMAnimal& bird, cGMHenHouse* house);
} // namespace HenHouseBird
