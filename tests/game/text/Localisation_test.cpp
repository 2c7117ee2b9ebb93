#include "game/text/Localisation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/core/Application.h"
#include "tests/support/GameTest.h"

namespace
{

class LocalisationTest : public test::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        Strings = new StringManager();
        Application::GetInstance()->m_Strings = Strings;
    }

    std::string number(int pack, int value, int kind)
    {
        Strings->currentPack = pack;
        return utils::formatNumber(value, kind);
    }

    StringManager* Strings = nullptr;
};

} // namespace

TEST_F(LocalisationTest, NumbersTakeEachLanguagesSeparators)
{
    struct Case
    {
        int Value;
        const char* Expected[6]; // EN JP DE FR IT SP
    } cases[] = {
        {1234567, {"1,234,567", "1,234,567", "1.234.567", "1 234 567", "1 234 567", "1 234 567"}},
        {1234, {"1,234", "1,234", "1.234", "1234", "1 234", "1234"}},
        {12345, {"12,345", "12,345", "12.345", "12 345", "12 345", "12 345"}},
        {999, {"999", "999", "999", "999", "999", "999"}},
        {0, {"0", "0", "0", "0", "0", "0"}},
        {-250, {"0", "0", "0", "0", "0", "0"}},
    };
    for (const Case& c : cases) {
        for (int pack = 0; pack < 6; ++pack)
            EXPECT_EQ(number(pack, c.Value, 0), c.Expected[pack]) << c.Value << " pack " << pack;
    }
}

TEST_F(LocalisationTest, SuffixesTakeASpaceInFrench)
{
    EXPECT_EQ(number(StringManager::EN, 500, 1), "500$");
    EXPECT_EQ(number(StringManager::FR, 500, 1), "500 $");
    EXPECT_EQ(number(StringManager::DE, 75, 2), "75%");
    EXPECT_EQ(number(StringManager::FR, 75, 2), "75 %");
    EXPECT_EQ(number(StringManager::EN, 75, 7), "75");
}

TEST_F(LocalisationTest, IntegersPassThroughASinglePrecisionFloat)
{
    EXPECT_EQ(number(StringManager::EN, 16777217, 0), "16,777,216");
    EXPECT_EQ(number(StringManager::EN, 2147483647, 0), "2,147,483,648");
}

TEST_F(LocalisationTest, DecimalsAreTruncatedAndTakeThePacksMark)
{
    char out[64];
    utils::_formatNumber(3.75f, out, StringManager::EN, 2);
    EXPECT_STREQ(out, "3.75");
    utils::_formatNumber(0.5f, out, StringManager::DE, 1);
    EXPECT_STREQ(out, "0,5");
    utils::_formatNumber(2.999f, out, StringManager::EN, 2);
    EXPECT_STREQ(out, "2.99");
    utils::_formatNumber(1234.5f, out, StringManager::FR, 1);
    EXPECT_STREQ(out, "1234,5");
}

TEST_F(LocalisationTest, APackOutsideTheTableStillEndsItsText)
{
    char out[64];
    std::memset(out, 'x', sizeof(out));
    utils::_formatNumber(42.0f, out, static_cast<StringManager::LanguagePack>(7), 0);
    EXPECT_STREQ(out, "");
    Strings->currentPack = -1;
    EXPECT_STREQ(utils::formatNumber(42, 1), "$");
}

TEST(Localisation, TimesAreMinutesAndSeconds)
{
    EXPECT_STREQ(utils::formatTime(0), "00:00");
    EXPECT_STREQ(utils::formatTime(65000), "01:05");
    EXPECT_STREQ(utils::formatTime(59999), "00:59");
    EXPECT_STREQ(utils::formatTime(6000000), "100:00");
}

TEST(Localisation, TheEleventhTimeOverwritesTheFirst)
{
    const char* first = utils::formatTime(1000);
    for (int i = 2; i <= 10; ++i)
        utils::formatTime(i * 1000);
    EXPECT_STREQ(first, "00:01");
    utils::formatTime(11000);
    EXPECT_STREQ(first, "00:11");
}
