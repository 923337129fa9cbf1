// Ini files (UTF-16LE with a byte-order mark): parsing, then every section
// and key read back, and a value written and read again.

#include "FuzzSupport.h"

#include "core/UIni.h"

#include <list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::prepare();
    Fuzz::run([&] {
        cUIni ini(u"fuzz.ini", data, size);
        std::list<WString> sections;
        ini.getSections(sections);
        for (const WString& section : sections) {
            Fuzz::check(ini.hasSection(section), "a listed section exists");
            std::list<WString> keys;
            ini.getKeys(section, keys);
            for (const WString& key : keys)
                ini.get(section, key);
        }
        ini.set(u"fuzz", u"key", u"value");
        Fuzz::check(ini.get(u"fuzz", u"key") == WString(u"value"), "a value set reads back");
    });
    return 0;
}
