#include <gtest/gtest.h>

#include <cstring>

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
    {
        // The pages' font holds the strings' characters.
        std::vector<uint8_t> font;
        std::vector<SKivGlyph> glyphs;
        int line = 0;
        SKivPicture atlas;
        ASSERT_TRUE(readKivFile("font", font, kKivBufferSize));
        ASSERT_TRUE(KivFont::parse(font.data(), font.size(), glyphs, line, atlas));
        EXPECT_GT(glyphs.size(), 95u);
        EXPECT_GT(line, 10);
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
    EXPECT_EQ(KivcStr::GetNSString(0), "M\xc3\xa1s vendidos");
    KivcStr::Free();

    std::strcpy(KIV::s_kivDataGame, "COOK");
    std::strcpy(KIV::s_kivDataLang, "de");
    std::strcpy(KIV::s_kivDataLocale, "XX");
    ASSERT_TRUE(KivGame::ReadPackIndex());
    EXPECT_EQ(KivGame::getMainShortTitle(), "Cookgame");
    for (const SKivConfigGame& record : games) {
        KivGame game;
        game.SetCode(record.code);
        game.CheckForStatus();
        EXPECT_TRUE(game.m_available && game.m_upToDate) << record.code;
    }
    KivGame::FreePackIndex();
}

} // namespace
