#include "platform/AudioDevice.h"
#include "platform/Debugger.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

// Shared entry point of every test executable: tests run headless, on the
// null back ends, and errors are thrown instead of ending the process.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    Platform::setThrowMode(true);
    Platform::setMessageBoxesRecorded(true);
    Platform::selectWindowBackend(Platform::WindowBackend::Null);
    Platform::selectAudioBackend(Platform::AudioBackend::Null);
    return RUN_ALL_TESTS();
}
