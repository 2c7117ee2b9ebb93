/*
 * Builds the promotion's files from short lists and from the sample content, then reads them back
 * with the promotion's own parsers and checks. The window tests cover packs of pictures and the
 * messages for malformed lines. The host tests write a tree into a temporary folder, parse its
 * configuration, compare digests and byte totals, and remove the folder at the end. The totals tie
 * the free edition's files together: icon, title and description are summed for each language and
 * held against one check text.
 */
#include "platform/Md5.h"
#include "tests/support/ReadFile.h"
#include "tools/promo/PromoContent.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "promo/KivConfigFile.h"
#include "promo/KivFiles.h"
#include "promo/KivFont.h"
#include "promo/KivGame.h"
#include "promo/KivUpdater.h"
#include "tests/support/PngImage.h"
#include "tests/support/ServiceDouble.h"
#include "tools/promo/PromoFont.h"

using tools::promo::PromoContent;

namespace
{

// Takes up the first line of a list it is put before, so the lines after it are counted from 2.
const std::string kFonts = "font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf "
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\n";

//! The pictures of a written "window" pack, decoded.
std::vector<test::PngImage> picturesOf(const std::vector<uint8_t>& pack)
{
    std::vector<test::PngImage> pictures;
    const std::string path = ::testing::TempDir() + "promo-window-picture.png";
    for (size_t at = 0; at + 4 <= pack.size();) {
        // Each byte is widened before its shift, so that a high fourth byte does not run into the
        // sign of an int.
        const size_t size = size_t(pack[at]) | size_t(pack[at + 1]) << 8 |
                            size_t(pack[at + 2]) << 16 | size_t(pack[at + 3]) << 24;
        // PngImage reads from a path, so every picture passes through the same file. The unnamed
        // stream closes at the end of this statement, before the read below, and opening it again
        // cuts off what a longer picture left.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(pack.data() + at + 4), std::streamsize(size));
        pictures.emplace_back();
        EXPECT_TRUE(pictures.back().read(path));
        at += 4 + size;
    }
    std::remove(path.c_str());
    return pictures;
}

} // namespace

TEST(PromoWindow, PaintedPicturesLayTheirPiecesOverAClearPicture)
{
    std::vector<uint8_t> pack;
    size_t count = 0;
    std::string error;
    ASSERT_TRUE(PromoContent::window(kFonts + "picture 4 3 10 20 30\n"
                                              "painted 40 20\n"
                                              "piece rect 0 0 20 20 fill=FF0000\n"
                                              "piece text 20 0 20 20 glyph=25B6 glyphsize=16\n",
                                     "window.txt", pack, count, error))
        << error;
    ASSERT_EQ(count, 2u);
    const std::vector<test::PngImage> pictures = picturesOf(pack);
    ASSERT_EQ(pictures.size(), 2u);
    // The last column and row of the 4 by 3 picture, and the third of the colours 10, 20 and 30.
    EXPECT_EQ(pictures[0].at(3, 2, 2), 30);
    const test::PngImage& painted = pictures[1];
    ASSERT_EQ(painted.Width, 40u);
    ASSERT_EQ(painted.Height, 20u);
    // Inside the red square on the left half: full red, and opaque although the picture starts out
    // clear.
    EXPECT_EQ(painted.at(5, 5, 0), 255);
    EXPECT_EQ(painted.at(5, 5, 3), 255);
    // The pictogram is white on a clear ground.
    EXPECT_EQ(painted.at(21, 1, 3), 0);
    int ink = 0;
    // Counting starts at x = 20 because the red square would pass the same test, its first channel
    // being 255 as well.
    for (unsigned y = 0; y < 20; ++y)
        for (unsigned x = 20; x < 40; ++x)
            ink += painted.at(x, y, 3) == 255 && painted.at(x, y, 0) == 255;
    EXPECT_GT(ink, 40);
}

TEST(PromoWindow, MalformedLinesAreRefusedWithTheirPlace)
{
    // Three of the "piece" cases have no font line and still get the usage message, so a piece's
    // form is judged before the lack of a font. A piece belongs to the painted picture it follows,
    // which is why one after a plain picture is refused.
    const struct
    {
        const char* Text;
        const char* Says;
    } cases[] = {
        {"piece rect 0 0 4 4\n", "after a painted picture"},
        {"picture 4 4 1 2 3\npiece rect 0 0 4 4\n", "after a painted picture"},
        {"painted 4 4\npiece rect 0 0 4 4\n", "need a font"},
        {"painted 4\n", "painted <width> <height>"},
        {"painted 4 4\npiece blob 0 0 4 4\n", "piece <role>"},
        {"painted 4 4\npiece rect 0 0 0 4\n", "piece <role>"},
        {"painted 4 4\npiece rect 0 0 4 4 fill\n", "piece <role>"},
        {"picture 4 4 1 2 300\n", "picture <width>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        std::vector<uint8_t> pack;
        size_t count = 0;
        std::string error;
        EXPECT_FALSE(PromoContent::window(c.Text, "window.txt", pack, count, error));
        // Every refusal must name the list as well as the reason.
        EXPECT_NE(error.find("window.txt"), std::string::npos) << error;
        EXPECT_NE(error.find(c.Says), std::string::npos) << error;
    }
    std::vector<uint8_t> pack;
    size_t count = 0;
    std::string error;
    // A piece the painter refuses names its list, line and role.
    EXPECT_FALSE(PromoContent::window(kFonts + "painted 4 4\n\npiece rect 0 0 4 4 fill=XYZ\n",
                                      "window.txt", pack, count, error));
    // The font line is 1, the painted picture 2 and the piece 4, so the blank line between them is
    // counted too.
    EXPECT_NE(error.find("window.txt:4: rect: colours are"), std::string::npos) << error;
}

namespace
{

std::vector<uint8_t> fileBytes(const std::string& path)
{
    return test::readBytes(path);
}

} // namespace

// A host's tree is what the promotion takes: a configuration that reads,
// naming a new game's pack by its path with the pack's digest and a packaged
// game by nothing, a pack that reads whole, and free-edition files that
// their check text vouches for.
TEST(PromoHostTree, ThePromotionTakesWhatTheTreeHolds)
{
    const std::string folder = test::makeFolder("promo-tree");
    ASSERT_FALSE(folder.empty());
    std::string error;
    ASSERT_TRUE(
        PromoContent::host("game COOK XXXX 0 0 0 0 1 2 3 \"Cookgame\" \"c\" \"d\"\n"
                           "game NEWG NWFR 1 2 3 4 10 200 30 \"New Game\" \"Fresh\" \"About it.\"\n"
                           "block 5 \"US:$1;\"\n"
                           "free NWFR 1 2 3 \"New Free\" \"Try it.\"\n"
                           "freetext ja \"新作 無料版\" \"お試しください。\"\n"
                           "game BAKE XXXX 1 1 1 1 5 5 5 \"Bake\" \"c\" \"d\"\n",
                           "host.txt", "COOK", {"en", "ja"}, {"BAKE"}, folder, error))
        << error;
    const std::vector<uint8_t> config = fileBytes(folder + "/getAdvertisedGames140.php");
    std::vector<SKivConfigGame> games;
    ASSERT_TRUE(parseKivConfig(config.data(), config.size(), games));
    // COOK is in the list but is also the code handed to host, and it does not appear in the
    // configuration. The other two keep the order of the list. An ASSERT is needed, as the lines
    // below index both games.
    ASSERT_EQ(games.size(), 2u);
    EXPECT_STREQ(games[0].code, "NEWG");
    // The four numbers after NWFR are the priorities, so the last of them, 4, is at index 3.
    EXPECT_EQ(games[0].priorities[3], 4);
    EXPECT_EQ(games[0].blocks[5], "US:$1;");
    EXPECT_STREQ(games[0].url, "/KivPackages/NEWG.KIV");
    EXPECT_STREQ(games[0].fileName, "NEWG.KIV");
    const std::vector<uint8_t> pack = fileBytes(folder + "/KivPackages/NEWG.KIV");
    // The digest is worked out again from the pack on disk, so the configuration and the file
    // cannot drift apart unnoticed.
    EXPECT_EQ(platform::md5Hex(pack.data(), pack.size()), games[0].md5);
    EXPECT_TRUE(KivGame::packReadsWhole(pack.data(), pack.size()));
    EXPECT_STREQ(games[1].code, "BAKE");
    // BAKE was passed as a packaged game, so there is no file to name for it.
    EXPECT_STREQ(games[1].fileName, "");

    // The check text vouches for a sum of bytes, so the sizes of the three English files are added
    // up just as expectEveryLanguageAccepted does for each language.
    const size_t icon = fileBytes(folder + "/KivPackages/NWFR_icon.png").size();
    const size_t total = icon + fileBytes(folder + "/KivPackages/NWFR_gametitle_en.txt").size() +
                         fileBytes(folder + "/KivPackages/NWFR_gamedescription_en.txt").size();
    // "New Free" is 8 bytes and "Try it." is 7, so the files hold the bare texts with no line end
    // or mark added.
    EXPECT_EQ(total, icon + 8 + 7);
    const std::vector<uint8_t> check = fileBytes(folder + "/KivPackages/NWFR.fsz");
    EXPECT_TRUE(KivUpdater::demoCheckAccepts(std::string(check.begin(), check.end()), "en", total));
    EXPECT_EQ(test::readFile(folder + "/KivPackages/NWFR_gametitle_ja.txt"), "新作 無料版");
    EXPECT_EQ(test::readFile(folder + "/KivPackages/NWFR_gamedescription_ja.txt"),
              "お試しください。");
    EXPECT_TRUE(std::ifstream(folder + "/empty.txt").good());
    // A failed ASSERT leaves the test before this line, and the folder then stays on disk.
    test::stopAndRemove(-1, folder);
}

namespace
{

// Whether the promotion takes each language's free-edition files of a
// written tree, as it checks them on download.
void expectEveryLanguageAccepted(const std::string& folder, const std::string& code,
                                 const std::vector<std::string>& languages)
{
    const std::string at = folder + "/KivPackages/" + code;
    // One check text and one icon serve all the languages; the title and the description alone
    // change the total.
    const std::string check = test::readFile(at + ".fsz");
    const size_t icon = fileBytes(at + "_icon.png").size();
    // An icon without bytes ends this helper, but the test that called it goes on.
    ASSERT_GT(icon, 0u);
    for (const std::string& language : languages) {
        SCOPED_TRACE(language);
        const size_t total = icon + fileBytes(at + "_gametitle_" + language + ".txt").size() +
                             fileBytes(at + "_gamedescription_" + language + ".txt").size();
        EXPECT_TRUE(KivUpdater::demoCheckAccepts(check, language, total)) << check;
    }
}

} // namespace

// The sample content's host has its free edition's title and description
// in each of the promotion's languages: the promotion takes them in every
// one, and the pages' font draws them.
TEST(PromoHostTree, TheSampleHostsFreeEditionIsTakenAndDrawnInEveryLanguage)
{
    const std::string folder = test::makeFolder("promo-sample-content");
    ASSERT_FALSE(folder.empty());
    std::string error;
    // Writes the whole content, the promotion's data and fonts as well as the host's tree, so the
    // parts checked below come from a single build.
    ASSERT_TRUE(PromoContent::build(std::string(VIZ_SOURCE_DIR) + "/content", folder, error))
        << error;
    const std::vector<uint8_t> kivdata = fileBytes(folder + "/promo/kivdata");
    SKivData data;
    ASSERT_TRUE(parseKivData(kivdata.data(), kivdata.size(), data));
    // The languages come from the written data and not from a list in the test. The count makes
    // sure that the loops below run over all six.
    ASSERT_EQ(data.languages.size(), 6u);
    const std::string host = folder + "/promo-host";
    expectEveryLanguageAccepted(host, "FSFR", data.languages);

    // Holds the glyphs of one font for each size, in the order of kKivFontSizes.
    std::vector<std::vector<SKivGlyph>> fonts;
    for (int points : kKivFontSizes) {
        const std::vector<uint8_t> font =
            fileBytes(folder + "/promo/font" + std::to_string(points));
        fonts.emplace_back();
        int line = 0;
        SKivPicture atlas;
        ASSERT_TRUE(KivFont::parse(font.data(), font.size(), fonts.back(), line, atlas)) << points;
    }
    const std::string english = test::readFile(host + "/KivPackages/FSFR_gametitle_en.txt");
    EXPECT_EQ(english, "Fish Market Free");
    for (const std::string& language : data.languages) {
        SCOPED_TRACE(language);
        const std::string title =
            test::readFile(host + "/KivPackages/FSFR_gametitle_" + language + ".txt");
        // Must be equal for English and different for every other language, so a title that fell
        // back to the English one fails here.
        EXPECT_EQ(title == english, language == "en") << title;
        // Title and description are joined, so that one pass gathers every character the pages
        // draw for this language.
        std::vector<uint32_t> codes;
        tools::promo::PromoFont::codePoints(
            title + test::readFile(host + "/KivPackages/FSFR_gamedescription_" + language + ".txt"),
            codes);
        // A character has to be in the font of every size; being in one of them is not enough.
        for (const std::vector<SKivGlyph>& glyphs : fonts) {
            for (uint32_t code : codes)
                EXPECT_TRUE(std::any_of(glyphs.begin(), glyphs.end(),
                                        [&](const SKivGlyph& g) { return g.code == code; }))
                    << "U+" << std::hex << code;
        }
    }
    test::stopAndRemove(-1, folder);
}

// A language without texts of its own takes the English ones; the tool
// refuses a tree in which a language's check would fail, naming it.
TEST(PromoHostTree, FreeEditionTextsWhoseCheckFailsAreRefused)
{
    const std::string free = "game NEWG NWFR 1 2 3 4 10 200 30 \"New\" \"Fresh\" \"About.\"\n"
                             "free NWFR 1 2 3 \"New Free\" \"Try it.\"\n";
    // A language's total may not equal that of one before it. English has 8 + 7 = 15 bytes. "Neu
    // Frei" and "Probier." make 16 and are taken, while "Neu Free" and "Try it!" make 15 and are
    // refused. In the last case German has 3 + 11 and French 7 + 7, both 14, so French is named.
    // With no Japanese text of its own, "ja" takes the English 15 and clashes; "de" does the same
    // in the second case, but English is not among the languages there.
    const struct
    {
        std::string Texts;
        std::vector<std::string> Languages;
        const char* Refused; // the language named, or null when taken
    } cases[] = {
        {"freetext ja \"Neu Frei\" \"Probier.\"\n", {"en", "ja"}, nullptr},
        {"freetext ja \"Neu\" \"Probier es.\"\n", {"ja", "de"}, nullptr},
        {"", {"en", "ja"}, "ja"},
        {"freetext ja \"Neu Free\" \"Try it!\"\n", {"en", "ja"}, "ja"},
        {"freetext de \"Neu\" \"Probier es.\"\nfreetext fr \"Nouveau\" \"Essaie.\"\n",
         {"en", "de", "fr"},
         "fr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Texts);
        const std::string folder = test::makeFolder("promo-free-check");
        ASSERT_FALSE(folder.empty());
        std::string error;
        const bool written =
            PromoContent::host(free + c.Texts, "host.txt", "COOK", c.Languages, {}, folder, error);
        if (!c.Refused) {
            EXPECT_TRUE(written) << error;
            // It is not enough that host agreed: the written files must also pass the promotion's
            // own check.
            expectEveryLanguageAccepted(folder, "NWFR", c.Languages);
        } else {
            EXPECT_FALSE(written);
            // The message must name the list, the free edition's code and the language, so that
            // the line to change can be found.
            EXPECT_NE(error.find("host.txt"), std::string::npos) << error;
            EXPECT_NE(error.find("NWFR"), std::string::npos) << error;
            EXPECT_NE(error.find(std::string("language ") + c.Refused), std::string::npos) << error;
        }
        test::stopAndRemove(-1, folder);
    }
    // Texts for a language come after their free edition, once.
    for (const std::string& text :
         {std::string("freetext ja \"a\" \"b\"\n") + free,
          free + "freetext ja \"a\" \"b\"\nfreetext ja \"c\" \"d\"\n",
          free + "freetext japan \"a\" \"b\"\n", free + "freetext ja \"a\"\n"}) {
        // The four lists in turn: texts before their free edition, a second set for the same
        // language, a language that is neither en nor ja, and a line without its description.
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(PromoContent::host(text, "host.txt", "COOK", {"en", "ja"}, {},
                                        ::testing::TempDir() + "promo-free-unused", error));
        EXPECT_NE(error.find("freetext <language> <title> <description>"), std::string::npos)
            << error;
    }
}
