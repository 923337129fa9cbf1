// The waypoint graph: loading points and links, shortest chains, remembered
// failures, random free points, and the manager of a level's graphs.

#include "core/Exception.h"
#include "core/Math.h"
#include "resources/ResourceManager.h"
#include "resources/XML.h"
#include "world/Graph.h"
#include "world/GraphManager.h"
#include "world/WorldStage.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Length is passed along with the pointer, so the text needs no terminator. Callers that write
// xmlOf(...).get() inside a call keep the document only until that statement ends.
std::unique_ptr<cXML> xmlOf(const std::string& text)
{
    return std::make_unique<cXML>(0, u"graph.xml", text.data(), text.size());
}

// A graph from points "x,y" (a trailing '-' disables one) and links "a-b".
std::unique_ptr<cGraph> graphOf(const std::vector<std::string>& points, const std::vector<std::string>& links)
{
    // Points are named by their place in the list, which is how links find them: "100,0-" at index
    // 1 becomes p1 with x 100, y 0 and enabled="0", and link "0-1" joins p0 to p1.
    std::string text = "<graph><points>";
    for (size_t i = 0; i < points.size(); ++i)
    {
        std::string p = points[i];
        const bool disabled = p.back() == '-';
        // The mark is cut off before the split, or it would end up in y. Only the last character
        // counts, so a negative coordinate such as "5,-4" still works.
        if (disabled)
            p.pop_back();
        // Each point needs its comma: without one, both substr calls would return the whole string
        // and x would equal y.
        const size_t comma = p.find(',');
        text += "<p" + std::to_string(i) + " x=\"" + p.substr(0, comma) + "\" y=\"" + p.substr(comma + 1) + "\">";
        if (disabled)
            text += "<properties enabled=\"0\"/>";
        text += "</p" + std::to_string(i) + ">";
    }
    text += "</points><links>";
    for (const std::string& link : links)
    {
        const size_t dash = link.find('-');
        text += "<link p1=\"p" + link.substr(0, dash) + "\" p2=\"p" + link.substr(dash + 1) + "\"/>";
    }
    text += "</links></graph>";
    auto graph = std::make_unique<cGraph>();
    graph->load(xmlOf(text).get());
    return graph;
}

// Turns a null path into an empty vector, so a table row can say "no path" as {}. A found path is
// never empty here: even from a point to itself it holds that point.
std::vector<Vector2> pathOf(cGraph& graph, uint32_t from, uint32_t to)
{
    auto path = graph.getPath(from, to);
    if (!path)
        return {};
    return std::vector<Vector2>(path->m_points.begin(), path->m_points.end());
}

class GraphTest : public World::WorldStage
{
};
} // namespace

TEST_F(GraphTest, PointsAreReadUpToTheFirstMissingNumber)
{
    auto xml = xmlOf(R"(<anything>
        <points>
          <p0 x="10" y="20"/>
          <p1 x="30.5" y="-4"><properties name="pond" enabled="0"/></p1>
          <p3 x="1" y="1"/>
        </points>
        <links>
          <a p1="p0" p2="p1"/>
          <b p1="p1" p2="p0"/>
          <c p1="p0" p2="p3"/>
          <d p1="p0" p2="pig"/>
        </links>
      </anything>)");
    cGraph graph;
    graph.load(xml.get());
    // p2 is missing, so reading stops after p1 and p3 is never reached, although it stands in the
    // file.
    ASSERT_EQ(graph.getPointCount(), 2u);
    const auto& points = graph.getPoints();
    EXPECT_EQ(points[0].position, Vector2(10, 20));
    EXPECT_TRUE(points[0].name.empty());
    EXPECT_TRUE(points[0].enabled);
    EXPECT_FALSE(points[0].occupied);
    EXPECT_EQ(points[1].position, Vector2(30.5f, -4));
    EXPECT_EQ(points[1].name, WString(u"pond"));
    EXPECT_FALSE(points[1].enabled);
    // A link given in both orders is one link; links to points that were
    // not read are dropped.
    EXPECT_EQ(graph.getPairState(0, 1), cGraph::PAIR_LINKED);
    EXPECT_EQ(graph.getPairState(1, 0), cGraph::PAIR_LINKED);
    // Asked from p1 to p0, though the first link is written the other way: the length, about
    // 31.56, holds for both directions.
    EXPECT_FLOAT_EQ(graph.getLinkLength(1, 0), (Vector2(10, 20) - Vector2(30.5f, -4)).length());
    // A point is not linked to itself; the pair stays unknown until something asks for it.
    EXPECT_EQ(graph.getPairState(0, 0), cGraph::PAIR_UNKNOWN);
}

TEST_F(GraphTest, AFileWithoutPointsOrLinksIsAnEmptyGraph)
{
    // Both sections are required: the first text has a valid p0 but no links, and still gives no
    // points.
    for (const char* text : {"<g><points><p0 x=\"1\" y=\"2\"/></points></g>", "<g><links/></g>", "<g/>"})
    {
        cGraph graph;
        graph.load(xmlOf(text).get());
        EXPECT_EQ(graph.getPointCount(), 0u) << text;
        EXPECT_EQ(graph.getPath(0, 0), nullptr) << text;
        // 0 is returned even though no point 0 exists, so a caller has to check the count before
        // using it as an index.
        EXPECT_EQ(graph.getRandomFreePoint(), 0u) << text;
    }
    bool warned = false;
    // find() == 0 asks for a line that begins with the text. One such warning is enough; which of
    // the three graphs logged it is not checked.
    for (const auto& [level, line] : logs.log.lines)
        warned = warned || (level == LOG_WARNING && line.find("cGraph::load") == 0);
    EXPECT_TRUE(warned);
    // A point without a coordinate is the XML reader's error.
    cGraph broken;
    EXPECT_THROW(broken.load(xmlOf("<g><points><p0 x=\"1\"/></points><links/></g>").get()), Debug::Exception);
}

TEST_F(GraphTest, ShortestChains)
{
    //   A(0,0) --- B(100,0) --- C(200,0)
    //        \                  /
    //         ---- D(100,80) ---
    const Vector2 A(0, 0), B(100, 0), C(200, 0), D(100, 80);
    // A-B-C is 200 long and A-D-C about 256, so the way round D is taken only when B is disabled.
    // Being disabled bars a point as a stop between others and as the start of a longer chain, but
    // not as a target or across a direct link. From B to the disabled D both ways are about 228
    // long, and the one through A, the lower number, wins.
    const struct
    {
        const char* name;
        std::vector<std::string> points;
        uint32_t from, to;
        std::vector<Vector2> path; // empty: none
    } cases[] = {
        {"the shorter side", {"0,0", "100,0", "200,0", "100,80"}, 0, 2, {A, B, C}},
        {"round a disabled point", {"0,0", "100,0-", "200,0", "100,80"}, 0, 2, {A, D, C}},
        {"back the same way", {"0,0", "100,0", "200,0", "100,80"}, 2, 0, {C, B, A}},
        {"one point", {"0,0", "100,0", "200,0", "100,80"}, 3, 3, {D}},
        {"to a disabled target", {"0,0", "100,0", "200,0", "100,80-"}, 1, 3, {B, A, D}},
        {"from a disabled start", {"0,0", "100,0-", "200,0", "100,80"}, 1, 3, {}},
        {"linked directly, though disabled", {"0,0", "100,0-", "200,0", "100,80"}, 1, 2, {B, C}},
        {"out of range", {"0,0", "100,0", "200,0", "100,80"}, 0, 4, {}},
    };
    for (const auto& c : cases)
    {
        // A new graph for each row, because a graph remembers pairs it found no path for and one
        // row could spoil the next.
        auto graph = graphOf(c.points, {"0-1", "1-2", "0-3", "3-2"});
        EXPECT_EQ(pathOf(*graph, c.from, c.to), c.path) << c.name;
    }
}

TEST_F(GraphTest, ADirectLinkWinsOverAnEquallyShortChain)
{
    // A(0,0) - M(50,0) - B(100,0), and A - B directly: both 100 long.
    auto graph = graphOf({"0,0", "50,0", "100,0"}, {"0-1", "1-2", "0-2"});
    EXPECT_EQ(pathOf(*graph, 0, 2), (std::vector<Vector2>{Vector2(0, 0), Vector2(100, 0)}));
}

TEST_F(GraphTest, EqualChainsGoThroughTheLowerNumberedPoint)
{
    // A square walked corner to corner: over B (1) or C (2), both 200 long.
    auto graph = graphOf({"0,0", "100,0", "0,100", "100,100"}, {"0-1", "0-2", "1-3", "2-3"});
    EXPECT_EQ(pathOf(*graph, 0, 3), (std::vector<Vector2>{Vector2(0, 0), Vector2(100, 0), Vector2(100, 100)}));
    // The tie is settled by point number, not by direction, so the way back also goes over B.
    EXPECT_EQ(pathOf(*graph, 3, 0), (std::vector<Vector2>{Vector2(100, 100), Vector2(100, 0), Vector2(0, 0)}));
}

TEST_F(GraphTest, AnUnreachablePairIsRemembered)
{
    // C is reachable only through the disabled B.
    auto graph = graphOf({"0,0", "100,0-", "200,0"}, {"0-1", "1-2"});
    // This call has to come first: the failed search is what marks the pair, and it marks both
    // orders at once.
    EXPECT_EQ(graph->getPath(0, 2), nullptr);
    EXPECT_EQ(graph->getPairState(0, 2), cGraph::PAIR_NO_PATH);
    EXPECT_EQ(graph->getPairState(2, 0), cGraph::PAIR_NO_PATH);
    // Remembered for the life of the graph, whichever way it is asked.
    graph->getPoints()[1].enabled = true;
    // With B enabled the chain A-B-C would be open, so null can only come from the remembered
    // failure. A point that may be enabled later should not be searched across before that.
    EXPECT_EQ(graph->getPath(0, 2), nullptr);
    EXPECT_EQ(graph->getPath(2, 0), nullptr);
    // Far away counts as unreachable too.
    auto far = graphOf({"0,0", "600000,0", "1200000,0"}, {"0-1", "1-2"});
    // The chain adds up to 1200000 and is refused, while a single link of 600000 is still given.
    // The exact limit is not pinned down here.
    EXPECT_EQ(far->getPath(0, 2), nullptr);
    EXPECT_NE(far->getPath(0, 1), nullptr);
}

TEST_F(GraphTest, RandomFreePointsSkipOccupiedOnes)
{
    auto graph = graphOf({"0,0", "1,0", "2,0", "3,0", "4,0"}, {});
    auto& points = graph->getPoints();
    points[1].occupied = points[3].occupied = true;
    // A fixed seed makes the 200 draws the same on every run, so the set below cannot vary by
    // chance.
    Math::srand(99);
    std::set<uint32_t> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(graph->getRandomFreePoint());
    // Equality checks two things: 1 and 3 never come up, and each free point does.
    EXPECT_EQ(seen, (std::set<uint32_t>{0, 2, 4}));
    // The draws come from the program's generator: a seed repeats them.
    std::vector<uint32_t> first, second;
    for (auto* run : {&first, &second})
    {
        // Seeded again before each run; otherwise the second would carry on where the first
        // stopped.
        Math::srand(7);
        for (int i = 0; i < 10; ++i)
            run->push_back(graph->getRandomFreePoint());
    }
    EXPECT_EQ(first, second);
    // Everything occupied: 0, though it is occupied itself.
    for (auto& point : points)
        point.occupied = true;
    // The result alone does not prove a point is free; a caller that cares must look at its
    // occupied flag.
    EXPECT_EQ(graph->getRandomFreePoint(), 0u);
}

TEST_F(GraphTest, TheManagerLoadsTheGraphsThatExist)
{
    // The file and the ini entries must be in place before the manager is built, as its
    // constructor takes no arguments and the graphs are there right after it. The ini also names
    // meadow, which gets no file.
    files.put(u"Config/Game/Environment/pond.xml",
              "<g><points><p0 x=\"1\" y=\"1\"/><p1 x=\"5\" y=\"1\"/></points><links><l p1=\"p0\" p2=\"p1\"/></links></g>");
    resources->load(u"Config/Game/Environment/pond.xml", 0);
    addIniText(u"Config/Game/Environment/environment.ini",
               "[GRAPH]\npond=\"Config/Game/Environment/pond.xml\"\nmeadow=\"Config/Game/Environment/meadow.xml\"\n");
    {
        cGraphManager manager;
        EXPECT_EQ(cGraphManager::getInstance(), &manager);
        ASSERT_NE(manager.getGraph(u"pond"), nullptr);
        EXPECT_EQ(manager.getGraph(u"pond")->getPointCount(), 2u);
        EXPECT_EQ(manager.getGraph(u"meadow"), nullptr);
        // A graph whose file is absent is left out altogether, not kept as a null entry.
        EXPECT_EQ(manager.getGraphs().size(), 1u);
        // Only one manager may live at a time; a second throws while the first stands.
        EXPECT_THROW(cGraphManager(), Debug::Exception);
    }
    // The block above ends the manager's life, and its destructor clears the instance, so another
    // level could build its own.
    EXPECT_EQ(cGraphManager::getInstance(), nullptr);
}
