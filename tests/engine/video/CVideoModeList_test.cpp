/*
 * Checks that a newly built video mode list holds no modes and answers zero sizes and depths, even
 * for the out-of-range indexes 0 and -1.
 */
#include <gtest/gtest.h>

#include "engine/video/CVideoModeList.h"

using namespace viz;
using namespace viz::video;

TEST(VideoModeList, IsEmptyWithAZeroDesktop)
{
    CVideoModeList* list = new CVideoModeList();
    EXPECT_EQ(list->getVideoModeCount(), 0);
    for (s32 index : {0, -1}) {
        EXPECT_EQ(list->getVideoModeResolution(index), core::dimension2d<s32>(0, 0));
        EXPECT_EQ(list->getVideoModeDepth(index), 0);
    }
    EXPECT_EQ(list->getDesktopResolution(), core::dimension2d<s32>(0, 0));
    EXPECT_EQ(list->getDesktopDepth(), 0);
    list->drop();
}
