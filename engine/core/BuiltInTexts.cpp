/*
 * Looks up fallback error texts in a fixed table compiled into the program, so that a message can
 * be had without reading any file.
 */
#include "core/BuiltInTexts.h"

namespace Debug
{
namespace
{
struct sText
{
    const char16_t* key;
    const char16_t* text;
};

// Words between # signs are placeholders; the lookup hands them out unfilled.
const sText TEXTS[] = {
    {u"error_file_not_found", u"File not found: #name#"},
    {u"error_file_cannot_create", u"Cannot create the file #name#"},
    {u"error_file_cannot_open", u"Cannot open the file #name#"},
    {u"error_pack_cannot_open", u"Cannot open the data pack #pack#"},
    {u"error_pack_bad_format", u"The data pack #pack# is damaged or is no data pack."},
    {u"error_pack_wrong_key", u"The data pack #pack# could not be read with the pack key of this program."},
    {u"error_pack_no_file", u"The data pack #pack# holds no file #file#."},
    {u"error_pack_missing", u"The data pack #pack# is missing: the game cannot start without it."},
    {u"error_pack_cannot_read", u"Cannot read the data pack #pack#"},
    {u"error_pack_read_error", u"Read error in the data pack #pack#"},
    {u"error_unsupported_function", u"This operation is not supported."},
};
} // namespace

const char16_t* builtInErrorText(const WString& key)
{
    // A linear scan is enough for so short a table. The result points to a string literal: it
    // stays valid for the whole run and must not be freed.
    for (const sText& entry : TEXTS)
        if (key == entry.key)
            return entry.text;
    return nullptr;
}
} // namespace Debug
