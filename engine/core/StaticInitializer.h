#pragma once

#include "base/Export.h"

namespace Utils
{
// Runs a function while a static object is constructed: declared next to a
// static table, it fills the table before any start-up code runs. Further
// arguments (usually the table's address) are accepted and ignored.
class TK_API StaticInitializer
{
public:
    using Function = void (*)();
    template <class... Ignored>
    explicit StaticInitializer(Function function, Ignored&&...)
    {
        if (function != nullptr)
            function();
    }
};

// Runs a function when a static object is destroyed (library unload, exit).
class TK_API StaticDeInitializer
{
public:
    using Function = void (*)();
    explicit StaticDeInitializer(Function function) : m_function(function) {}
    StaticDeInitializer(const StaticDeInitializer&) = default;
    StaticDeInitializer& operator=(const StaticDeInitializer&) = default;
    ~StaticDeInitializer()
    {
        if (m_function != nullptr)
            m_function();
    }

private:
    Function m_function;
};
} // namespace Utils
