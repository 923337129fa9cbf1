#pragma once

#include "base/Export.h"

namespace Debug
{
[[noreturn]] TK_API void raiseSingletonExists();
}

// Base of every service interface: registers the one instance of T, makes a
// second one an error and gives global access. The registration is an inline
// template variable with default visibility: the dynamic linker merges every
// copy of it into one, so the program, the engine and any other shared object
// share one registration per service.
template <class T>
class cSingleton
{
public:
    cSingleton()
    {
        if (m_this != nullptr)
            Debug::raiseSingletonExists();
        // Stored as the base: the object is not a T yet while this runs.
        m_this = this;
    }
    // A copy is a plain object; it does not take over the registration.
    cSingleton(const cSingleton&) {}
    cSingleton& operator=(const cSingleton&) { return *this; }
    virtual ~cSingleton()
    {
        if (m_this == this)
            m_this = nullptr;
    }

    static T* getInstance() { return static_cast<T*>(m_this); }

private:
    static inline cSingleton* m_this = nullptr;
};
