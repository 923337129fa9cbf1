#pragma once

#include "base/Export.h"
#include "core/Singleton.h"
#include "core/WString.h"

// The texts of the player's language as the core's services show them. The
// string table is the one implementation; before it exists the core shows
// keys or its built-in texts.
class TK_API iTextTable : public cSingleton<iTextTable>
{
public:
    ~iTextTable() override = default;

    // The text of the key. An empty key gives the empty text; a missing key
    // raises in the strict mode and stands for itself otherwise.
    virtual const WString& get(const WString& key) = 0;
    // The same without raising, for an error report being built (a second
    // error must not start there): a missing key gives the empty text in the
    // strict mode and itself otherwise.
    virtual WString getQuietly(const WString& key) const = 0;
};
