/*
 * These tests write curve sets as XML text, store them in an in-memory file and check what
 * cBezierFunctionSet makes of them. curveXml() writes one curve, setXml() wraps curves in a root
 * element, and the fixture stores the text as c.crv and builds a set from it. The expected values
 * cover sampling, extension beyond both ends, clamping, naming, malformed input and reloading.
 * Each load through the fixture replaces its previous set, so a curve reference must not be used
 * after the next load.
 */
#include "resources/BezierFunction.h"

#include "core/Exception.h"
#include "support/MemoryFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace
{
// Anchors left at zero give straight segments, so most shapes can be listed as bare x, y pairs and
// their values worked out by hand.
struct Point
{
    float x, y, lx = 0, ly = 0, rx = 0, ry = 0;
};

// The index becomes part of the element name and points are numbered from 1. It is an unsigned
// long long so that 4294967295 can be written. Positions are separated by a comma and anchors by a
// semicolon, so the loader has to take both. The text in extra goes unescaped into the opening tag
// and must be complete attributes.
std::string curveXml(unsigned long long index, const std::string& name, const std::vector<Point>& points, const std::string& extra = "")
{
    std::ostringstream s;
    s << "<Curve" << index << " name=\"" << name << "\" point_count=\"" << points.size() << "\" " << extra << ">";
    for (size_t k = 0; k < points.size(); ++k)
    {
        const Point& p = points[k];
        s << "<Point" << k + 1 << " position=\"" << p.x << ", " << p.y << "\" left_anchor=\"" << p.lx << ";" << p.ly
          << "\" right_anchor=\"" << p.rx << ";" << p.ry << "\"/>";
    }
    s << "</Curve" << index << ">";
    return s.str();
}

// The count is the number of strings passed in, so curves meant to load need indices from 1 up to
// that number.
std::string setXml(const std::vector<std::string>& curves)
{
    std::ostringstream s;
    s << "<Curves count=\"" << curves.size() << "\">";
    for (const std::string& c : curves)
        s << c;
    s << "</Curves>";
    return s.str();
}

// The rising-then-falling shape (0,0) (1,2) (2,1): x0 = 0, x1 = 2, W = 2, H = 1.
const std::vector<Point> PEAK = {{0, 0}, {1, 2}, {2, 1}};

struct CurveTest : ::testing::Test
{
    MemoryFileManager files;

    cBezierFunctionSet& load(const std::string& xml)
    {
        // The file has to be in place before the set is constructed, because the constructor reads
        // it.
        files.put(u"c.crv", xml);
        set = std::make_unique<cBezierFunctionSet>(u"c.crv", 0);
        return *set;
    }
    const iBezierFunction& curve(const std::string& xml, const char16_t* name = u"c")
    {
        const iBezierFunction* c = load(xml).getCurve(name);
        EXPECT_NE(c, nullptr);
        return *c;
    }
    // Declared after files, so it is destroyed first and the set never outlives the file manager.
    std::unique_ptr<cBezierFunctionSet> set;
};
} // namespace

TEST_F(CurveTest, StraightSegmentSamplesAndInterpolates)
{
    // The cast to the concrete class gives access to getSamples().
    const auto& c = static_cast<const cBezierFunctionSet::cBezierFunction&>(
        curve(setXml({curveXml(1, "c", {{0, 0}, {1, 1}})})));
    // 50 steps plus the closing point make 51 samples.
    EXPECT_EQ(c.getSamples().size(), 51u);
    EXPECT_EQ(c.getBegin(), 0.0f);
    EXPECT_EQ(c.getEnd(), 1.0f);
    EXPECT_NEAR(c.getValue(0.5f), 0.5f, 1e-6f);
    // On the line y = x, linear interpolation gives x back wherever the neighbouring samples lie,
    // so the result can be checked without knowing their positions.
    EXPECT_NEAR(c.getValue(0.123f), 0.123f, 1e-6f);
    EXPECT_EQ(c.getValue(1.0f), 1.0f);
    EXPECT_EQ(c.getValue(0.0f), 0.0f);
}

TEST_F(CurveTest, ExtensionModes)
{
    // The periodic modes first fold x into 0..2. Loop adds or subtracts W, so -1.5 + 2 = 0.5.
    // PingPong mirrors at the ends, so 2.5 becomes 4 - 2.5 = 1.5. RelativeLoop also adds H for
    // each period crossed, so 4.5 is two periods past 0.5 and gives 1 + 2 = 3. Linear continues
    // from the end point: 1 - 1 * (3 - 2) = 0.
    const struct
    {
        const char* left;
        const char* right;
        float x;
        float expected;
    } cases[] = {
        {"Constant", "Constant", -3.0f, 0.0f},
        {"Constant", "Constant", 7.0f, 1.0f},
        {"Linear", "Linear", -1.0f, -2.0f},    // slope 2 of the first samples
        {"Linear", "Linear", 3.0f, 0.0f},      // slope -1 of the last samples
        {"Loop", "Loop", 2.5f, 1.0f},          // = f(0.5)
        {"Loop", "Loop", 0.0f, 1.0f},          // at x0 exactly: y1
        {"Loop", "Loop", -1.5f, 1.0f},         // = f(0.5)
        {"PingPong", "PingPong", 2.5f, 1.5f},  // = f(1.5)
        {"PingPong", "PingPong", 3.5f, 1.0f},  // = f(0.5)
        {"PingPong", "PingPong", -0.5f, 1.0f}, // = f(0.5)
        {"RelativeLoop", "RelativeLoop", 2.5f, 2.0f},  // f(0.5) + H
        {"RelativeLoop", "RelativeLoop", 4.5f, 3.0f},  // f(0.5) + 2H
        {"RelativeLoop", "RelativeLoop", -0.5f, 0.5f}, // f(1.5) - H
        {"loop", "LOOP", 2.5f, 1.0f},                  // unknown names hold like Constant
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.left) + "/" + c.right + " at " + std::to_string(c.x));
        const std::string extra = std::string("left_extension=\"") + c.left + "\" right_extension=\"" + c.right + "\"";
        const iBezierFunction& f = curve(setXml({curveXml(1, "c", PEAK, extra)}));
        EXPECT_NEAR(f.getValue(c.x), c.expected, 1e-4f);
    }
}

// W and H are both 1 here. The curve is compared with itself one and two periods on, so its curved
// shape needs no hand-computed values.
TEST_F(CurveTest, RelativeLoopKeepsRisingAndPingPongMirrors)
{
    const iBezierFunction& f = curve(setXml({curveXml(
        1, "c", {{0, 0, 0, 0, 0.3f, 0.6f}, {1, 1, -0.2f, 0.1f, 0, 0}},
        "left_extension=\"PingPong\" right_extension=\"RelativeLoop\"")}));
    // The distances lie strictly between 0 and 1, away from the joints between periods.
    for (float d : {0.1f, 0.35f, 0.8f})
    {
        SCOPED_TRACE(d);
        EXPECT_NEAR(f.getValue(1.0f + d), f.getValue(d) + 1.0f, 1e-4f);
        EXPECT_NEAR(f.getValue(1.0f + 1.0f + d), f.getValue(d) + 2.0f, 1e-4f);
        EXPECT_NEAR(f.getValue(0.0f - d), f.getValue(d), 1e-4f);
    }
}

TEST_F(CurveTest, MinAndMaxClampEveryResult)
{
    const iBezierFunction& f = curve(setXml({curveXml(
        1, "c", PEAK, "min_value=\"0.2\" max_value=\"0.8\" left_extension=\"Linear\" right_extension=\"Linear\"")}));
    // 0.125 is exact in binary, so the loop reaches both -3 and 5 without rounding drift.
    for (float x = -3.0f; x <= 5.0f; x += 0.125f)
    {
        const float y = f.getValue(x);
        EXPECT_GE(y, 0.2f);
        EXPECT_LE(y, 0.8f);
    }
    // Unclamped, the left line would give 2 * -3 = -6 here and the peak at x = 1 would give 2.
    EXPECT_EQ(f.getValue(-3.0f), 0.2f);
    EXPECT_EQ(f.getValue(1.0f), 0.8f);
}

TEST_F(CurveTest, OneAndZeroPointCurvesAreConstant)
{
    // Both curves ask for an extension that a single point or no point cannot supply: there is no
    // period to loop over and no slope to continue.
    cBezierFunctionSet& s = load(setXml({curveXml(1, "one", {{3, 0.7f}}, "right_extension=\"Loop\""),
                                         curveXml(2, "none", {}, "left_extension=\"Linear\"")}));
    for (float x : {-100.0f, 0.0f, 3.0f, 55.0f})
    {
        EXPECT_FLOAT_EQ(s.getCurve(u"one")->getValue(x), 0.7f);
        EXPECT_EQ(s.getCurve(u"none")->getValue(x), 0.0f);
    }
    EXPECT_EQ(s.getCurve(u"one")->getBegin(), 3.0f);
    EXPECT_EQ(s.getCurve(u"one")->getEnd(), 3.0f);
}

TEST_F(CurveTest, FolderNamesAndLetterCase)
{
    // Folder names and the curve name are joined with dots and lowered in case. Folder2 is absent
    // although folder_count is 3, Folder3 has an empty name, and the last curve has index 2 where
    // count is 1.
    const std::string xml =
        "<Curves count=\"1\" folder_count=\"3\">"
        "<Folder1 name=\"Farm\" count=\"1\" folder_count=\"1\">"
        "<Folder1 name=\"Tools\" count=\"1\">" + curveXml(1, "Grow_Speed", PEAK) + "</Folder1>" +
        curveXml(1, "Rain", PEAK) + "</Folder1>"
        "<Folder3 name=\"\" count=\"1\">" + curveXml(1, "hidden", PEAK) + "</Folder3>" +
        curveXml(1, "Top", PEAK) + curveXml(2, "beyond_count", PEAK) + "</Curves>";
    cBezierFunctionSet& s = load(xml);
    std::vector<WString> names;
    for (const auto& c : s.getCurves())
        names.push_back(c.first);
    // Comparing whole vectors also fixes the iteration order and shows that neither the curve in
    // Folder3 nor the one beyond the count got in.
    EXPECT_EQ(names, (std::vector<WString>{u"farm.rain", u"farm.tools.grow_speed", u"top"}));
    EXPECT_EQ(s.getCurve(u"FARM.Tools.GROW_SPEED"), s.getCurve(u"farm.tools.grow_speed"));
    EXPECT_EQ(s.getCurve(u"farm.hidden"), nullptr);
    EXPECT_EQ(s.getCurve(u"beyond_count"), nullptr);
}

TEST_F(CurveTest, BackwardAnchorNeverStepsBackInX)
{
    // The first right anchor pulls the curve towards negative x, and the left anchor of the second
    // point pulls it past x = 1, so the raw Bezier would run backwards in x.
    const auto& c = static_cast<const cBezierFunctionSet::cBezierFunction&>(
        curve(setXml({curveXml(1, "c", {{0, 0, 0, 0, -2, 1}, {1, 1, 3, 0, 0, 0}, {2, 0}})})));
    const auto& samples = c.getSamples();
    // Fatal on purpose, since back() below must not be called on an empty vector.
    ASSERT_GE(samples.size(), 2u);
    for (size_t i = 1; i < samples.size(); ++i)
        EXPECT_GE(samples[i].x, samples[i - 1].x) << i;
    EXPECT_EQ(samples.back().x, 2.0f);
}

TEST_F(CurveTest, DegenerateShapesGiveFiniteValues)
{
    // These shapes have zero width, negative width or a vertical last segment, where dividing by a
    // period or an x difference could give infinity or NaN.
    const struct
    {
        const char* name;
        std::vector<Point> points;
    } shapes[] = {
        {"points at one x", {{1, 0}, {1, 5}}},
        {"x running backwards", {{2, 0}, {1, 1}, {0, 2}}},
        {"flat then vertical", {{0, 0}, {1, 0}, {1, 3}}},
    };
    for (const auto& shape : shapes)
        for (const char* mode : {"Constant", "Linear", "Loop", "PingPong", "RelativeLoop"})
        {
            SCOPED_TRACE(std::string(shape.name) + " " + mode);
            const std::string extra = std::string("left_extension=\"") + mode + "\" right_extension=\"" + mode + "\"";
            const iBezierFunction& f = curve(setXml({curveXml(1, "c", shape.points, extra)}));
            for (float x : {-10.0f, 0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 12.0f})
                EXPECT_TRUE(std::isfinite(f.getValue(x))) << x;
        }
}

TEST_F(CurveTest, CountsBeyondTheChildrenCostNothing)
{
    // 4294967295 is the largest 32-bit unsigned value. Counting up to it would take billions of
    // steps, so loading has to depend on the children present. The curve "last" has an index equal
    // to the count and still belongs to the set.
    cBezierFunctionSet& s = load("<Curves count=\"4294967295\" folder_count=\"4000000000\">" +
                                 curveXml(1, "a", PEAK) + curveXml(4294967295u, "last", PEAK) + "</Curves>");
    EXPECT_NE(s.getCurve(u"a"), nullptr);
    EXPECT_NE(s.getCurve(u"last"), nullptr);
}

TEST_F(CurveTest, HugeSpanIsRefused)
{
    // A span of 1 takes 50 steps in the first test; at that density a span of 1e9 would need 50
    // billion.
    files.put(u"c.crv", setXml({curveXml(1, "c", {{0, 0}, {1e9f, 1}})}));
    EXPECT_THROW(cBezierFunctionSet(u"c.crv", 0), Debug::Exception);
}

TEST_F(CurveTest, ErrorsOfMissingPartsAndAttributes)
{
    const struct
    {
        const char* name;
        std::string xml;
        const char* message_start;
    } cases[] = {
        {"missing point", "<Curves count=\"1\"><Curve1 name=\"c\" point_count=\"2\"><Point1 position=\"0,0\" "
                          "left_anchor=\"0,0\" right_anchor=\"0,0\"/></Curve1></Curves>",
         "error_curve_no_points"},
        {"no point_count", "<Curves count=\"1\"><Curve1 name=\"c\"/></Curves>", "error_xml_attrib_not_found"},
        {"no count", "<Curves/>", "error_xml_attrib_not_found"},
        {"no name", "<Curves count=\"1\"><Curve1 point_count=\"0\"/></Curves>", "error_xml_attrib_not_found"},
        {"not XML", "<Curves", "c.crv: unclosed token"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        files.put(u"c.crv", c.xml);
        try
        {
            cBezierFunctionSet s(u"c.crv", 0);
            // Reached when the constructor does not throw. It records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "no exception";
        }
        catch (const Debug::Exception& e)
        {
            // rfind with position 0 can match only at the start, so this is a prefix test, and the
            // rest of the message is free to vary.
            EXPECT_EQ(toUTF8(e.getMessage()).rfind(c.message_start, 0), 0u) << toUTF8(e.getMessage());
        }
    }
}

TEST_F(CurveTest, ReloadKeepsSurvivorsAndDeletesTheRest)
{
    cBezierFunctionSet& s = load(setXml({curveXml(1, "stays", {{0, 0}, {1, 1}}), curveXml(2, "goes", PEAK)}));
    // Callers may hold this pointer across a reload, so a curve whose name survives must be
    // refilled in place, not replaced by a new object.
    const iBezierFunction* stays = s.getCurve(u"stays");
    ASSERT_NE(s.getCurve(u"goes"), nullptr);

    files.put(u"c.crv", setXml({curveXml(1, "stays", {{0, 10}, {4, 10}}), curveXml(2, "new", PEAK)}));
    s.reload();
    EXPECT_EQ(s.getCurve(u"stays"), stays);
    EXPECT_EQ(stays->getEnd(), 4.0f);
    // The old points gave y = x, so 10 proves that the new points are in use.
    EXPECT_FLOAT_EQ(stays->getValue(2.0f), 10.0f);
    EXPECT_EQ(s.getCurve(u"goes"), nullptr);
    EXPECT_NE(s.getCurve(u"new"), nullptr);

    // A file that fails leaves the set as it was.
    files.put(u"c.crv", "<Curves count=\"1\"><Curve1 name=\"stays\"/></Curves>");
    // The curve lacks point_count, so reading fails after its name has matched a live curve. Its
    // old end of 4 must still be there afterwards.
    EXPECT_THROW(s.reload(), Debug::Exception);
    EXPECT_EQ(s.getCurve(u"stays"), stays);
    EXPECT_EQ(stays->getEnd(), 4.0f);
}
