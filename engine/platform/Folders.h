#pragma once

#include "base/Export.h"

#include <string>

namespace Platform
{
// Real folders, as UTF-8 paths without a trailing slash. Each reads the
// environment at call time, so tests can point them elsewhere.
TK_API std::string applicationDataFolder(); // ${XDG_DATA_HOME:-~/.local/share}
TK_API std::string commonDataFolder();      // ${XDG_STATE_HOME:-~/.local/state}
TK_API std::string documentsFolder();       // XDG user dir DOCUMENTS, else $HOME
TK_API std::string picturesFolder();        // XDG user dir PICTURES, else $HOME
TK_API std::string desktopFolder();         // XDG user dir DESKTOP, else $HOME
TK_API std::string temporaryFolder();       // $TMPDIR, else $TMP, else /tmp
TK_API std::string executableFolder();      // folder of the running program
} // namespace Platform
