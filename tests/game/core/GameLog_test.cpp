/*
 * Checks that gameDebug() lines reach standard output and the sink only at the Debug level, while
 * gameLog() lines reach both at either level.
 */
#include "game/core/GameLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

void record(const char* text, void* user)
{
    static_cast<std::vector<std::string>*>(user)->push_back(text);
}

} // namespace

TEST(GameLog, DebugLinesWaitForTheDebugLevel)
{
    std::vector<std::string> lines;
    setGameLogSink(record, &lines);
    testing::internal::CaptureStdout();
    EXPECT_EQ(gameLogLevel(), GameLogLevel::Default);
    gameLog("warning %d\n", 1);
    gameDebug("touch size = %d\n", 2);
    setGameLogLevel(GameLogLevel::Debug);
    gameLog("warning %d\n", 3);
    gameDebug("touch size = %d\n", 4);
    // The level and the sink hold for the whole process, so both are put back before the results
    // are compared.
    setGameLogLevel(GameLogLevel::Default);
    gameDebug("touch size = %d\n", 5);
    setGameLogSink(nullptr, nullptr);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "warning 1\nwarning 3\ntouch size = 4\n");
    EXPECT_EQ(lines, (std::vector<std::string>{"warning 1\n", "warning 3\n", "touch size = 4\n"}));
}
