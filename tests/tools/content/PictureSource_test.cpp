/*
 * Feeds short picture descriptions to the parser as text and checks what comes back. One test
 * reads chosen pixels of three painted pictures, taking exact values where a shape covers a pixel
 * wholly or not at all and only bounds where it covers part of one. The other gives the parser
 * malformed text and compares the whole error message.
 */
#include "tools/content/PictureSource.h"

#include <gtest/gtest.h>

#include <string>

using tools::content::PictureSource;
using tools::content::SPicture;

namespace
{

std::string rgba(const SPicture& p, int x, int y)
{
    // Pixels lie row by row from the top, so y steps by Width. Nothing checks the range: an x of
    // Width would read the next row's first pixel.
    const tools::swf::Rgba& c = p.Pixels[size_t(y) * p.Width + size_t(x)];
    return std::to_string(c.R) + " " + std::to_string(c.G) + " " + std::to_string(c.B) + " " +
           std::to_string(c.A);
}

} // namespace

TEST(PictureSource, PaintsShapesInOrderOverAClearOrFilledPicture)
{
    // Trailing colours are optional: "picture a.tga" names none and starts clear, and the second
    // "rect" names one and stays even.
    const std::string text = "# a comment\n"
                             "picture a.tga 8 6\n"
                             "rect 1 1 4 3 255 0 0 0 0 255\n"
                             "rect -5 5 20 9 0 255 0\n"
                             "picture b.tga 20 20 10 20 30\n"
                             "ellipse 10 10 6 4 255 255 255\n"
                             "grid 0 0 9 9 4 0 0 0\n"
                             "picture c.tga 8 8\n"
                             "triangle 8 0 8 8 0 4 255 255 255\n";
    PictureSource::Pictures pictures;
    std::string error;
    ASSERT_TRUE(PictureSource::parse(text, "p.txt", pictures, error)) << error;
    ASSERT_EQ(pictures.size(), 3u);

    // Clear where nothing was painted; a rectangle fades from its top row to
    // its bottom row; one reaching past the edges is cut there.
    const SPicture& a = pictures["a.tga"];
    // 8 x 6 pixels. ASSERT stops the test here, before a wrong size could make the lookups below
    // read past the end.
    ASSERT_EQ(a.Pixels.size(), 48u);
    EXPECT_EQ(rgba(a, 0, 0), "0 0 0 0");
    EXPECT_EQ(rgba(a, 1, 1), "255 0 0 255");
    // Row 2 is the middle of rows 1 to 3, so red and blue are each half of 255, rounded up to 128.
    EXPECT_EQ(rgba(a, 4, 2), "128 0 128 255");
    EXPECT_EQ(rgba(a, 4, 3), "0 0 255 255");
    EXPECT_EQ(rgba(a, 5, 1), "0 0 0 0");
    EXPECT_EQ(rgba(a, 0, 5), "0 255 0 255");
    EXPECT_EQ(rgba(a, 7, 5), "0 255 0 255");

    // The ellipse covers its middle whole, its rim in part, its box's
    // corners not at all; the grid's lines lie every 4 pixels from its corner.
    const SPicture& b = pictures["b.tga"];
    EXPECT_EQ(rgba(b, 10, 10), "255 255 255 255");
    EXPECT_EQ(rgba(b, 15, 13), "10 20 30 255");
    EXPECT_EQ(rgba(b, 19, 19), "10 20 30 255");
    // The centre is the point (10, 10) and the rim crosses at x = 16, so pixel (15, 10) is cut by
    // the curve.
    const tools::swf::Rgba rim = b.Pixels[size_t(10) * 20 + 15];
    EXPECT_GT(rim.R, 10);
    EXPECT_LT(rim.R, 255);
    EXPECT_EQ(rgba(b, 4, 1), "0 0 0 255");
    EXPECT_EQ(rgba(b, 3, 8), "0 0 0 255");
    // Row 0 is a grid line, but the grid is 9 wide and ends at column 8.
    EXPECT_EQ(rgba(b, 9, 0), "10 20 30 255");

    // A triangle pointing left: whole along its upright side and through
    // its middle, clear beyond its slanted sides, part-covered on them.
    const SPicture& c = pictures["c.tga"];
    EXPECT_EQ(rgba(c, 7, 1), "255 255 255 255");
    EXPECT_EQ(rgba(c, 7, 6), "255 255 255 255");
    EXPECT_EQ(rgba(c, 4, 4), "255 255 255 255");
    EXPECT_EQ(rgba(c, 0, 0), "0 0 0 0");
    EXPECT_EQ(rgba(c, 1, 7), "0 0 0 0");
    // The upper side runs from (8, 0) to (0, 4) and crosses this pixel from (5, 1.5) to (6, 1),
    // leaving about three quarters covered.
    const tools::swf::Rgba edge = c.Pixels[size_t(1) * 8 + 5];
    EXPECT_GT(edge.A, 0);
    EXPECT_LT(edge.A, 255);
}

TEST(PictureSource, RefusesMalformedLinesNamingTheLine)
{
    // Lines count from 1, and word counts leave out the directive: "rect 0 0 1 1 0 0" has 6.
    struct Case
    {
        const char* Text;
        const char* Error;
    } cases[] = {
        {"rect 0 0 1 1 0 0 0\n", "p.txt:1: \"rect\" before any \"picture\""},
        {"picture a 2 2\npaint 0 0\n", "p.txt:2: unknown directive \"paint\""},
        {"picture a 2 2\npicture a 3 3\n", "p.txt:2: a second picture \"a\""},
        {"picture ../a 2 2\n", "p.txt:1: \"../a\" is not a plain name"},
        {"picture a 0 2\n", "p.txt:1: \"0\" is not a number of 1 to 1024"},
        {"picture a 2 2 1 2\n",
         "p.txt:1: \"picture\" takes a name, a width, a height and a colour or none"},
        {"picture a 2 2\nrect 0 0 1 1 0 0\n", "p.txt:2: \"rect\" takes 7 or 10 words"},
        {"picture a 2 2\nellipse 0 0 0 1 0 0 0\n", "p.txt:2: \"0\" is not a number of 1 to 2048"},
        {"picture a 2 2\nrect 0 0 1 1 0 0 256\n", "p.txt:2: colour channel outside 0-255"},
        {"picture a 2 2\ngrid 0 0 2 2 1 0 0 0 0\n", "p.txt:2: \"grid\" takes 8 words"},
        {"picture a 2 2\ntriangle 0 0 2 0 0 0 0 0\n", "p.txt:2: \"triangle\" takes 9 or 12 words"},
        {"picture a 2 2\nrect 9999 0 1 1 0 0 0\n",
         "p.txt:2: \"9999\" is not a number of -2048 to 2048"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, since they reuse the name "a".
        PictureSource::Pictures pictures;
        std::string error;
        EXPECT_FALSE(PictureSource::parse(c.Text, "p.txt", pictures, error)) << c.Text;
        EXPECT_EQ(error, c.Error);
    }
}
