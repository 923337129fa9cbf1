#pragma once

#include "base/Export.h"
#include "core/Resource.h"
#include "core/Vector2.h"
#include "core/WString.h"

#include <map>
#include <set>
#include <vector>

class iXML;
namespace Utils
{
template <typename T>
class WTagTable;
}

// A function y = f(x) drawn as a chain of cubic Bezier segments.
class TK_API iBezierFunction
{
public:
    iBezierFunction() = default;
    iBezierFunction(const iBezierFunction&) = default;
    iBezierFunction& operator=(const iBezierFunction&) = default;

    // x of the first and of the last sample.
    virtual float getBegin() const = 0;
    virtual float getEnd() const = 0;
    virtual float getValue(float x) const = 0;

protected:
    virtual ~iBezierFunction() = default;
};

// A ".crv" file of named curves (resource type 6). Curve names are lower
// case; a curve inside folders is named "folder.sub.curve".
class TK_API cBezierFunctionSet : public iResource
{
public:
    class TK_API cBezierFunction : public iBezierFunction
    {
    public:
        // How a curve goes on outside its sampled range.
        enum eExtension
        {
            EXTENSION_CONSTANT = 0,
            EXTENSION_LINEAR = 1,
            EXTENSION_LOOP = 2,
            EXTENSION_PINGPONG = 3,
            EXTENSION_RELATIVE_LOOP = 4,
        };

        // Everything a curve is, as read from its element.
        struct sShape
        {
            std::vector<Vector2> samples;
            float min_value = -1e10f;
            float max_value = 1e10f;
            int left_extension = EXTENSION_CONSTANT;
            int right_extension = EXTENSION_CONSTANT;
            Vector2 first = Vector2(0.0f, 0.0f);
            Vector2 last = Vector2(1.0f, 0.0f);
            Vector2 span = Vector2(1.0f, 0.0f);
            float left_slope = 0.0f;
            float right_slope = 0.0f;
        };

        // Reads the curve from its "Curve<i>" element.
        explicit cBezierFunction(const iXML& element);
        // A curve of an already read shape.
        explicit cBezierFunction(sShape shape);
        ~cBezierFunction() override = default;

        // Reads the curve again from an element (the object stays the same).
        void read(const iXML& element);
        void assign(sShape shape) { m_shape = std::move(shape); }

        float getBegin() const override { return m_shape.first.x; }
        float getEnd() const override { return m_shape.last.x; }
        float getValue(float x) const override;

        const sShape& getShape() const { return m_shape; }
        const std::vector<Vector2>& getSamples() const { return m_shape.samples; }

        // Samples the element's points into a shape. Raises
        // "error_curve_no_points" for a missing point and the XML attribute
        // error for a missing "point_count". A curve of more than max_samples
        // samples is refused before it is allocated.
        static sShape parse(const iXML& element, size_t max_samples = MAX_SAMPLES);

        // Mode names in the file ("Constant", "Linear", "Loop", "PingPong",
        // "RelativeLoop"), filled by the first curve constructed.
        static Utils::WTagTable<int>& extensionNames() { return ms_extension_names; }

        // Most samples one curve may hold (50 per unit of x): a larger curve
        // is refused rather than allocated. A whole set holds no more either.
        static constexpr size_t MAX_SAMPLES = 1u << 20;

    private:
        static Utils::WTagTable<int> ms_extension_names;

        static void fillExtensionNames();
        // Linear interpolation in the sample table.
        float lookup(float v) const;

        sShape m_shape;
    };

    using Curves = std::map<WString, cBezierFunction*>;

    // Reads the file (its own XML tree, not through the resource manager).
    cBezierFunctionSet(const WString& path, int group);
    ~cBezierFunctionSet() override;

    cBezierFunctionSet(const cBezierFunctionSet&) = delete;
    cBezierFunctionSet& operator=(const cBezierFunctionSet&) = delete;

    // iResource
    int getType() const override { return RESOURCE_CURVE; }
    const WString& getName() const override { return m_name; }
    int getGroup() const override { return m_group; }
    void onDeviceLost() override {}
    void onDeviceReset() override {}
    // Reads the file again: curves still defined keep their objects (with the
    // new shape); curves gone from the file are deleted.
    void reload() override;

    // Folders nested deeper than this are refused rather than risking the stack.
    static constexpr int MAX_FOLDER_DEPTH = 64;

    // The curve of that name in any letter case, or null.
    cBezierFunction* getCurve(const WString& name) const;
    const Curves& getCurves() const { return m_curves; }

private:
    using Shapes = std::map<WString, cBezierFunction::sShape>;
    struct sRead;
    void readFolder(const iXML& element, const WString& prefix, sRead& read) const;

    int m_group = 0;
    WString m_name;
    Curves m_curves;
    std::set<WString> m_reload_names;
};
