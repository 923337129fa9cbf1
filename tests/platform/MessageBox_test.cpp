/*
 * Checks the two ways a message box can go in a test run: kept in a list that the test reads back,
 * or, with recording off and no display, written to standard error. The switch and the list belong
 * to the process, not to a test, so each test clears the list first and the second turns recording
 * on again.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
TEST(MessageBoxTest, RecordedBoxesKeepTextCaptionAndKindInOrder)
{
    Platform::setMessageBoxesRecorded(true);
    Platform::clearRecordedMessageBoxes();
    Platform::messageBox("Disk full", "Error", Platform::MessageBoxKind::Error);
    Platform::messageBox("Saved", "Successfully", Platform::MessageBoxKind::Information);
    const auto& boxes = Platform::recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Disk full");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].kind, Platform::MessageBoxKind::Error);
    EXPECT_EQ(boxes[1].kind, Platform::MessageBoxKind::Information);
    Platform::clearRecordedMessageBoxes();
    EXPECT_TRUE(Platform::recordedMessageBoxes().empty());
}

TEST(MessageBoxTest, WithoutADisplayTheBoxGoesToStandardError)
{
    Platform::setMessageBoxesRecorded(false);
    Platform::clearRecordedMessageBoxes();
    // SDL's dummy video driver has no screen, so no real box can open and hold up the run.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::testing::internal::CaptureStderr();
    Platform::messageBox("Low memory", "Warning", Platform::MessageBoxKind::Warning);
    const std::string err = ::testing::internal::GetCapturedStderr();
    unsetenv("SDL_VIDEODRIVER");
    Platform::setMessageBoxesRecorded(true);
    EXPECT_NE(err.find("Warning"), std::string::npos);
    EXPECT_NE(err.find("Low memory"), std::string::npos);
    EXPECT_TRUE(Platform::recordedMessageBoxes().empty());
}
} // namespace
