/*
 * Tests how a fill_style turns gradient records into colours and pictures, and how it blends
 * between two styles. The helpers build styles from short lists of ratio and colour. Sampling is
 * checked column by column over the range 0 to 255, while the other cases follow when the gradient
 * picture is built and when it is thrown away.
 */
#include "swf/render/fill_style.h"

#include <vector>

#include <gtest/gtest.h>

#include "swf/base/swf_memory.h"
#include "swf/render/render.h"

using namespace swfplayer;

namespace
{

fill_style gradient(std::vector<gradient_record> records, int type = fill_style::LINEAR_GRADIENT)
{
    fill_style f;
    f.type = type;
    for (const gradient_record& r : records)
        f.gradients.push_back(r);
    return f;
}

gradient_record stop(int ratio, rgba c)
{
    gradient_record r;
    // The ratio is stored in one byte, so callers must stay within 0 to 255.
    r.ratio = static_cast<uint8_t>(ratio);
    r.color = c;
    return r;
}

const rgba FillRed(255, 0, 0, 255);
const rgba FillBlue(0, 0, 255, 255);

} // namespace

TEST(FillStyle, GradientColumnsFollowTheRecords)
{
    rgba mid;
    // Column 128 lies 128/255 of the way from the stop at 0 to the stop at 255.
    mid.set_lerp(FillRed, FillBlue, 128 / 255.f);
    struct Column
    {
        int r;
        rgba expected;
    };
    struct Case
    {
        const char* name;
        std::vector<gradient_record> records;
        std::vector<Column> columns;
    };
    // Columns before the first stop or after the last take that stop's colour. With two stops at
    // 100, column 100 gets the first and 101 the second, so the zero distance between them is
    // never used to blend. Without records the result is transparent black.
    const std::vector<Case> cases = {
        {"ends",
         {stop(0, FillRed), stop(255, FillBlue)},
         {{0, FillRed}, {255, FillBlue}, {128, mid}}},
        {"inner stops",
         {stop(64, FillRed), stop(192, FillBlue)},
         {{0, FillRed}, {64, FillRed}, {192, FillBlue}, {255, FillBlue}}},
        {"one record", {stop(100, FillBlue)}, {{0, FillBlue}, {100, FillBlue}, {255, FillBlue}}},
        {"equal ratios",
         {stop(100, FillRed), stop(100, FillBlue)},
         {{100, FillRed}, {101, FillBlue}}},
        {"no records", {}, {{0, rgba(0, 0, 0, 0)}, {255, rgba(0, 0, 0, 0)}}},
    };
    for (const Case& c : cases) {
        const fill_style f = gradient(c.records);
        for (const Column& col : c.columns)
            EXPECT_EQ(f.sample_gradient(col.r), col.expected) << c.name << " column " << col.r;
    }
}

TEST(FillStyle, GradientPictureWithoutHandlerIsAPlaceholder)
{
    const fill_style f = gradient({stop(0, FillRed)});
    smart_ptr<bitmap_info> bi = f.create_gradient_bitmap();
    ASSERT_NE(bi.get_ptr(), nullptr);
    // The placeholder is a real object without any size, so callers need no null check.
    EXPECT_EQ(bi->get_width(), 0);
    // Applying builds the missing picture even without a handler.
    f.apply(0, 1);
    EXPECT_NE(f.gradient_bitmap.get_ptr(), nullptr);
}

TEST(FillStyle, LerpAtTheEndsReproducesEachStyle)
{
    fill_style a = gradient({stop(0, FillRed), stop(100, FillBlue)});
    fill_style b = gradient({stop(50, FillBlue), stop(255, FillRed)});
    a.color = FillRed;
    b.color = FillBlue;
    // Makes the two matrices differ, so that comparing them at either end proves something.
    b.gradient_matrix.m[0][2] = 40;
    // All three styles have two records, so each record of f has a partner in a and in b.
    fill_style f = gradient({stop(0, FillRed), stop(0, FillRed)});
    f.gradient_bitmap = render::create_bitmap_info_empty();
    f.set_lerp(a, b, 0);
    EXPECT_EQ(f.color, FillRed);
    EXPECT_EQ(f.gradients[1].ratio, 100);
    EXPECT_EQ(f.gradient_matrix, a.gradient_matrix);
    // The old picture no longer matches the blended gradient and must be dropped.
    EXPECT_EQ(f.gradient_bitmap.get_ptr(), nullptr);
    f.set_lerp(a, b, 1);
    EXPECT_EQ(f.color, FillBlue);
    EXPECT_EQ(f.gradients[0].ratio, 50);
    EXPECT_EQ(f.gradients[1].color, FillRed);
    EXPECT_EQ(f.gradient_matrix, b.gradient_matrix);
}
