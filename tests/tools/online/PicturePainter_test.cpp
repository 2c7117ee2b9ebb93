#include "tools/online/PicturePainter.h"

#include <gtest/gtest.h>

#include <string>

using tools::online::GlyphFace;
using tools::online::PicturePainter;
using tools::online::SPicture;

namespace
{

class PicturePainting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(Bold.open("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", error));
        ASSERT_TRUE(Sans.open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", error));
    }

    static const uint8_t* at(const SPicture& p, int x, int y)
    {
        return &p.Pixels[(size_t(y) * p.Width + x) * 4];
    }
    //! Pixels of the rows y0 to y1 brighter than the fill around them: the
    //! label's ink.
    static int ink(const SPicture& p, int x0, int x1, int y0, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += at(p, x, y)[0] > 200 && at(p, x, y)[1] > 200 && at(p, x, y)[2] > 200;
        return n;
    }

    GlyphFace Bold, Sans;
};

} // namespace

TEST_F(PicturePainting, ButtonsAreRoundedAndLabelled)
{
    PicturePainter painter(Bold, Sans);
    SPicture button(120, 40);
    std::string error;
    ASSERT_TRUE(painter.paint("button", {{"tint", "3A9E4C"}}, "Accept", 0, button, error)) << error;
    // The corner lies outside the rounded box; the middle is opaque.
    EXPECT_EQ(at(button, 0, 0)[3], 0);
    EXPECT_EQ(at(button, 60, 36)[3], 255);
    // White ink in the middle, none at the ends.
    EXPECT_GT(ink(button, 20, 100, 10, 30), 40);
    EXPECT_EQ(ink(button, 0, 6, 0, 40), 0);
    EXPECT_EQ(ink(button, 114, 120, 0, 40), 0);

    // A label too long for one line breaks at a space onto two.
    SPicture narrow(70, 40);
    ASSERT_TRUE(painter.paint("button", {}, "Send a message", 0, narrow, error)) << error;
    EXPECT_GT(ink(narrow, 0, 70, 0, 20), 0);
    EXPECT_GT(ink(narrow, 0, 70, 20, 40), 0);
}

TEST_F(PicturePainting, RefusesWhatItCannotPaint)
{
    PicturePainter painter(Bold, Sans);
    const struct
    {
        const char* Role;
        PicturePainter::Options Options;
        const char* Label;
        const char* Message;
    } cases[] = {
        {"sphere", {}, "", "unknown role"},
        {"button", {{"shine", "1"}}, "", "unknown option"},
        {"button", {{"tint", "green"}}, "", "RRGGBB"},
        {"button", {{"radius", "-1"}}, "", "radius=-1"},
        {"button", {{"radius", "nan"}}, "", "radius=nan"},
        {"button", {{"glyph", "zz"}}, "", "no hexadecimal"},
        {"button", {{"place", "left"}}, "OK", "place=left"},
        {"button", {}, "Antidisestablishmentarianism", "does not fit"},
        {"bubble", {{"corners", "side"}}, "", "corners=side"},
    };
    for (const auto& c : cases) {
        SPicture picture(60, 30);
        std::string error;
        EXPECT_FALSE(painter.paint(c.Role, c.Options, c.Label, 0, picture, error)) << c.Role;
        EXPECT_NE(error.find(c.Message), std::string::npos) << error;
    }
}

TEST_F(PicturePainting, SpinnerStepsLightTheirOwnDot)
{
    // Step 0 lights the top dot, step 2 the right one.
    PicturePainter painter(Bold, Sans);
    SPicture first(64, 64), third(64, 64);
    std::string error;
    ASSERT_TRUE(painter.paint("spinner", {}, "", 0, first, error));
    ASSERT_TRUE(painter.paint("spinner", {}, "", 2, third, error));
    const int top[2] = {32, 32 - 20}, right[2] = {32 + 20, 32};
    EXPECT_GT(at(first, top[0], top[1])[0], at(third, top[0], top[1])[0]);
    EXPECT_GT(at(third, right[0], right[1])[0], at(first, right[0], right[1])[0]);
}
