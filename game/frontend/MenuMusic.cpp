#include "frontend/MenuMusic.h"

namespace MenuMusic
{
// SEAM until the music player exists: then cMusicPlayer::setMusic.
void play(eSet) {}
} // namespace MenuMusic
