// The player's avatar in the real game: cookgame headless, bob signed in
// against the tests' service double and chat server by the section, its
// avatar (request 101) answered with a picture that costs far more to
// decode than its pixels are worth.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/Base64.h"
#include "tests/support/CookgameOnlineRun.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/InputScriptWriter.h"
#include "tests/support/PhotoBuilder.h"

namespace
{

//! The processor time of the program's children that have ended, in
//! seconds.
double childrenSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

class CookgameAvatar : public test::CookgameOnlineRun
{
protected:
    void SetUp() override
    {
        test::CookgameOnlineRun::SetUp();
        if (!HasFatalFailure())
            rememberBob();
    }

    //! English, then Online: the section signs bob in and asks for his
    //! avatar, answered with the picture; its main menu shot as "menu". The
    //! processor time the game took.
    double signIn(const test::Bytes& avatar)
    {
        Service.script({
            {"15", R"({"body": "f|15|r|s|u|77|t|10|gct|s1|un|5|"})"},
            {"81", R"({"body": "f|81|r|s|un|5|name|bob|mail|a@b.co|ef|0|co|US|av|c77|sx||rp|3"})"},
            {"101",
             R"({"body": "f|101|r|s|X)" + test::base64(avatar.data(), avatar.size()) + R"("})"},
            {"103", R"({"body": "f|103|r|s|s1^x^0|s2^x^0|s3^x^0"})"},
        });
        test::InputScriptWriter s;
        s.tap(50, 130, 86, 4);
        s.tap(340, 350, 158, 4);
        s.waitFrames(350, 470);
        s.shot(480, "menu");
        const double before = childrenSeconds();
        EXPECT_TRUE(run(COOKGAME_EXE, s, 490)) << output();
        return childrenSeconds() - before;
    }
};

} // namespace

// A progressive JPEG of 4096 x 4096 whose last scan is repeated 20,000
// times (24 s of libjpeg's time, read whole) costs the game's thread, which
// reads the answer between two frames, what a plain avatar costs: the frames
// go on, and the section's menu shows the default avatar in its place.
TEST_F(CookgameAvatar, AnAvatarCostlyToDecodeCostsTheFramesNothing)
{
    test::SPngSpec plain;
    plain.Width = plain.Height = 64;
    plain.Rows.assign(64 * 64 * 3, 0);
    for (size_t pixel = 0; pixel < 64 * 64; ++pixel)
        plain.Rows[pixel * 3] = 220;
    // The plain avatar second: the section keeps a picture that decodes.
    const double heavySeconds = signIn(test::repeatedScansJpeg(4096, 20000));
    const test::PngImage heavyMenu = shot("menu");
    // The costly avatar was asked for and answered, not passed by.
    const std::vector<std::string> requests = Service.requests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const std::string& r) {
        return r.find("f|101|") != std::string::npos;
    }));
    const double plainSeconds = signIn(test::makePng(plain));
    const test::PngImage plainMenu = shot("menu");
    // Both runs take a second or two of processor time.
    EXPECT_LT(heavySeconds, plainSeconds + 5);
    ASSERT_EQ(heavyMenu.Width, 480u);
    ASSERT_EQ(plainMenu.Width, 480u);
    const test::SScreenPoint avatar{68, 78};
    EXPECT_TRUE(near(plainMenu, avatar, {220, 0, 0}));
    EXPECT_FALSE(near(heavyMenu, avatar, {220, 0, 0}));
}
