#include "render/SystemCursor.h"

#include "core/ProgramResources.h"
#include "platform/Cursor.h"
#include "render/TextureSaver.h"
#include "support/MemoryFiles.h"
#include "support/UIFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class SystemCursorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sRGBImage image;
        image.width = 6;
        image.height = 5;
        image.rgb.assign(6 * 5 * 3, 0);
        image.rgb[0] = 255; // the first pixel red
        std::vector<uint8_t> png;
        cTextureSaver::encodePNG(image, png);
        files.put(u"Cursors/arrow.png", png);
        files.put(u"Cursors/broken.png", std::string("\x89PNG\r\n\x1a\n not a picture"));
    }
    int warnings(const std::string& about) const
    {
        int n = 0;
        for (const auto& [level, text] : logs.log.lines)
            n += level == 1 && text.find(about) != std::string::npos ? 1 : 0;
        return n;
    }
    MemoryFileManager files;
    Fixtures::RecordingLogs logs;
};

TEST_F(SystemCursorTest, PicturesOfTheDataSetBecomeColourCursors)
{
    cSystemCursor::Handle cursor = cSystemCursor::loadFromFile(u"Cursors/arrow.png", 2, 3);
    ASSERT_NE(cursor, nullptr);
    const Platform::RecordedCursor* record = Platform::recordedCursor(cursor);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->width, 6);
    EXPECT_EQ(record->height, 5);
    EXPECT_EQ(record->hotX, 2);
    EXPECT_EQ(record->hotY, 3);
    // B, G, R, A: the red first pixel, opaque.
    EXPECT_EQ(record->bgra[0], 0);
    EXPECT_EQ(record->bgra[2], 255);
    EXPECT_EQ(record->bgra[3], 255);
    cSystemCursor::set(cursor);
    EXPECT_EQ(cSystemCursor::get(), cursor);
    cSystemCursor::destroy(cursor);
    EXPECT_EQ(cSystemCursor::get(), nullptr);
}

TEST_F(SystemCursorTest, MissingOrBrokenPicturesGiveNoCursorAndAWarning)
{
    EXPECT_EQ(cSystemCursor::loadFromFile(u"Cursors/none.png", 0, 0), nullptr);
    EXPECT_EQ(cSystemCursor::loadFromFile(u"Cursors/broken.png", 0, 0), nullptr);
    EXPECT_EQ(warnings("Cursors/none.png"), 1);
    EXPECT_EQ(warnings("Cursors/broken.png"), 1);
}

TEST_F(SystemCursorTest, ProgramResourcesByIdentifier)
{
    const sCursorResource table[] = {{100, u"Cursors/arrow.png", 1, 1}, {101, u"Cursors/broken.png", 0, 0}};
    sProgramResources program;
    program.cursors = table;
    program.cursorCount = 2;
    cSystemCursor::Handle found = cSystemCursor::loadResource(&program, 100);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Platform::recordedCursor(found)->hotX, 1);
    cSystemCursor::destroy(found);
    EXPECT_EQ(cSystemCursor::loadResource(&program, 101), nullptr);
    EXPECT_EQ(cSystemCursor::loadResource(&program, 102), nullptr);
    EXPECT_EQ(cSystemCursor::loadResource(nullptr, 100), nullptr);
}
} // namespace
