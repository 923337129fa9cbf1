/*
 * Turns the curve definitions of an XML file into sampled cubic Bezier curves that are found by
 * name and evaluated at a given x. A reload walks the nested folders, parses each curve element
 * into a shape, and moves the shapes into the live curves only once the whole file has been read.
 * Evaluation no longer needs the control points: an x outside the curve is first mapped by the
 * extension mode, then the value is interpolated between stored samples. The set owns its curves
 * and keys them by lower-case names, with folder names joined by dots.
 */
#include "resources/BezierFunction.h"

#include "core/Convert.h"
#include "core/Exception.h"
#include "core/WTagTable.h"
#include "resources/XML.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
// The children "<prefix>1" .. "<prefix><count>" in number order, missing
// ones left out. Walks the children once, so a huge count in a file costs
// nothing.
std::vector<const iXML*> numberedChildren(const iXML& element, const WString& prefix, unsigned int count)
{
    // Keyed by number because the children are ordered by tag text, where "Curve10" comes before
    // "Curve2".
    std::map<unsigned int, const iXML*> found;
    const iXML::Children& children = element.getChildren();
    // Stepping with upper_bound jumps past further children of the same tag, so the first of
    // several duplicates is the one used.
    for (auto it = children.begin(); it != children.end(); it = children.upper_bound(it->first))
    {
        const WString& tag = it->first;
        if (tag.size() <= prefix.size() || tag.compare(0, prefix.size(), prefix) != 0)
            continue;
        // Only the plain decimal spelling of the number names the child.
        if (tag[prefix.size()] == u'0')
            continue;
        unsigned long long number = 0;
        bool digits = true;
        for (size_t i = prefix.size(); i < tag.size() && digits; ++i)
        {
            // The size test comes before the multiplication, so number stays below about 43
            // billion and cannot overflow 64 bits, however many digits the tag has.
            if (tag[i] < u'0' || tag[i] > u'9' || number > 0xFFFFFFFFull)
                digits = false;
            else
                number = number * 10 + (tag[i] - u'0');
        }
        // The bound by count also makes the narrowing cast lossless.
        if (digits && number >= 1 && number <= count)
            found.emplace(static_cast<unsigned int>(number), it->second);
    }
    std::vector<const iXML*> out;
    out.reserve(found.size());
    for (const auto& entry : found)
        out.push_back(entry.second);
    return out;
}

unsigned int readUnsigned(const iXML& element, const char16_t* name)
{
    unsigned int value = 0;
    Utils::fromWString(value, element.getAttribute(name));
    return value;
}

// Decimal digits are plain ASCII, so widening them one by one gives correct UTF-16.
WString decimal(unsigned int value)
{
    const std::string digits = std::to_string(value);
    return WString(std::u16string(digits.begin(), digits.end()));
}
} // namespace

// ------------------------------------------------------------------ curve

// Shared by every curve: created empty, filled by the first curve.
Utils::WTagTable<int> cBezierFunctionSet::cBezierFunction::ms_extension_names;

// Fills the shared name table once; a table that already has names is left alone. Parsing calls
// this too, because a reload parses shapes before the first curve object may exist.
void cBezierFunctionSet::cBezierFunction::fillExtensionNames()
{
    Utils::WTagTable<int>& names = extensionNames();
    if (!names.getNames().empty())
        return;
    names.add(EXTENSION_CONSTANT, u"Constant");
    names.add(EXTENSION_LINEAR, u"Linear");
    names.add(EXTENSION_LOOP, u"Loop");
    names.add(EXTENSION_PINGPONG, u"PingPong");
    names.add(EXTENSION_RELATIVE_LOOP, u"RelativeLoop");
}

cBezierFunctionSet::cBezierFunction::cBezierFunction(const iXML& element)
{
    fillExtensionNames();
    read(element);
}

// Takes a shape that has already been parsed; a reload uses this for names that are new to the
// set.
cBezierFunctionSet::cBezierFunction::cBezierFunction(sShape shape) : m_shape(std::move(shape))
{
    fillExtensionNames();
}

void cBezierFunctionSet::cBezierFunction::read(const iXML& element)
{
    // Parse completely first: a broken element leaves the curve as it was.
    m_shape = parse(element);
}

cBezierFunctionSet::cBezierFunction::sShape cBezierFunctionSet::cBezierFunction::parse(const iXML& element,
                                                                                     size_t max_samples)
{
    // A caller can only tighten the limit, never raise it above the curve's own maximum.
    max_samples = std::min(max_samples, MAX_SAMPLES);
    fillExtensionNames();
    sShape shape;

    // An absent limit keeps the default that a new shape starts with.
    if (element.hasAttribute(u"min_value"))
        Utils::fromWString(shape.min_value, element.getAttribute(u"min_value"));
    if (element.hasAttribute(u"max_value"))
        Utils::fromWString(shape.max_value, element.getAttribute(u"max_value"));
    // A mode name the table does not know (wrong letter case included) reads
    // as Constant.
    const auto mode = [&](const char16_t* key) {
        if (!element.hasAttribute(key))
            return static_cast<int>(EXTENSION_CONSTANT);
        const WString name = element.getAttribute(key);
        const Utils::WTagTable<int>& names = extensionNames();
        return names.hasName(name) ? names.getValue(name) : static_cast<int>(EXTENSION_CONSTANT);
    };
    shape.left_extension = mode(u"left_extension");
    shape.right_extension = mode(u"right_extension");

    const unsigned int count = readUnsigned(element, u"point_count");
    struct sPoint
    {
        Vector2 position, left_anchor, right_anchor;
    };
    std::vector<sPoint> points;
    for (unsigned int k = 1; k <= count; ++k)
    {
        // Points must be numbered without gaps: the first missing one raises an error, which also
        // ends the loop early when the count is far too large.
        const iXML* point = element.getChild(u"Point" + decimal(k));
        if (!point)
            Debug::raise(u"error_curve_no_points");
        sPoint p;
        Utils::fromWString(p.position, point->getAttribute(u"position"));
        Utils::fromWString(p.left_anchor, point->getAttribute(u"left_anchor"));
        Utils::fromWString(p.right_anchor, point->getAttribute(u"right_anchor"));
        points.push_back(p);
    }

    std::vector<Vector2>& samples = shape.samples;
    if (points.size() < 2)
    {
        // A lone point gives a constant curve at its y, and no points at all give a constant zero.
        samples.push_back(points.empty() ? Vector2(0.0f, 0.0f) : points[0].position);
        shape.first = shape.last = samples[0];
        shape.span = shape.last - shape.first;
        shape.left_extension = shape.right_extension = EXTENSION_CONSTANT;
        return shape;
    }

    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        const Vector2 p0 = points[i].position;
        const Vector2 p3 = points[i + 1].position;
        // Anchors are stored as offsets from their own point, so a point at (2, 1) with a right
        // anchor of (0.5, 0) has its control point at (2.5, 1).
        const Vector2 c1 = p0 + points[i].right_anchor;
        const Vector2 c2 = p3 + points[i + 1].left_anchor;

        // 50 samples per unit of x. A segment that runs backwards in x gives
        // none; one too long (or not a number) is refused.
        const float wanted = std::ceil((p3.x - p0.x) * 50.0f);
        // A limit below the curve's own is what is left of the file's.
        const WString what = max_samples < MAX_SAMPLES ? WString(u"Curve set") : WString(u"Curve");
        // Written as a negated comparison so that NaN fails it as well. It has to come before the
        // cast to int, which is undefined for NaN or values out of range.
        if (!(wanted <= static_cast<float>(max_samples)))
            Debug::raiseText(what + u" too long to sample at segment " + decimal(static_cast<unsigned int>(i + 1)));
        const int segment_count = wanted > 0.0f ? static_cast<int>(wanted) : 0;
        // Using >= keeps one place free for the end point added after the loop, so a shape never
        // holds more than max_samples. With a limit of 26, one segment of 25 samples still fits.
        if (samples.size() + static_cast<size_t>(segment_count) >= max_samples)
            Debug::raiseText(what + u" too long to sample");

        for (int j = 0; j < segment_count; ++j)
        {
            // t runs from 0 up to but not including 1, as the next segment or the final push
            // supplies the end. A segment 0.5 wide gets 25 samples, at t = 0, 0.04 and so on to
            // 0.96.
            const float t = static_cast<float>(j) / static_cast<float>(segment_count);
            const float u = 1.0f - t;
            // The four cubic Bernstein weights; they sum to 1 for any t.
            const float b0 = u * u * u;
            const float b1 = 3.0f * u * u * t;
            const float b2 = 3.0f * u * t * t;
            const float b3 = t * t * t;
            const Vector2 b(b0 * p0.x + b1 * c1.x + b2 * c2.x + b3 * p3.x,
                            b0 * p0.y + b1 * c1.y + b2 * c2.y + b3 * p3.y);
            // The stored x never decreases and never passes the segment's end.
            if (samples.empty() || (b.x >= samples.back().x && b.x <= p3.x))
                samples.push_back(b);
        }
    }
    samples.push_back(points.back().position);

    const size_t n = samples.size();
    shape.first = samples.front();
    shape.last = samples.back();
    shape.span = shape.last - shape.first;
    // Segments that all run backwards or have no width leave the end point
    // alone: a constant curve without slopes.
    if (n < 2)
        return shape;
    // Two samples at the same x give a slope of 0 instead of a division by zero.
    const auto slope = [](const Vector2& a, const Vector2& b) {
        const float dx = a.x - b.x;
        return dx == 0.0f ? 0.0f : (a.y - b.y) / dx;
    };
    // The slopes come from the outermost pairs of samples, so a linear extension carries on the
    // line that lookup draws there. Ending samples (0.5, 1) and (1, 3) give a right slope of 4.
    shape.left_slope = slope(samples[0], samples[1]);
    shape.right_slope = slope(samples[n - 1], samples[n - 2]);
    return shape;
}

// Finds the pair of neighbouring samples around v by bisection and interpolates between them. The
// sample list must not be empty, or the unsigned size minus one wraps around; getValue makes sure
// of that. Between (1, 10) and (1.5, 20), v = 1.25 gives q = 0.5 and the result 15.
float cBezierFunctionSet::cBezierFunction::lookup(float v) const
{
    const std::vector<Vector2>& s = m_shape.samples;
    size_t lo = 0;
    size_t hi = s.size() - 1;
    while (lo + 1 < hi)
    {
        const size_t mid = (lo + hi) / 2;
        if (v >= s[mid].x)
            lo = mid;
        else
            hi = mid;
    }
    const float dx = s[hi].x - s[lo].x;
    // Two samples at one x: the earlier one stands.
    if (dx == 0.0f)
        return s[lo].y;
    const float q = (v - s[lo].x) / dx;
    return s[lo].y + q * (s[hi].y - s[lo].y);
}

float cBezierFunctionSet::cBezierFunction::getValue(float x) const
{
    const sShape& c = m_shape;
    if (c.samples.size() < 2)
        return c.samples.empty() ? 0.0f : c.samples[0].y;

    const float x0 = c.first.x, y0 = c.first.y;
    const float x1 = c.last.x, y1 = c.last.y;
    const float w = c.span.x, h = c.span.y;

    // A curve of no width cannot repeat: its repeating modes hold their end value.
    const auto effective = [w](int mode) {
        // Linear needs only an end point and a slope, so it works without a width. The other
        // repeating modes divide by w or take a remainder by it, which must be above zero.
        if (w > 0.0f || mode == EXTENSION_LINEAR)
            return mode;
        return static_cast<int>(EXTENSION_CONSTANT);
    };

    float result;
    if (x <= x0)
    {
        switch (effective(c.left_extension))
        {
        case EXTENSION_LINEAR:
            result = (x - x0) * c.left_slope + y0;
            break;
        case EXTENSION_LOOP:
        {
            // e is the distance back from the right end, wrapped to one width. On a curve from 0
            // to 4, x = -1 gives e = 1 and reads the curve at 3; x = 0 itself reads the right end.
            const float e = std::fmod(x1 - x, w);
            result = lookup(x1 - e);
            break;
        }
        case EXTENSION_PINGPONG:
        {
            // The pattern repeats every two widths, and the absolute value folds it back. On a
            // curve from 0 to 4, x = -1 gives e = 5 and reads at 1, while x = -5 gives e = 1 and
            // reads at 3.
            const float e = std::fmod(x1 - x, 2.0f * w);
            result = lookup(x0 + std::fabs(e - w));
            break;
        }
        case EXTENSION_RELATIVE_LOOP:
        {
            const float e = std::fmod(x1 - x, w);
            // Each period to the left lowers the result by the curve's rise h. At x = x0 the
            // remainder is 0 and periods is 1, giving y1 - h = y0, so the curve joins without a
            // jump.
            const float periods = std::floor((x1 - x) / w);
            result = lookup(x1 - e) - h * periods;
            break;
        }
        default:
            result = y0;
            break;
        }
    }
    else if (x >= x1)
    {
        switch (effective(c.right_extension))
        {
        case EXTENSION_LINEAR:
            result = (x - x1) * c.right_slope + y1;
            break;
        case EXTENSION_LOOP:
        {
            // Measured from the left end here: on a curve from 0 to 4, x = 5 reads at 1, and x = 4
            // reads the start.
            const float e = std::fmod(x - x0, w);
            result = lookup(x0 + e);
            break;
        }
        case EXTENSION_PINGPONG:
        {
            const float e = std::fmod(x - x0, 2.0f * w);
            // Mirrors the first repeat: on a curve from 0 to 4, x = 5 gives e = 5 and reads at 3.
            result = lookup(x0 + w - std::fabs(e - w));
            break;
        }
        case EXTENSION_RELATIVE_LOOP:
        {
            const float e = std::fmod(x - x0, w);
            const float periods = std::floor((x - x0) / w);
            // At x = x1 this is y0 + h = y1, so the repeats join on this side too.
            result = lookup(x0 + e) + h * periods;
            break;
        }
        default:
            result = y1;
            break;
        }
    }
    else
        result = lookup(x);

    // The limits are applied last, so they also hold for extended values, such as a linear
    // extension that would otherwise grow without end.
    if (c.min_value > result)
        return c.min_value;
    if (c.max_value < result)
        return c.max_value;
    return result;
}

// ------------------------------------------------------------------ set

cBezierFunctionSet::cBezierFunctionSet(const WString& path, int group) : m_group(group), m_name(path)
{
    reload();
}

// The map holds plain pointers that the set owns, so pointers handed out by getCurve end with the
// set.
cBezierFunctionSet::~cBezierFunctionSet()
{
    for (auto& curve : m_curves)
        delete curve.second;
    m_curves.clear();
}

// What one reading of the file has gathered, and what it may still take.
struct cBezierFunctionSet::sRead
{
    Shapes shapes;
    // A budget shared by all curves of the file; parsing each curve is limited to what remains.
    size_t samples_left = cBezierFunction::MAX_SAMPLES;
    int depth = 0;
};

// Gathers the curves of one folder and, by recursion, of its subfolders into read; the live curves
// are not touched. A curve "Fade" in a folder "UI" is stored as "ui.fade". A folder without a name
// is skipped with everything in it.
void cBezierFunctionSet::readFolder(const iXML& element, const WString& prefix, sRead& read) const
{
    if (element.hasAttribute(u"folder_count"))
    {
        const unsigned int folders = readUnsigned(element, u"folder_count");
        for (const iXML* folder : numberedChildren(element, u"Folder", folders))
        {
            const WString name = folder->getAttribute(u"name");
            if (name.empty())
                continue;
            // Checked before descending, so the recursion depth stays bounded whatever the file
            // contains.
            if (read.depth >= MAX_FOLDER_DEPTH)
                Debug::raiseText(u"Curve folders nested too deep in " + m_name);
            ++read.depth;
            readFolder(*folder, prefix + name.lower() + u".", read);
            --read.depth;
        }
    }

    // A folder's own curves are read after its subfolders, so they win when both produce the same
    // full name.
    const unsigned int count = readUnsigned(element, u"count");
    for (const iXML* curve : numberedChildren(element, u"Curve", count))
    {
        const WString name = curve->getAttribute(u"name");
        if (name.empty())
            continue;
        // A later definition of the same name wins. The sample cap holds for
        // the whole file, so many long curves cannot add up past it.
        if (read.samples_left == 0)
            Debug::raiseText(u"Curve set too long to sample: " + m_name);
        cBezierFunction::sShape shape = cBezierFunction::parse(*curve, read.samples_left);
        // Cannot wrap below zero, since parse never returns more samples than it was allowed. A
        // definition that is later replaced still uses up its share.
        read.samples_left -= shape.samples.size();
        read.shapes[prefix + name.lower()] = std::move(shape);
    }
}

void cBezierFunctionSet::reload()
{
    // Read everything before touching the curves, so a broken file leaves
    // the set as it was.
    sRead read;
    {
        // The document lives only inside this block and is freed before the curves are updated.
        cXML document(0, m_name);
        readFolder(document, WString(), read);
    }
    Shapes& shapes = read.shapes;

    // Starts as the names of all current curves. Names found again in the file are struck out
    // below, and what remains has gone from the file.
    m_reload_names.clear();
    for (const auto& curve : m_curves)
        m_reload_names.insert(curve.first);

    for (auto& shape : shapes)
    {
        const auto it = m_curves.find(shape.first);
        if (it == m_curves.end())
            m_curves.emplace(shape.first, new cBezierFunction(std::move(shape.second)));
        else
        {
            // The existing object is kept and given the new shape, so pointers obtained from
            // getCurve stay valid over a reload as long as the name is still in the file.
            it->second->assign(std::move(shape.second));
            m_reload_names.erase(shape.first);
        }
    }
    for (const WString& gone : m_reload_names)
    {
        // The lookup always succeeds, because these names were taken from this map and none has
        // been removed since. Pointers to these curves are invalid from here on.
        const auto it = m_curves.find(gone);
        delete it->second;
        m_curves.erase(it);
    }
    m_reload_names.clear();
}

// Ignores letter case by lowering the name, as the keys were lowered when stored. Returns null for
// an unknown name; the set keeps ownership of the curve.
cBezierFunctionSet::cBezierFunction* cBezierFunctionSet::getCurve(const WString& name) const
{
    const auto it = m_curves.find(name.lower());
    return it == m_curves.end() ? nullptr : it->second;
}
