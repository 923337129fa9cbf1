#include "platform/Cursor.h"

#include <gtest/gtest.h>

#include <vector>

// The null back end records every cursor, so the game's cursor choices can be
// seen without a display.
TEST(PlatformCursor, ColourCursorsAreMadeShownAndDestroyed)
{
    const int before = Platform::liveCursorCount();
    std::vector<uint8_t> pixels(4 * 3 * 4, 0x80);
    Platform::CursorHandle cursor = Platform::createColorCursor(pixels.data(), 4, 3, 9, -2);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(Platform::liveCursorCount(), before + 1);
    const Platform::RecordedCursor* record = Platform::recordedCursor(cursor);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->width, 4);
    EXPECT_EQ(record->height, 3);
    // The hot spot is kept inside the picture.
    EXPECT_EQ(record->hotX, 3);
    EXPECT_EQ(record->hotY, 0);
    EXPECT_EQ(record->bgra, pixels);

    Platform::setCursor(cursor);
    EXPECT_EQ(Platform::currentCursor(), cursor);
    Platform::CursorHandle arrow = Platform::systemArrowCursor();
    EXPECT_EQ(arrow, Platform::systemArrowCursor());
    Platform::setCursor(arrow);
    EXPECT_EQ(Platform::currentCursor(), arrow);
    Platform::setCursor(cursor);

    // Destroying the shown cursor leaves none shown; a dead handle is refused.
    Platform::destroyCursor(cursor);
    EXPECT_EQ(Platform::currentCursor(), nullptr);
    EXPECT_EQ(Platform::liveCursorCount(), before);
    EXPECT_EQ(Platform::recordedCursor(cursor), nullptr);
    Platform::setCursor(arrow);
    Platform::setCursor(cursor);
    EXPECT_EQ(Platform::currentCursor(), arrow);
    Platform::destroyCursor(arrow); // never destroyed
    EXPECT_EQ(Platform::systemArrowCursor(), arrow);
    Platform::setCursor(nullptr);
    EXPECT_EQ(Platform::currentCursor(), nullptr);
}

TEST(PlatformCursor, BadPicturesMakeNoCursor)
{
    std::vector<uint8_t> pixels(16, 0);
    EXPECT_EQ(Platform::createColorCursor(nullptr, 2, 2, 0, 0), nullptr);
    EXPECT_EQ(Platform::createColorCursor(pixels.data(), 0, 2, 0, 0), nullptr);
    EXPECT_EQ(Platform::createColorCursor(pixels.data(), 2, -1, 0, 0), nullptr);
    EXPECT_EQ(Platform::createColorCursor(pixels.data(), 5000, 2, 0, 0), nullptr);
}
