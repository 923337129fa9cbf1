/*
 * Exercises the XML resource on documents written in the test or copied in from fixtures. A
 * document goes into the file manager first, then a cXML reads it by name, and the tests walk the
 * tree, with the cXML itself standing for the document element. Failures are read from the thrown
 * Debug::Exception. The last test replaces the file under a live object to see reload() swap the
 * tree, or keep it when the new text does not parse.
 */
#include "support/TestPaths.h"
#include "resources/XML.h"

#include "core/Exception.h"
#include "support/MemoryFiles.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
const std::string XML_FIXTURES = std::string(Fixtures::fixturesDir()) + "/xml/";

std::string utf8(const WString& text)
{
    return toUTF8(text);
}

// A string table stand-in that words the attribute error with both placeholders.
bool attributeText(const WString& key, WString& out)
{
    // This is the single key with a text; false tells the caller that there is none for the
    // others.
    if (key != u"error_xml_attrib_not_found")
        return false;
    out = u"Attribute '#name#' missing in '#file#'";
    return true;
}

struct XMLTest : ::testing::Test
{
    MemoryFileManager files;
    // The lookup is shared by the whole program, so it is taken back even if the test stops early.
    void TearDown() override { Debug::setTextLookup(nullptr); }
};
} // namespace

TEST_F(XMLTest, TreeAttributesChildrenAndText)
{
    files.putReal(u"data/tree.xml", XML_FIXTURES + "tree.xml");
    // Group 7 is chosen to be recognisable, as nested elements are later expected to carry the
    // same number.
    cXML xml(7, u"data/tree.xml");

    EXPECT_EQ(xml.getType(), RESOURCE_XML);
    EXPECT_EQ(xml.getGroup(), 7);
    EXPECT_EQ(xml.getName(), WString(u"data/tree.xml"));
    // The document element's attributes are the resource's own.
    EXPECT_EQ(xml.getAttributeCount(), 2);
    EXPECT_EQ(xml.getAttribute(u"title"), WString(u"Fields"));
    EXPECT_TRUE(xml.hasAttribute(u"version"));
    // Attribute names are case-sensitive: "version" exists, "Version" does not.
    EXPECT_FALSE(xml.hasAttribute(u"Version"));

    EXPECT_EQ(xml.getChildCount(), 4);
    std::list<iXML*> rows{nullptr};
    // The return value counts the elements added, 3, while the list then holds 4 with the null it
    // started with.
    EXPECT_EQ(xml.getChildren(u"Row", rows), 3);
    ASSERT_EQ(rows.size(), 4u); // appended after what the list held
    // The null has to go before the loop below, which dereferences every entry.
    rows.pop_front();
    std::vector<WString> order;
    for (iXML* row : rows)
        order.push_back(row->getAttribute(u"n"));
    EXPECT_EQ(order, (std::vector<WString>{u"1", u"2", u"3"}));
    EXPECT_EQ(xml.getChild(u"Row"), rows.front());
    EXPECT_EQ(xml.getChild(u"Missing"), nullptr);
    std::list<iXML*> none;
    EXPECT_EQ(xml.getChildren(u"Missing", none), 0);
    EXPECT_TRUE(none.empty());

    // Nested elements: no name, the parent's group.
    iXML* cell = xml.getChild(u"Cell");
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->getName().empty());
    EXPECT_EQ(cell->getGroup(), 7);
    EXPECT_EQ(cell->getText(), WString(u"cell text"));

    // Text around a child is joined; the child keeps its own.
    iXML* second = *std::next(rows.begin());
    EXPECT_EQ(second->getText(), WString(u"firstsecond"));
    EXPECT_EQ(second->getChild(u"Data")->getText(), WString(u"inner"));

    // Whitespace between the document element's children is its text.
    EXPECT_FALSE(xml.getText().empty());
    // Nothing but spaces and line breaks may be found, so no text of a child has leaked into its
    // parent.
    EXPECT_EQ(xml.getText().find_first_not_of(u" \n"), WString::npos);
}

TEST_F(XMLTest, MissingAttributeNamesFileAndAttribute)
{
    Debug::setTextLookup(&attributeText);
    files.putReal(u"data/tree.xml", XML_FIXTURES + "tree.xml");
    cXML xml(0, u"data/tree.xml");
    try
    {
        xml.getAttribute(u"colour");
        // Reached if the call above did not throw; FAIL also leaves the test at once.
        FAIL() << "no exception";
    }
    catch (const Debug::Exception& e)
    {
        EXPECT_EQ(e.getMessage(), WString(u"Attribute 'colour' missing in 'data/tree.xml'"));
    }
    // A nested element has no file name to give.
    try
    {
        xml.getChild(u"Cell")->getAttribute(u"colour");
        FAIL() << "no exception";
    }
    catch (const Debug::Exception& e)
    {
        EXPECT_EQ(e.getMessage(), WString(u"Attribute 'colour' missing in ''"));
    }
}

TEST_F(XMLTest, UTF8AndUTF16DocumentsGiveTheSameText)
{
    // The emoji lies beyond the 16-bit range: it takes two units in UTF-16 and four bytes in
    // UTF-8, so both decoders must handle a pair of units, not just single ones.
    const std::u16string text = u"<root name=\"Grüße €\">Äpfel 😀<sub k=\"ß\"/></root>";
    files.put(u"a.xml", utf8(WString(text)));
    files.putUTF16(u"b.xml", text);
    cXML a(0, u"a.xml");
    cXML b(0, u"b.xml");
    for (const cXML* xml : {&a, &b})
    {
        EXPECT_EQ(xml->getAttribute(u"name"), WString(u"Grüße €"));
        EXPECT_EQ(xml->getText(), WString(u"Äpfel 😀"));
        EXPECT_EQ(xml->getChild(u"sub")->getAttribute(u"k"), WString(u"ß"));
    }
}

TEST_F(XMLTest, MalformedDocumentsRaiseWithThePosition)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        const char16_t* position;
    };
    // Read in binary mode so that line ends stay as stored and the reported position does not
    // shift.
    std::ifstream in(XML_FIXTURES + "malformed.xml", std::ios::binary);
    const std::string malformed((std::istreambuf_iterator<char>(in)), {});
    // Lines count from 1 and characters from 0. In "two roots" the second root starts after the
    // four characters of the first, so char 4; the truncated text is ten characters long and fails
    // at its end, char 10.
    const Case cases[] = {
        {"mismatched tag", malformed, u" line 4 char 2"},
        {"empty file", "", u" line 1 char 0"},
        {"two roots", "<a/><b/>", u" line 1 char 4"},
        {"bad entity", "<a>&nope;</a>", u" line 1 char 3"},
        {"truncated", "<a><b>text", u" line 1 char 10"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        files.put(u"bad.xml", c.bytes);
        try
        {
            cXML xml(0, u"bad.xml");
            // Unlike FAIL, this records the failure and goes on with the next case.
            ADD_FAILURE() << "no exception";
        }
        catch (const Debug::Exception& e)
        {
            const WString& message = e.getMessage();
            // The parser's own wording, then the position, which ends the text.
            const WString ending = WString(c.position);
            // Guards the subtraction below, which would wrap around for a message shorter than its
            // ending.
            ASSERT_GT(message.size(), ending.size()) << utf8(message);
            EXPECT_EQ(message.substr(message.size() - ending.size()), ending) << utf8(message);
            EXPECT_GT(message.find(u" line "), 0u);
            // The file's name leads, so the error dialog says which file is broken.
            EXPECT_EQ(message.rfind(u"bad.xml: ", 0), 0u) << utf8(message);
        }
    }
    // The next document parses normally.
    files.put(u"good.xml", "<a x=\"1\"><b/></a>");
    cXML good(0, u"good.xml");
    EXPECT_EQ(good.getAttribute(u"x"), WString(u"1"));
    EXPECT_EQ(good.getChildCount(), 1);
}

TEST_F(XMLTest, DeepNestingIsFreedWithoutExhaustingTheStack)
{
    // Freeing the tree with one nested call per level would need 200000 stack frames, so the
    // destructor has to work without such recursion.
    const int depth = 200000;
    std::string deep;
    for (int i = 0; i < depth; ++i)
        deep += "<a>";
    deep += "<b/>";
    for (int i = 0; i < depth; ++i)
        deep += "</a>";
    files.put(u"deep.xml", deep);
    cXML xml(0, u"deep.xml");
    const iXML* element = &xml;
    // Starts at 1 because xml is already the outermost element; 199999 steps lead to the innermost
    // one, which holds b.
    for (int i = 1; i < depth; ++i)
        element = element->getChild(u"a");
    ASSERT_NE(element, nullptr);
    EXPECT_NE(element->getChild(u"b"), nullptr);
    // Reloading frees the old tree the same way.
    xml.reload();
    EXPECT_EQ(xml.getChildCount(), 1);
}

TEST_F(XMLTest, MissingFileRaisesTheFileError)
{
    EXPECT_THROW(cXML(0, u"nowhere.xml"), Debug::Exception);
}

TEST_F(XMLTest, ReloadRebuildsTheTreeAndKeepsItWhenTheFileBreaks)
{
    // The attributes show both outcomes of a reload: keep gets a new value, old disappears.
    files.put(u"r.xml", "<a old=\"1\" keep=\"k\"><x/><x/>text</a>");
    cXML xml(0, u"r.xml");
    ASSERT_EQ(xml.getChildCount(), 2);

    files.put(u"r.xml", "<a keep=\"k2\"><y/>new</a>");
    xml.reload();
    EXPECT_EQ(xml.getChildCount(), 1);
    EXPECT_NE(xml.getChild(u"y"), nullptr);
    EXPECT_EQ(xml.getText(), WString(u"new"));
    EXPECT_EQ(xml.getAttribute(u"keep"), WString(u"k2"));
    // An attribute gone from the file is gone from the element.
    EXPECT_FALSE(xml.hasAttribute(u"old"));

    // The closing tag does not match, so parsing fails after the root was opened. The tree from
    // the previous reload must survive this, which is why y and "new" are looked up again.
    files.put(u"r.xml", "<a><unclosed></a>");
    EXPECT_THROW(xml.reload(), Debug::Exception);
    EXPECT_NE(xml.getChild(u"y"), nullptr);
    EXPECT_EQ(xml.getText(), WString(u"new"));
}
