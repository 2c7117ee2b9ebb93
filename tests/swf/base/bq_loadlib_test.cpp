/*
 * Checks that bq_loadlib reports the failed load with the full file name and hands out null
 * functions.
 */
#include <gtest/gtest.h>

#include "swf/base/bq_loadlib.h"

using namespace swfplayer;

TEST(BqLoadlib, LoadsNothingAndSaysSo)
{
    // The capture has to start before the constructor runs, because that is what prints the
    // message.
    testing::internal::CaptureStdout();
    bq_loadlib lib("abc");
    EXPECT_EQ("can't load shared library 'libabc.so'\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(nullptr, lib.get_function("init"));
}
