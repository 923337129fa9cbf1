#include "support/HeadlessProgram.h"

#include <gtest/gtest.h>

// Shared entry point of every test executable: tests run headless, on the
// null back ends, and errors are thrown instead of ending the process.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    Fixtures::prepareHeadlessProgram();
    return RUN_ALL_TESTS();
}
