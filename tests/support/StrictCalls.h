#pragma once

// The mechanism of the strict test hosts: every host method has a handler
// of the same signature in the host's `on` set. A test that expects a call
// sets its handler (which answers it, and may record it); a call whose
// handler is not set fails the test, naming the method, and gets an empty
// answer. A test host may also override the method itself.
//
//     StrictEffects effects;
//     effects.on.showCombo = [&](const Vector2&, uint32_t count, int32_t) { counts.push_back(count); };
//     effects.on.leaveTrail = Strict::ignore;

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <utility>

namespace Strict
{
// Runs the handler of a host method, or fails the test when there is none.
template <class R, class... Params, class... Args>
R answer(const std::function<R(Params...)>& handler, const char* method, Args&&... args)
{
    if (handler)
        return handler(std::forward<Args>(args)...);
    ADD_FAILURE() << "unexpected call of " << method;
    if constexpr (!std::is_void_v<R>)
        return R{};
}

// A handler that answers every call with the value, whatever the arguments.
template <class T>
auto returns(T value)
{
    return [value](auto&&...) { return value; };
}

// A handler for an expected call that needs no answer.
inline constexpr auto ignore = [](auto&&...) {};
} // namespace Strict
