/*
 * Each effect enters itself in a shared set when default-constructed and leaves it when destroyed.
 */
#include "audio/SoundFX.h"

std::set<iSoundFX*> iSoundFX::ms_registry;

iSoundFX::iSoundFX()
{
    ms_registry.insert(this);
}

iSoundFX::~iSoundFX()
{
    ms_registry.erase(this);
}

std::set<iSoundFX*>& iSoundFX::getRegistry()
{
    return ms_registry;
}
