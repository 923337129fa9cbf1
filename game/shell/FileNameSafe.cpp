/*
 * Replaces characters one for one, so different texts can meet: "a:b" and "a?b" both become "a_b".
 */
#include "shell/FileNameSafe.h"

WString toFileNameSafe(const WString& text)
{
    static const WString unsafe = u"+=[]:;\"/\\*?<>|.,";
    WString out = text;
    for (char16_t& c : out)
        if (c < 0x20 || unsafe.find(c) != WString::npos)
            c = u'_';
    if (out.empty())
        out = u"_";
    return out;
}
