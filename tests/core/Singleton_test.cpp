#include "core/Exception.h"
#include "core/Logic.h"
#include "core/StaticInitializer.h"
#include "support/second/SecondObject.h"

#include <gtest/gtest.h>

#include <memory>

TEST(Singleton, SecondInstanceThrowsAndFirstStaysRegistered)
{
    auto first = std::make_unique<cLogic>();
    try {
        cLogic second;
        FAIL() << "a second instance was constructed";
    } catch (const Debug::Exception& e) {
        EXPECT_EQ(e.getMessage(), WString(u"Object already exists."));
    }
    EXPECT_EQ(iLogic::getInstance(), first.get());
    first.reset();
    EXPECT_EQ(iLogic::getInstance(), nullptr);
}

TEST(Singleton, OneRegistrationAcrossSharedObjects)
{
    EXPECT_EQ(secondObjectLogicInstance(), nullptr);
    auto logic = std::make_unique<cLogic>();
    EXPECT_EQ(secondObjectLogicInstance(), logic.get());
    // The other object sees the registration and is refused a second instance.
    EXPECT_FALSE(secondObjectCreateLogic());
    logic.reset();
    EXPECT_EQ(secondObjectLogicInstance(), nullptr);
}

namespace
{
int g_calls = 0;
void countCall()
{
    ++g_calls;
}
} // namespace

TEST(StaticInitializer, RunsAtConstructionAndIgnoresNull)
{
    g_calls = 0;
    Utils::StaticInitializer run(&countCall, &g_calls, 7);
    EXPECT_EQ(g_calls, 1);
    Utils::StaticInitializer none(nullptr);
    EXPECT_EQ(g_calls, 1);
    {
        Utils::StaticDeInitializer atEnd(&countCall);
        Utils::StaticDeInitializer nothing(nullptr);
        EXPECT_EQ(g_calls, 1);
    }
    EXPECT_EQ(g_calls, 2);
}
