#pragma once

#include "base/Export.h"
#include "core/Singleton.h"
#include "core/WString.h"

class iUIni;

// The configuration files the program shares by path. The resource manager
// is the one implementation: it keeps each file once and counts references,
// so a value set in memory is seen by every reader of the same file. The
// core's services read their files through it while it exists, and read
// them on their own (cUIni) before it does.
class TK_API iIniFiles : public cSingleton<iIniFiles>
{
public:
    ~iIniFiles() override = default;

    // Loads the file, or adds a reference when the path is loaded already.
    virtual void load(const WString& path, int group) = 0;
    // Drops one reference; a path that is not loaded is ignored.
    virtual void release(const WString& path) = 0;
    // The loaded file; it neither loads nor adds a reference, and a path that
    // is not loaded raises "error_resource_not_loaded".
    virtual iUIni* getUIni(const WString& path) = 0;
};
