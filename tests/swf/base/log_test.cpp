/*
 * Exercises the logging functions and the callback behind them. The fixture's record stores each
 * message with its error flag in s_received, so a test can compare exactly what a registered
 * callback was given. SetUp empties that list and TearDown registers null, because both the list
 * and the callback outlive a single test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/base/log.h"

using namespace swfplayer;

namespace
{

std::vector<std::pair<bool, std::string>> s_received;

void record(bool is_error, const char* text)
{
    s_received.push_back({is_error, text});
}

class Log : public testing::Test
{
protected:
    void SetUp() override { s_received.clear(); }
    void TearDown() override { register_log_callback(nullptr); }
};

} // namespace

TEST_F(Log, SilentWithoutOutputFunction)
{
    log_msg("nobody hears %d\n", 1);
    log_error("nor this\n");
    EXPECT_TRUE(s_received.empty());
}

TEST_F(Log, FormatsMessagesAndErrorsForTheOutputFunction)
{
    register_log_callback(record);
    log_msg("frame %d of %s\n", 3, "intro");
    log_error("error: %s\n", "bad tag");
    ASSERT_EQ(2u, s_received.size());
    EXPECT_EQ(std::make_pair(false, std::string("frame 3 of intro\n")), s_received[0]);
    EXPECT_EQ(std::make_pair(true, std::string("error: bad tag\n")), s_received[1]);

    // Long messages are cut: of 600 characters the callback gets the first 499.
    const std::string longText(600, 'q');
    log_msg("%s", longText.c_str());
    EXPECT_EQ(std::string(499, 'q'), s_received.back().second);

    register_log_callback(nullptr);
    log_msg("off again\n");
    EXPECT_EQ(3u, s_received.size());
}

TEST_F(Log, StandardLoggerWritesVerbatim)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // A percent sign in the text must come out unchanged, so the logger may not take its text as a
    // format.
    standard_logger(false, "100% plain");
    standard_logger(true, "to error");
    EXPECT_EQ("100% plain", testing::internal::GetCapturedStdout());
    EXPECT_EQ("to error", testing::internal::GetCapturedStderr());
    EXPECT_FALSE(get_verbose_parse());
}
