#include "platform/AudioDevice.h"
#include "platform/Debugger.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "level/ObjectMakers.h"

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
    // The farm's objects are made as the program makes them, also where a
    // test builds a field without the program around it.
    cGMObjectMakers::install();
    return RUN_ALL_TESTS();
}
