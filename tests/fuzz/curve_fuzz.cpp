// Curve sets: the file read through the file manager, then every curve
// evaluated inside, at and beyond its ends.

#include "FuzzSupport.h"

#include "resources/BezierFunction.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::prepare();
    Fuzz::setFile(u"fuzz.crv", data, size);
    Fuzz::run([&] {
        cBezierFunctionSet set(u"fuzz.crv", 0);
        for (const auto& entry : set.getCurves()) {
            const iBezierFunction& curve = *entry.second;
            const float begin = curve.getBegin(), end = curve.getEnd();
            for (float x : {begin - 1000.5f, begin - 0.25f, begin, (begin + end) / 2, end, end + 0.25f, end + 1000.5f})
                curve.getValue(x);
            Fuzz::check(set.getCurve(entry.first.upper()) == entry.second, "names ignore letter case");
        }
        set.reload();
    });
    return 0;
}
