#include <gtest/gtest.h>

#include <cstring>

#include "promo/KIV.h"
#include "promo/KivReview.h"

namespace
{

TEST(KivReview, ChecksInTheFormsOrder)
{
    struct SCase
    {
        const char* nickname;
        const char* email;
        const char* game;
        const char* text;
        int message;
    };
    const SCase cases[] = {
        {"Cook", "cook@example.com", "BAKE", "Tasty", 0},
        {"Cook", "cook@example", "BAKE", "Tasty", 31},
        {"", "nope", "", "", 31},
        {"", "cook@example.com", "", "Write here", 33},
        {"Cook", "cook@example.com", "BAKE", " \n ", 33},
        {"Cook", "cook@example.MUSEUM", "BAKE", "Tasty", 31},
        {"Nickname", "cook@example.com", "BAKE", "Tasty", 32},
        {"Cook", "cook@example.com", "", "Tasty", 45},
        {"Cook", "c\xc3\xb6ok@example.com", "BAKE", "Tasty", 31},
    };
    for (const SCase& c : cases) {
        SKivReview review;
        review.nickname = c.nickname;
        review.email = c.email;
        review.gameCode = c.game;
        review.text = c.text;
        EXPECT_EQ(KivReview::checkEntries(review, "Write here", "E-mail", "Nickname"), c.message)
            << c.nickname << " " << c.email << " " << c.text;
    }
}

TEST(KivReview, ValuesArriveEncodedAndUnreplaced)
{
    std::strcpy(KIV::s_kivDataGame, "COOK");
    std::strcpy(KIV::s_kivDataVersion, "1.0.0");
    std::strcpy(KIV::s_kivDataLocale, "US");
    std::strcpy(KIV::s_kivDataLang, "en");
    SKivReview review;
    review.nickname = "A&B=DEVICE";
    review.email = "cook@example.com";
    review.useMail = true;
    review.gameCode = "BAKE";
    review.text = "Great on my DEVICE, 100%";
    EXPECT_EQ(KivReview::body(review),
              "game=COOK&action=post&useMail=1&ver=1.0.0&country=US&lg=en&d=PC&f=3.0&udid="
              "&nickname=A%26B%3DDEVICE&email=cook%40example.com&title=BAKE"
              "&text=Great%20on%20my%20DEVICE%2C%20100%25&rating=0");
    EXPECT_EQ(KivReview::url(), "http://redir.cookgame.invalid/redir/review.php");
}

} // namespace
