/*
 * Paints single pictures and checks their pixels, then checks that the labels of the sample menu
 * can be read against what lies behind them. The fixture opens the bold and the regular face that
 * each painter is built from. For the sample menu, menuPieces reads the pieces and puts English
 * words in for string numbers, and the last test composes each labelled frame twice, with and
 * without the label, to measure its contrast. The content files are found through VIZ_SOURCE_DIR.
 */
#include "tools/online/PicturePainter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/OnlineContrast.h"
#include "tools/content/ManifestReader.h"
#include "tools/online/PaintedPiece.h"

using tools::online::GlyphFace;
using tools::online::PicturePainter;
using tools::online::SPicture;

namespace
{

class PicturePainting : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test's body from running, so no painter is built on a face
    // that did not open.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(Bold.open("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", error));
        ASSERT_TRUE(Sans.open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", error));
    }

    // Points at the four bytes of a pixel, red, green, blue and alpha. The caller keeps x and y
    // inside the picture, as nothing is checked here.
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
    // Row 36 of 40 lies below the label, so the pixel read belongs to the box.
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
    // Each message has to name the cause, and for several bad values the option as it was written.
    // The long word has no space to break at, so a second line cannot save it.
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

// Compares the same pixel in two pictures, so the test does not depend on how bright a lit dot is.
// The dots lie 20 pixels from the centre at 32, 32, and two steps make a quarter turn clockwise.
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

namespace
{

//! A piece of a frame of content/online/menu.txt.
struct SPiece : tools::online::PaintedPiece
{
    int Frame = 0;
};

// A file that cannot be opened gives an empty text rather than an error; for the menu, the count
// of labels at the end of the last test then fails.
std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

//! The pieces of single frames (not runs of frames), labels "@<id>" in
//! English, read as the content builder reads them.
std::vector<SPiece> menuPieces()
{
    // Maps a string's number to its English text, which stands between the first and second tab.
    // In "0<tab>Yes<tab>-" the tabs are at 1 and 5, so three characters from position 2 are taken.
    // Without a second tab, substr stops at the end of the line.
    std::map<int, std::string> english;
    std::istringstream strings(readText(VIZ_SOURCE_DIR "/content/online/strings.txt"));
    for (std::string line; std::getline(strings, line);) {
        const size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos)
            continue;
        const size_t next = line.find('\t', tab + 1);
        english[std::atoi(line.c_str())] = line.substr(tab + 1, next - tab - 1);
    }
    std::vector<SPiece> pieces;
    std::string error;
    const bool read = tools::content::ManifestReader::read(
        readText(VIZ_SOURCE_DIR "/content/online/menu.txt"), "menu.txt",
        [&](size_t line, const std::vector<std::string>& w, std::string&) {
            // A line that does not start with a number, or is not a piece within these limits, is
            // passed over by returning true, so it does not count as an error.
            long frame = 0;
            SPiece piece;
            if (w.empty() || !tools::content::ManifestReader::number(w[0], 0, 1000, frame) ||
                !piece.read(w, 1, {-480, 480, -320, 480, 480, 320}, line))
                return true; // fonts, backgrounds and runs of frames
            piece.Frame = int(frame);
            // This option spreads a piece over the frames of the languages and says nothing of its
            // look, so it is taken out before the painter sees the options.
            piece.Options.erase("sets");
            // "@12" looks up string 12, with the + 1 stepping over the sign. A number without a
            // string gives an empty label, which the contrast test passes over.
            if (!piece.Label.empty() && piece.Label[0] == '@')
                piece.Label = english[std::atoi(piece.Label.c_str() + 1)];
            pieces.push_back(piece);
            return true;
        },
        error);
    EXPECT_TRUE(read) << error;
    return pieces;
}

} // namespace

TEST_F(PicturePainting, TheSampleLabelsReadOnWhatTheyStandOn)
{
    PicturePainter painter(Bold, Sans);
    // Must stay in place while compose runs, because the unlabelled piece is recognised by its
    // address and not by its contents.
    const std::vector<SPiece> pieces = menuPieces();
    // A frame's pieces painted in order over the page, with its labels or
    // without the one looked at.
    const auto compose = [&](int frame, const SPiece* unlabelled) {
        // The page goes down first, so that a label with no piece behind it is still measured
        // against a background.
        SPicture canvas(480, 320);
        std::string error;
        EXPECT_TRUE(painter.paint("page", {}, "", 0, canvas, error)) << error;
        for (const SPiece& piece : pieces) {
            if (piece.Frame != frame)
                continue;
            SPicture picture(piece.Width, piece.Height);
            EXPECT_TRUE(painter.paint(piece.Role, piece.Options,
                                      &piece == unlabelled ? "" : piece.Label, 0, picture, error))
                << error;
            for (int y = 0; y < piece.Height; ++y)
                for (int x = 0; x < piece.Width; ++x) {
                    const uint8_t* p = &picture.Pixels[(size_t(y) * piece.Width + x) * 4];
                    const int cx = piece.X + x, cy = piece.Y + y;
                    // A piece may start left of or above the canvas, or reach past its far edges.
                    // The parts outside are dropped, and the rest is blended by its own alpha.
                    if (cx >= 0 && cy >= 0 && cx < 480 && cy < 320)
                        canvas.blend(cx, cy, p, p[3] / 255.0f);
                }
        }
        std::vector<test::SRgb8> rgb(480 * 320);
        for (size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = {canvas.Pixels[i * 4], canvas.Pixels[i * 4 + 1], canvas.Pixels[i * 4 + 2]};
        return rgb;
    };
    int labels = 0;
    for (const SPiece& piece : pieces) {
        // A disabled button's label is not read.
        if (piece.Label.empty() || piece.Role == "disabled")
            continue;
        ++labels;
        test::SDrawnText text;
        text.X = piece.X;
        text.Y = piece.Y;
        text.W = piece.Width;
        text.H = piece.Height;
        const std::string ink = piece.Options.count("ink") ? piece.Options.at("ink") : "FFFFFF";
        // Puts full alpha above the six colour digits, so FF0000 becomes 0xFFFF0000. Without an
        // ink option the label counts as white.
        text.Color = 0xFF000000 | uint32_t(std::stoul(ink, nullptr, 16));
        // The two pictures differ just by this label, so any pixel that changes between them
        // belongs to its ink.
        EXPECT_TRUE(test::measureText(compose(piece.Frame, nullptr), compose(piece.Frame, &piece),
                                      480, text))
            << piece.Label;
        EXPECT_GE(text.Ratio, 4.5)
            << "frame " << piece.Frame << " \"" << piece.Label << "\": (" << int(text.Ink.R) << ","
            << int(text.Ink.G) << "," << int(text.Ink.B) << ") on (" << int(text.Ground.R) << ","
            << int(text.Ground.G) << "," << int(text.Ground.B) << ")";
    }
    // Keeps the test from passing with nothing measured, as it would if the menu or its strings
    // were not read.
    EXPECT_GE(labels, 10);
}
