/*
 * Counts live scopes per thread, so nested ones stay open until the outermost ends.
 */
#include "core/RecoverableScope.h"

namespace Debug
{
namespace
{
thread_local int t_depth = 0;
} // namespace

RecoverableScope::RecoverableScope()
{
    ++t_depth;
}

RecoverableScope::~RecoverableScope()
{
    --t_depth;
}

bool RecoverableScope::isOpen()
{
    return t_depth > 0;
}
} // namespace Debug
