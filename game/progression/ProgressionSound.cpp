/*
 * Forwards sound names to one callback, held in a function-local static that is built on first
 * use.
 */
#include "progression/ProgressionSound.h"

namespace ProgressionSound
{
namespace
{
Player& player()
{
    static Player instance;
    return instance;
}
} // namespace

void setPlayer(Player value)
{
    player() = std::move(value);
}

void play(const WString& name)
{
    if (player())
        player()(name);
}
} // namespace ProgressionSound
