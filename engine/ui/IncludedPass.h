#pragma once

#include "base/Export.h"

class cComponent;

// The included pass of a component's loaders: while it lasts, the loaders
// run on a section pulled in by "ini" and "tag". An include brings that one
// section's keys. A loader that builds children from further sections of
// its file (numbered families, a window's frame and parts) builds them from
// the including file only, which names each part it wants (and may include
// each of them in turn); otherwise the included file's parts would be built
// as well, under the including file's own ones, once for every loader of the
// class chain. Passes nest; each belongs to the one component being loaded,
// not to its children, which load on their own.
class TK_API cIncludedPass
{
public:
    explicit cIncludedPass(const cComponent* component);
    ~cIncludedPass();
    cIncludedPass(const cIncludedPass&) = delete;
    cIncludedPass& operator=(const cIncludedPass&) = delete;

    // Whether the component's loaders are running an included pass now.
    static bool isRunning(const cComponent* component);

private:
    const cComponent* m_component;
};
