#pragma once

#include "base/Export.h"

#include <set>

// A sound effect. No effect exists yet: the one implementation does nothing.
class TK_API iSoundFX
{
public:
    virtual ~iSoundFX();
    virtual void apply(void* target) = 0;
    virtual void reset() = 0;

    // Every live effect, by address.
    static std::set<iSoundFX*>& getRegistry();

protected:
    iSoundFX();
    // Member-wise; a copy is not registered.
    iSoundFX(const iSoundFX& other) = default;
    iSoundFX& operator=(const iSoundFX& other) = default;

private:
    static std::set<iSoundFX*> ms_registry;
};

class TK_API cEmptySoundFX : public iSoundFX
{
public:
    cEmptySoundFX() = default;
    void apply(void*) override {}
    void reset() override {}
};
