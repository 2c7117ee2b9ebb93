/*
 * Reads the packaged sample content with the promotion's own readers and checks that its parts
 * agree with each other. The characters collected from the strings are looked up in the fonts, and
 * the games read from the configuration are looked up in the pack index. The string table, the
 * pack index and the KIV texts are static, so loading and freeing them has to stay paired and in
 * order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "promo/KIV.h"
#include "promo/KivConfigFile.h"
#include "promo/KivFiles.h"
#include "promo/KivFont.h"
#include "promo/KivGame.h"
#include "promo/KivcStr.h"

namespace
{

//! The sample content written by the content builder, read by the
//! promotion's own readers.
class PromoContent : public ::testing::Test
{
protected:
    void SetUp() override { setKivBundleDir(PROMO_CONTENT_DIR); }
    void TearDown() override { setKivBundleDir(nullptr); }
};

TEST_F(PromoContent, EveryPackagedFileReads)
{
    // Every size of the pages' font holds every character of the strings,
    // Japanese included.
    std::set<uint32_t> characters;
    for (int language = 0; language < 6; ++language) {
        ASSERT_TRUE(KivcStr::LoadTexts(language)) << language;
        for (int id = 0; id <= 50; ++id) {
            const std::string text = KivcStr::GetNSString(id);
            for (size_t at = 0; at < text.size();) {
                // Decodes UTF-8 by hand; the lead byte tells how many bytes follow.
                const uint8_t lead = uint8_t(text[at]);
                const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
                // Takes the length bits off the lead byte. For E3 83 99, extra is 2 and the mask
                // 0x1F, leaving 3; the two following bytes add six bits each and give 0xC3, then
                // 0x30D9.
                uint32_t code = lead & (0xFFu >> (extra + (extra > 0)));
                // The second condition keeps a sequence cut off at the end of the text from
                // reading past it.
                for (int k = 1; k <= extra && at + k < text.size(); ++k)
                    code = (code << 6) | (uint8_t(text[at + k]) & 0x3Fu);
                characters.insert(code);
                at += size_t(extra) + 1;
            }
        }
    }
    KivcStr::Free();
    EXPECT_TRUE(characters.count(0x30D9)) << "the Japanese strings are in Japanese";
    for (int points : kKivFontSizes) {
        std::vector<uint8_t> font;
        std::vector<SKivGlyph> glyphs;
        int line = 0;
        SKivPicture atlas;
        ASSERT_TRUE(readKivFile(("font" + std::to_string(points)).c_str(), font, kKivBufferSize));
        ASSERT_TRUE(KivFont::parse(font.data(), font.size(), glyphs, line, atlas)) << points;
        EXPECT_GE(line, points);
        // Starts as a copy of all characters needed; what the font's glyphs do not strike out is
        // missing.
        std::set<uint32_t> missing = characters;
        for (const SKivGlyph& g : glyphs)
            missing.erase(g.code);
        // The message is put together just when the check fails, so begin() is not read from an
        // empty set.
        EXPECT_TRUE(missing.empty()) << points << " points lack U+" << std::hex << *missing.begin();
    }
    std::vector<uint8_t> bytes;
    SKivData data;
    ASSERT_TRUE(readKivFile("kivdata", bytes, kKivBufferSize));
    ASSERT_TRUE(parseKivData(bytes.data(), bytes.size(), data));
    EXPECT_STREQ(data.game, "COOK");
    ASSERT_EQ(data.languages.size(), 6u);

    std::vector<SKivConfigGame> games;
    ASSERT_TRUE(readKivFile("KivConfig", bytes, kKivBufferSize));
    ASSERT_TRUE(parseKivConfig(bytes.data(), bytes.size(), games));
    EXPECT_EQ(games.size(), 5u);

    int entries = 0;
    ASSERT_TRUE(readKivFile("demodata", bytes, 64 * kKivBufferSize));
    // The callback counts the entries and hands back whether the name is a safe one.
    EXPECT_TRUE(parseKivDemoData(bytes.data(), bytes.size(), 6,
                                 [&](const std::string& name, const uint8_t*, size_t) {
                                     ++entries;
                                     return isSafeKivFileName(name.c_str());
                                 }));
    EXPECT_EQ(entries, 13);

    for (int language = 0; language < 6; ++language) {
        ASSERT_TRUE(KivcStr::LoadTexts(language)) << language;
        EXPECT_FALSE(KivcStr::GetNSString(19).empty());
        EXPECT_FALSE(KivcStr::GetNSString(50).empty());
    }
    // The loop above ended with language 5, so the strings still loaded are the Spanish ones; the
    // two escaped bytes are an accented a in UTF-8.
    EXPECT_EQ(KivcStr::GetNSString(0), "M\xc3\xa1s vendidos");
    KivcStr::Free();

    // Set before the index is read and the main title asked for, as both belong to the running
    // game and its language.
    std::strcpy(KIV::s_kivDataGame, "COOK");
    std::strcpy(KIV::s_kivDataLang, "de");
    std::strcpy(KIV::s_kivDataLocale, "XX");
    ASSERT_TRUE(KivGame::ReadPackIndex());
    EXPECT_EQ(KivGame::getMainShortTitle(), "Cookgame");
    // Ties the two files together: a game listed in the configuration must have its pack in the
    // index, and an up-to-date one.
    for (const SKivConfigGame& record : games) {
        KivGame game;
        game.SetCode(record.code);
        game.CheckForStatus();
        EXPECT_TRUE(game.m_available && game.m_upToDate) << record.code;
    }
    KivGame::FreePackIndex();
}

} // namespace
