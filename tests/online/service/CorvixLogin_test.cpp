/*
 * Drives login, keep-alive and logout against a scripted server and compares the exact request
 * texts and observer reports. Each request carries its number, 15 for login, 16 for keep-alive and
 * 17 for logout, and is finished before its effects are checked. The user id and time stamp from
 * the login answer go into the later requests, so the keep-alive test depends on the order of its
 * steps.
 */
#include "online/service/CorvixLogin.h"

#include <gtest/gtest.h>

#include "tests/support/ServiceTest.h"

namespace
{

class CorvixLoginTest : public test::ServiceTest
{
};

} // namespace

TEST_F(CorvixLoginTest, LoginFieldsKeepTheirOrder)
{
    struct SCase
    {
        int O;
        const char* More;
        const char* Sent;
    };
    // Passing 1 adds o|1 after the password, and without SendDeviceId the udid pair is left out
    // although an id is passed.
    const SCase cases[] = {
        {0, "AllowPlainHttp:1\nSendDeviceId:1\n",
         "GET f|15|i|7|u|bob|p|pw|d|PC|udid|abc|ver|1.0.0|un|1|n|1|l|EN|t|3|"},
        {1, "AllowPlainHttp:1\nSendDeviceId:1\n",
         "GET f|15|i|7|u|bob|p|pw|o|1|d|PC|udid|abc|ver|1.0.0|un|1|n|1|l|EN|t|3|"},
        {0, "AllowPlainHttp:1\n", "GET f|15|i|7|u|bob|p|pw|d|PC|ver|1.0.0|un|1|n|1|l|EN|t|3|"},
    };
    for (const SCase& c : cases) {
        configure(Double->url(), c.More);
        auto login = make<CorvixLogin>();
        ASSERT_TRUE(login->SendLogin("bob", "pw", 3, c.O, 1, "PC", "EN", "abc"));
        ASSERT_TRUE(finish(*login));
        EXPECT_EQ(sent().back(), c.Sent);
    }
    auto login = make<CorvixLogin>();
    Observer.Reports.clear();
    EXPECT_FALSE(login->SendLogin("bob", nullptr, 3, 0, 1, "PC", "EN", nullptr));
    EXPECT_FALSE(login->SendLogin(nullptr, "pw", 3, 0, 1, "PC", "EN", nullptr));
    // A null name or password fails at once with -100, and the count below shows that no request
    // went out.
    EXPECT_EQ(Observer.Reports, (std::vector<std::string>{"failure 15 -100", "failure 15 -100"}));
    EXPECT_EQ(sent().size(), 3u);
}

TEST_F(CorvixLoginTest, LoginAnswersOpenTheSessionOrFailWithForty)
{
    struct SCase
    {
        const char* Body;
        const char* Report;
        bool LoggedIn;
    };
    // Whatever follows the time stamp is passed on in the report. A success answer that lacks u or
    // t gives 40, while an error answer gives the server's own code, here 12.
    const SCase cases[] = {
        {"f|15|r|s|u|u123|t|456|nick|3", "success 15 nick|3", true},
        {"f|15|r|s|u|u123|t|456", "success 15 ", true},
        {"f|15|r|s|u|u123", "failure 15 40", false},
        {"f|15|r|s|x|u123|t|456", "failure 15 40", false},
        {"f|15|r|e|12", "failure 15 12", false},
    };
    for (const SCase& c : cases) {
        Double->script({{"15", std::string("{\"body\": \"") + c.Body + "\"}"}});
        Observer.Reports.clear();
        auto login = make<CorvixLogin>();
        login->SendLogin("bob", "pw", 0, 0, 0, nullptr, "EN", nullptr);
        ASSERT_TRUE(finish(*login));
        EXPECT_EQ(Observer.Reports, std::vector<std::string>{c.Report}) << c.Body;
        EXPECT_EQ(login->IsLoggedIn(), c.LoggedIn) << c.Body;
        if (c.LoggedIn) {
            EXPECT_STREQ(login->GetUID(), "u123");
            EXPECT_EQ(login->GetTimeStamp(), 456);
        }
    }
}

TEST_F(CorvixLoginTest, KeepAlivesFollowTheLoginEveryFiftySecondsUntilLogout)
{
    Double->script(
        {{"15", R"({"body": "f|15|r|s|u|u1|t|10"})"}, {"16", R"({"body": "f|16|r|s|t|11"})"}});
    auto login = make<CorvixLogin>();
    login->SendLogin("bob", "pw", 0, 0, 0, nullptr, "EN", nullptr);
    ASSERT_TRUE(finish(*login));
    // The check sends the request itself, and the first one is due as soon as the login is done.
    EXPECT_TRUE(login->ShouldSendKeepAlive());
    ASSERT_TRUE(finish(*login));
    EXPECT_EQ(sent().back(), "GET f|16|i|7|u|u1|t|10|");
    EXPECT_EQ(login->GetTimeStamp(), 11);
    advance(CorvixLogin::KeepAliveMS);
    // At exactly the interval nothing is due; one millisecond more makes it so.
    EXPECT_FALSE(login->ShouldSendKeepAlive());
    advance(1);
    EXPECT_TRUE(login->ShouldSendKeepAlive());
    ASSERT_TRUE(finish(*login));
    EXPECT_EQ(sent().size(), 3u);

    login->SendLogout();
    ASSERT_TRUE(finish(*login));
    EXPECT_EQ(sent().back(), "GET f|17|i|7|u|u1|t|11|");
    advance(CorvixLogin::KeepAliveMS * 2);
    // Logout ends the keep-alives: two intervals later, Update starts nothing.
    login->Update();
    EXPECT_FALSE(login->IsBusy());
    EXPECT_EQ(sent().size(), 4u);
}
