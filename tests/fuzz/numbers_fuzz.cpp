// Number readers of configuration texts: every value type read from the
// text, as UTF-8 and as UTF-16 units. A failed read leaves the value alone.

#include "FuzzSupport.h"

#include "core/Color.h"
#include "core/Convert.h"
#include "core/Point2.h"
#include "core/Rect.h"
#include "core/Vector2.h"
#include "core/Vector3.h"

namespace
{
template <class T>
void readAs(const WString& text)
{
    T value{};
    Utils::fromWString(value, text);
}

void readAll(const WString& text)
{
    readAs<bool>(text);
    readAs<unsigned char>(text);
    readAs<short>(text);
    readAs<unsigned short>(text);
    readAs<int>(text);
    readAs<unsigned int>(text);
    readAs<long>(text);
    readAs<unsigned long>(text);
    readAs<long long>(text);
    readAs<unsigned long long>(text);
    readAs<float>(text);
    readAs<double>(text);
    readAs<Vector2>(text);
    readAs<Vector3>(text);
    readAs<Point2>(text);
    readAs<Rect>(text);
    readAs<Color>(text);
    float floats[8];
    Fuzz::check(Utils::readFloats(text, floats, 8) <= 8, "no more floats than asked for");

    // A value written as text reads back as the same value.
    int value = 7;
    Utils::fromWString(value, text);
    int again = value + 1;
    Utils::fromWString(again, Utils::toWString(value));
    Fuzz::check(again == value, "an int reads back from its text");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::prepare();
    readAll(Fuzz::utf8(data, size));
    readAll(Fuzz::utf16(data, size));
    return 0;
}
