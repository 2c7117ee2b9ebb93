/*
 * Checks how names become paths and how the platform's language and version are read. A relative
 * name is first checked for parts that climb out, then joined to a folder; a refusal gives an
 * empty string, not a shortened path. extractPath() hands out pointers into storage it reuses, so
 * a caller has to copy a result it wants to keep.
 */
#include "game/core/ContentPath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/core/Paths.h"
#include "game/core/PlatformServices.h"
#include "tests/support/GameTest.h"

// Only a whole part equal to ".." is refused, so "a..b/c" and "..hidden" pass while "data2/.."
// does not.
TEST(ContentPath, AbsoluteNamesAndDotDotPartsAreRefused)
{
    struct Case
    {
        const char* Name;
        bool Safe;
    } cases[] = {
        {"text/game.idx", true}, {"a..b/c", true},   {"..hidden", true}, {"./x", true},
        {"/etc/passwd", false},  {"..", false},      {"../x", false},    {"data2/../../x", false},
        {"data2/..", false},     {"a//../b", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSafeContentPath(c.Name), c.Safe) << c.Name;
    EXPECT_FALSE(isSafeContentPath(nullptr));
}

TEST(ContentPath, JoinsWithinTheBufferOrLeavesItEmpty)
{
    char out[16];
    EXPECT_TRUE(joinContentPath(out, sizeof(out), "/root/", "a.txt"));
    EXPECT_STREQ(out, "/root/a.txt");
    // 6 + 9 characters fit 16 bytes with the terminator; one more does not.
    EXPECT_TRUE(joinContentPath(out, sizeof(out), "/root/", "123456789"));
    // 6 + 10 characters and the terminator need 17 bytes; the earlier result is cleared, not left
    // standing.
    EXPECT_FALSE(joinContentPath(out, sizeof(out), "/root/", "1234567890"));
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(joinContentPath(out, sizeof(out), "/root/", "../x"));
    EXPECT_STREQ(out, "");
}

using PathsTest = test::GameTest;

TEST_F(PathsTest, ExtractPathPlacesNamesBelowTheApplicationAndUserFolders)
{
    // The application folder gets a slash put in before the name; the user folder already ends in
    // one.
    EXPECT_EQ(std::string(extractPath("data2/config/config.L")), AppDir + "/data2/config/config.L");
    EXPECT_EQ(std::string(extractUsrPath("record.db")), UserDir + "record.db");
    EXPECT_STREQ(extractUsrPath("../elsewhere.db"), "");
    EXPECT_TRUE(logged("refused path ../elsewhere.db"));
    const std::string longName(1100, 'x');
    EXPECT_STREQ(extractPath(longName.c_str()), "");
}

TEST_F(PathsTest, AFifthResultOverwritesTheFirst)
{
    const char* first = extractPath("one");
    // A copy, because the text behind first changes once its storage is used again.
    const std::string kept = first;
    extractPath("two");
    extractPath("three");
    extractPath("four");
    EXPECT_EQ(std::string(first), kept);
    // Four results can be held at once; the fifth is written where the first was.
    extractPath("five");
    EXPECT_EQ(std::string(first), AppDir + "/five");
}

TEST(PlatformServices, DeviceLanguageComesFromTheFirstLocaleVariableSet)
{
    // An empty variable counts as unset, and of a list such as "fr:en" the first entry decides. A
    // language outside the known ones gives -1.
    struct Case
    {
        const char* Language;
        const char* Lang;
        int Expected;
    } cases[] = {
        {"", "de_DE.UTF-8", 2},  {"", "es_ES", 5}, {"fr:en", "en_US", 3}, {"", "ja", 1},
        {"", "pt_BR.UTF-8", -1}, {"", "C", -1},    {"", "", -1},          {"it", "", 4},
    };
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[4];
    bool had[4];
    for (int i = 0; i < 4; ++i) {
        const char* v = getenv(names[i]);
        had[i] = v != nullptr;
        saved[i] = v ? v : "";
        // All four are cleared, so that LC_ALL or LC_MESSAGES of the machine running the test
        // cannot decide a case.
        unsetenv(names[i]);
    }
    for (const Case& c : cases) {
        setenv("LANGUAGE", c.Language, 1);
        setenv("LANG", c.Lang, 1);
        EXPECT_EQ(GetDeviceLanguage(), c.Expected) << c.Language << " / " << c.Lang;
    }
    // had tells a variable that was empty from one that was not set at all.
    for (int i = 0; i < 4; ++i) {
        if (had[i])
            setenv(names[i], saved[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

TEST(PlatformServices, VersionTwoAndLowerIsFirmwareTwo)
{
    setSystemVersion("2.2.1");
    EXPECT_TRUE(IsFW2());
    setSystemVersion("3.1");
    EXPECT_FALSE(IsFW2());
    // The version outlives the test, so a later one finds a version above two.
    setSystemVersion("3.0");
}
