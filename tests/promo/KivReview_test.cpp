/*
 * Follows a review from its entry checks to its delivery. The checks and the form body are tested
 * first as plain functions, then the sender with a fake client whose answers the test gives, and
 * last the whole way through the game's HTTP client to a scripted test double. The body also draws
 * on the static data of KIV, and the address on kivNetwork(), so tests that depend on these set
 * them first, and a changed network is reset at the end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "game/core/Application.h"
#include "online/net/CorvixHttpClient.h"
#include "promo/KIV.h"
#include "promo/KivFetch.h"
#include "promo/KivNetwork.h"
#include "promo/KivReview.h"
#include "tests/support/FakeHttp.h"
#include "tests/support/ServiceTest.h"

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
    // The first failing entry decides the message. A bad e-mail (31) wins over everything else,
    // and a missing text (33) over an empty nickname and game, as the third and fourth rows show.
    // An entry equal to its placeholder counts as not filled in, and so does a text of nothing but
    // white space. The e-mail address fails without a dot after the @, with the six-letter ending
    // MUSEUM, and with a letter outside ASCII.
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
    // body() reads these buffers, so they must be set before it is called.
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
    // Each value is escaped on its own: the comma becomes %2C, a space %20 and the percent sign
    // %25. The word DEVICE survives in both the nickname and the text, while the form's own d
    // field says PC.
    EXPECT_EQ(KivReview::body(review),
              "game=COOK&action=post&useMail=1&ver=1.0.0&country=US&lg=en&d=PC&f=3.0&udid="
              "&nickname=A%26B%3DDEVICE&email=cook%40example.com&title=BAKE"
              "&text=Great%20on%20my%20DEVICE%2C%20100%25&rating=0");
    // This is the address with the default redirect host, so a test that changes the host has to
    // reset it.
    EXPECT_EQ(KivReview::url(), "http://redir.cookgame.invalid/redir/review.php");
}

} // namespace

namespace
{

// Starts each test with entries that pass all checks, so a test changes just the one thing it is
// about.
class KivReviewSendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Entries.nickname = "A&B";
        Entries.email = "cook@example.com";
        Entries.gameCode = "ALLG";
        Entries.text = "Tasty";
    }
    int post() { return Review.postReview(Entries, "Write here", "E-mail", "Nickname"); }

    // Members are destroyed in reverse order: Review, which may still have a post running, goes
    // before the fake client.
    test::FakeHttp Http;
    SKivReview Entries;
    KivReview Review;
};

TEST_F(KivReviewSendTest, AFailedCheckSendsNothing)
{
    // The same word as the placeholder passed by post(), so it counts as no nickname.
    Entries.nickname = "Nickname";
    EXPECT_EQ(post(), 32);
    EXPECT_TRUE(Http.Requests.empty());
    EXPECT_FALSE(Review.posting());
}

TEST_F(KivReviewSendTest, OneFormAtATimeItsEndTold)
{
    ASSERT_EQ(post(), 0);
    EXPECT_TRUE(Review.posting());
    // postReview() gives 0 for a post under way, a message number for a failed check and -1 when
    // nothing was started. Here the first post goes on, as the single request below shows.
    EXPECT_EQ(post(), -1) << "a second tap while sending is ignored";
    ASSERT_EQ(Http.Requests.size(), 1u);
    const test::FakeHttp::SRequest& sent = *Http.Requests.front();
    EXPECT_TRUE(sent.post);
    EXPECT_EQ(sent.url, KivReview::url());
    EXPECT_EQ(sent.body, KivReview::body(Entries));
    EXPECT_NE(sent.body.find("&nickname=A%26B&"), std::string::npos);
    ASSERT_TRUE(Http.answer("/redir/review.php", "OK"));
    EXPECT_FALSE(Review.posting());
    EXPECT_EQ(Review.lastResult(), 1);
    EXPECT_EQ(Review.receivedData(), "OK");

    // The same sender can post again once the earlier post has ended, whether that succeeded or
    // failed.
    ASSERT_EQ(post(), 0);
    ASSERT_TRUE(Http.fail("/redir/review.php"));
    EXPECT_FALSE(Review.posting());
    EXPECT_EQ(Review.lastResult(), -1);

    Http.Connects = false;
    // The same -1 as for a second tap, but here no post is running, and the failure is recorded as
    // the last result.
    EXPECT_EQ(post(), -1);
    EXPECT_FALSE(Review.posting()) << "a request that cannot start ends at once";
    EXPECT_EQ(Review.lastResult(), -1);
}

} // namespace

namespace
{

class KivReviewDoubleTest : public test::ServiceTest
{
};

TEST_F(KivReviewDoubleTest, TheReviewReachesTheRedirectHostAsAForm)
{
    Double->script({{"default", R"({"body": "OK"})"}});
    std::string host = Double->url();
    // KivReview::url() adds its own path, so only the host part may stay. The double's address
    // must contain this path: erase() throws if find() comes back with npos.
    host.erase(host.find("/service/request.php"));
    // The reset comes before the two settings below, which it would otherwise undo.
    resetKivNetwork();
    kivNetwork().redirectHost = host;
    kivNetwork().makeClient = []() -> std::unique_ptr<IHttpClient> {
        return std::make_unique<CorvixHttpClient>();
    };
    std::strcpy(KIV::s_kivDataGame, "COOK");
    SKivReview entries;
    entries.nickname = "A&B=DEVICE";
    entries.email = "cook@example.com";
    entries.gameCode = "ALLG";
    entries.text = "Tasty";
    {
        // The inner block ends the sender's life before the network and the application are reset.
        KivReview review;
        ASSERT_EQ(review.postReview(entries, "Write here", "E-mail", "Nickname"), 0);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (review.posting() && std::chrono::steady_clock::now() < limit) {
            // Works on a copy of the list, so an update that adds or removes an entry does not
            // disturb the loop.
            const std::vector<IUpdatable*> updatables = Application::GetInstance()->getUpdatables();
            for (IUpdatable* updatable : updatables)
                updatable->update(16);
            // Both are driven in each round: the application's updatables and the promotion's own
            // fetches.
            KivFetch::stepAll();
        }
        EXPECT_EQ(review.lastResult(), 1);
        EXPECT_EQ(review.receivedData(), "OK");
    }
    const std::vector<std::string> seen = Double->requests();
    ASSERT_FALSE(seen.empty());
    // The double logs a form as the word FORM, its content type and the raw body, so this compares
    // the body as it was sent, still escaped.
    EXPECT_EQ(seen.front(), "FORM application/x-www-form-urlencoded " + KivReview::body(entries));
    EXPECT_NE(seen.front().find("&nickname=A%26B%3DDEVICE&"), std::string::npos);
    resetKivNetwork();
    Application::GetInstance()->reset();
}

} // namespace
