/*
 * Reads pieces from lines split into words, once with values that lie on the limits and then with
 * lines that break one rule each.
 */
#include "tools/online/PaintedPiece.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using tools::online::PaintedPiece;

namespace
{

std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

// In order: least and greatest x, least and greatest y, greatest width and greatest height. Both
// ends are allowed.
const PaintedPiece::SLimits kLimits{-10, 10, -20, 20, 30, 40};

} // namespace

TEST(PaintedPiece, ReadsRolePlaceSizeOptionsAndLabelWithinTheLimits)
{
    PaintedPiece piece;
    // The 1 is the index of the role's word, so the leading 7 is left to the caller. The label
    // goes to Label and not among the options.
    ASSERT_TRUE(piece.read(words("7 button -10 20 30 40 fill=FF0000 label=Go"), 1, kLimits, 9));
    EXPECT_EQ(piece.Role, "button");
    EXPECT_EQ(piece.X, -10);
    EXPECT_EQ(piece.Y, 20);
    EXPECT_EQ(piece.Width, 30);
    EXPECT_EQ(piece.Height, 40);
    EXPECT_EQ(piece.Label, "Go");
    EXPECT_EQ(piece.Options, (tools::online::PicturePainter::Options{{"fill", "FF0000"}}));
    EXPECT_EQ(piece.Line, 9u);

    // Zero is refused as a width although the limits name just the greatest one, and an option
    // needs both a name and an equals sign.
    for (const char* line :
         {"button 0 0 30", "blob 0 0 4 4", "rect 11 0 4 4", "rect 0 -21 4 4", "rect 0 0 0 4",
          "rect 0 0 4 41", "rect 0 0 4 4 fill", "rect 0 0 4 4 =FF0000"}) {
        EXPECT_FALSE(piece.read(words(line), 0, kLimits, 1)) << line;
    }
}
