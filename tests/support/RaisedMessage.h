#pragma once

#include "core/Exception.h"

#include <string>

namespace Fixtures
{
// The message of the Debug::Exception the call raises, as UTF-8; empty when
// it raises nothing. Needs the throw mode on.
template <class F>
std::string raisedMessage(F&& call)
{
    try
    {
        call();
    }
    catch (const Debug::Exception& e)
    {
        return toUTF8(e.getMessage());
    }
    return std::string();
}
} // namespace Fixtures
