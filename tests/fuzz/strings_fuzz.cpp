// The localized string table: a workbook read for English and for another
// language.

#include "FuzzSupport.h"

#include "resources/StringManager.h"
#include "resources/XML.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::prepare();
    Fuzz::run([&] {
        cXML workbook(0, u"config/strings.xml", data, size);
        for (const char16_t* language : {u"en", u"de"})
            Fuzz::run([&] { cStringManager::readWorkbook(workbook, u"config/strings.xml", language); });
    });
    return 0;
}
