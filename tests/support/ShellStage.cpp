/*
 * Builds curve sets as XML in memory and drives frames with a tick chosen by the test.
 */
#include "support/ShellStage.h"

#include "resources/ResourceManager.h"

#include <sstream>

namespace Fixtures
{
void ShellStage::SetUp()
{
    // The ticks are zeroed once the base stage stands, so a frame run before step() sees no time
    // pass.
    ButtonStage::SetUp();
    time.tickGame = 0.0f;
    time.tickMenu = 0.0f;
}

void ShellStage::TearDown()
{
    ButtonStage::TearDown();
}

void ShellStage::addCurves(const WString& path, const std::vector<sCurve>& curves)
{
    std::ostringstream xml;
    xml << "<Curves count=\"" << curves.size() << "\">";
    // Tags are numbered from 1: a first curve with two points becomes Curve1 with point_count 2,
    // holding Point1 and Point2.
    for (size_t i = 0; i < curves.size(); ++i) {
        const sCurve& c = curves[i];
        xml << "<Curve" << i + 1 << " name=\"" << c.name << "\" point_count=\"" << c.points.size() << "\">";
        for (size_t k = 0; k < c.points.size(); ++k)
            xml << "<Point" << k + 1 << " position=\"" << c.points[k].first << ", " << c.points[k].second
                << "\" left_anchor=\"0;0\" right_anchor=\"0;0\"/>";
        xml << "</Curve" << i + 1 << ">";
    }
    xml << "</Curves>";
    files.put(path, xml.str());
    resources->load(path, 0);
}

void ShellStage::step(float dt)
{
    // Both ticks keep dt after the frame; nothing here sets them back to zero.
    time.tickGame = dt;
    time.tickMenu = dt;
    frame();
}
} // namespace Fixtures
