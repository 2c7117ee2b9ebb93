// The HUD as a player reads it over the kitchens: the countdown's words in
// every language and the feedback badges, drawn by the menu layer with the
// game's glyph cache over grounds of the kitchens' own colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gl/GLDispatch.h"
#include "swf/menufx/DavevuVA.h"
#include "swf/script/as_value.h"
#include "tests/game/content/SampleMovieTest.h"
#include "tests/support/Contrast.h"

namespace
{

namespace fs = std::filesystem;

std::vector<std::string> lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

//! The six languages' texts of a key of content/strings/game.txt.
std::vector<std::string> gameTexts(const std::string& key)
{
    for (const std::string& line : lines(VIZ_SOURCE_DIR "/content/strings/game.txt")) {
        if (line.compare(0, key.size() + 1, key + "\t") != 0)
            continue;
        std::vector<std::string> columns;
        std::stringstream in(line.substr(key.size() + 1));
        for (std::string text; std::getline(in, text, '\t');)
            columns.push_back(text);
        return columns;
    }
    return {};
}

//! Every colour the kitchens are painted with: the colour lines of their
//! scene sources and parts, and their plain textures.
std::vector<test::SRgb8> kitchenColours()
{
    std::vector<test::SRgb8> out;
    const auto add = [&out](int r, int g, int b) {
        const auto same = [&](const test::SRgb8& c) { return c.R == r && c.G == g && c.B == b; };
        if (std::none_of(out.begin(), out.end(), same))
            out.push_back({uint8_t(r), uint8_t(g), uint8_t(b)});
    };
    const std::string scenes = VIZ_SOURCE_DIR "/content/scenes/";
    std::vector<std::string> sources;
    for (const char* folder : {"Kitchen", "Parts"}) {
        for (const auto& entry : fs::recursive_directory_iterator(scenes + folder))
            if (entry.is_regular_file())
                sources.push_back(entry.path().string());
    }
    for (const std::string& source : sources) {
        for (const std::string& line : lines(source)) {
            std::stringstream in(line);
            std::string word, name;
            int r, g, b;
            if (in >> word >> name >> r >> g >> b && word == "colour")
                add(r, g, b);
        }
    }
    for (const std::string& line : lines(VIZ_SOURCE_DIR "/content/textures.txt")) {
        std::stringstream in(line);
        std::string archive, path;
        int w, h, r, g, b;
        if (in >> archive >> path >> w >> h >> r >> g >> b &&
            path.rfind("data/gfx/3d/Kitchen/", 0) == 0)
            add(r, g, b);
    }
    return out;
}

class HudOverKitchens : public test::SampleMovieTest
{
protected:
    HudOverKitchens() { GlyphCacheSize = 512; }
};

} // namespace

TEST_F(HudOverKitchens, EveryCountdownWordIsOutlinedInEveryLanguage)
{
    const char* const languages[] = {"English", "Japanese", "German",
                                     "French",  "Italian",  "Spanish"};
    const struct
    {
        const char *Word, *Key;
    } words[] = {
        {"Three", "COUNT_THREE"}, {"Two", "COUNT_TWO"}, {"One", "COUNT_ONE"}, {"Go", "COUNT_GO"}};
    for (int language = 0; language < 6; ++language) {
        // Japanese has a font of its own, laid out at 0.8 of the size.
        const char* font = language == 1 ? "fonts/test_jap.ttf" : "fonts/DejaVuSans.ttf";
        Files->useFont(font, test::readContent(font));
        DavevuVA::ClearFonts(nullptr);
        DavevuVA& movie = load("Countdown.S", "InGameMenu");
        movie.SetTextHeightFactor(language == 1 ? 0.8f : 1.f);
        for (const auto& w : words) {
            const std::vector<std::string> texts = gameTexts(w.Key);
            ASSERT_EQ(texts.size(), 6u) << w.Key;
            const std::string text = texts[size_t(language)];
            SCOPED_TRACE(std::string(languages[language]) + " " + text);
            const std::string path = std::string("Word") + w.Word + ".LC_GAME_" + w.Key;
            swfplayer::character* field = movie.Find(path.c_str());
            ASSERT_NE(field, nullptr) << path;
            movie.SetText(field, text.c_str(), false);
            const swfplayer::as_value which(w.Word);
            ASSERT_TRUE(movie.InvokeASCallback("count", "playCountDown", &which, 1));
            movie.Update(0, false);
            // The white word over the dark floor, its dark outline over the
            // white worktop: each as much as the word's own strokes.
            const std::vector<test::SPixel> overDark = drawnOver(0, 0, 0);
            const std::vector<test::SPixel> overWhite = drawnOver(255, 255, 255);
            int light = 0, dark = 0, left = 480, right = -1;
            for (int y = 110; y < 200; ++y) {
                for (int x = 60; x < 420; ++x) {
                    const test::SPixel& d = overDark[size_t(y) * 480 + size_t(x)];
                    const test::SPixel& l = overWhite[size_t(y) * 480 + size_t(x)];
                    const bool white = d.R > 200 && d.G > 200 && d.B > 200;
                    light += white;
                    dark += l.R < 80 && l.G < 80 && l.B < 80;
                    if (white) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
                }
            }
            EXPECT_GT(light, 100);
            EXPECT_GE(dark, light) << "white on white";
            // In the middle of the picture, whatever the word's width.
            EXPECT_NEAR((left + right) / 2.0, 240.0, 2.0) << left << " to " << right;
        }
    }
}

TEST_F(HudOverKitchens, EveryBadgeStandsOutOfEveryKitchensColours)
{
    DavevuVA& movie = load("GameScore2.S", "InGameMenu");
    const std::vector<test::SRgb8> grounds = kitchenColours();
    ASSERT_GT(grounds.size(), 20u);
    for (const char* kind : {"GREAT", "GOOD", "BAD", "OTHER"}) {
        SCOPED_TRACE(kind);
        const swfplayer::as_value args[4] = {swfplayer::as_value(kind),
                                             swfplayer::as_value("Missed"),
                                             swfplayer::as_value(240), swfplayer::as_value(160)};
        ASSERT_TRUE(movie.InvokeASCallback("GameScore", "setPrompt", args, 4));
        movie.Update(0, false);
        // The badge: what stays the same over black and over white.
        const std::vector<test::SPixel> overBlack = drawnOver(0, 0, 0);
        const std::vector<test::SPixel> overWhite = drawnOver(255, 255, 255);
        int left = 480, right = -1, top = 320, bottom = -1;
        for (int y = 0; y < 320; ++y) {
            for (int x = 0; x < 480; ++x) {
                if (overBlack[size_t(y) * 480 + size_t(x)] !=
                    overWhite[size_t(y) * 480 + size_t(x)])
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        ASSERT_GT(right - left, 100);
        ASSERT_GT(bottom - top, 20);
        // Going in from each side's middle, the badge's first opaque pixels
        // (the same over any ground) hold one that stands out of each
        // kitchen colour by a contrast ratio of 3.
        const int midX = (left + right) / 2, midY = (top + bottom) / 2;
        const struct
        {
            int X, Y, Dx, Dy;
        } sides[] = {
            {left, midY, 1, 0}, {right, midY, -1, 0}, {midX, top, 0, 1}, {midX, bottom, 0, -1}};
        std::string lost;
        for (const auto& side : sides) {
            std::vector<test::SPixel> edge;
            for (int i = 0; i < 6; ++i) {
                const size_t at = size_t(side.Y + side.Dy * i) * 480 + size_t(side.X + side.Dx * i);
                if (overBlack[at] == overWhite[at])
                    edge.push_back(overBlack[at]);
            }
            for (const test::SRgb8& ground : grounds) {
                double best = 1;
                for (const test::SPixel& p : edge)
                    best = std::max(best, test::contrastRatio({p.R, p.G, p.B}, ground));
                if (best < 3.0)
                    lost += " (" + std::to_string(ground.R) + ", " + std::to_string(ground.G) +
                            ", " + std::to_string(ground.B) + ") at " + std::to_string(side.X) +
                            ", " + std::to_string(side.Y) + ";";
            }
        }
        EXPECT_TRUE(lost.empty()) << "lost over" << lost;
    }
}
