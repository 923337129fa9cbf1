#pragma once

// The music sets the front end switches between.
namespace MenuMusic
{
enum eSet
{
    MENU = 1,
    GAME = 2,
    CUTSCENES = 3,
    TROPHY_ROOM = 4,
    METAMAP = 5,
};

// Switches the music player to the set (the same set again changes nothing).
void play(eSet set);
} // namespace MenuMusic
