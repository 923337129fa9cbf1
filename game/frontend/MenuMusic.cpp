/*
 * Passes the chosen music set on to the music player.
 */
#include "frontend/MenuMusic.h"

namespace MenuMusic
{
void play(cMusicPlayer::eMusic set)
{
    if (cMusicPlayer* music = cMusicPlayer::getInstance())
        music->setMusic(set);
}
} // namespace MenuMusic
