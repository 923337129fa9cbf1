#pragma once

#include "shell/MusicPlayer.h"

namespace MenuMusic
{
// Switches the music player (when there is one) to the set; the same set
// again changes nothing.
void play(cMusicPlayer::eMusic set);
} // namespace MenuMusic
