#include "ui/IncludedPass.h"

#include <algorithm>
#include <vector>

namespace
{
// The components in an included pass, once per pass running (loads happen on
// the main thread, and passes end in the reverse order they began).
std::vector<const cComponent*>& running()
{
    static std::vector<const cComponent*> passes;
    return passes;
}
} // namespace

cIncludedPass::cIncludedPass(const cComponent* component) : m_component(component)
{
    running().push_back(component);
}

cIncludedPass::~cIncludedPass()
{
    std::vector<const cComponent*>& passes = running();
    auto it = std::find(passes.rbegin(), passes.rend(), m_component);
    if (it != passes.rend())
        passes.erase(std::next(it).base());
}

bool cIncludedPass::isRunning(const cComponent* component)
{
    const std::vector<const cComponent*>& passes = running();
    return std::find(passes.begin(), passes.end(), component) != passes.end();
}
