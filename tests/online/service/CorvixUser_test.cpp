/*
 * Checks the user component in both directions: the exact text each call sends, and the getter
 * values that scripted answers lead to. Calls with unusable arguments must be refused before
 * anything is sent, with a failure report to the observer. Most answers are fed through answer(),
 * which scripts the double first, then runs the given send call and waits for its end. The getters
 * keep values between requests, so the order of the answers within a test matters.
 */
#include "online/service/CorvixUser.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/ServiceTest.h"

namespace
{

class CorvixUserTest : public test::ServiceTest
{
protected:
    void answer(CorvixUser& user, const std::string& body, const std::function<void()>& send)
    {
        Double->script({{"default", "{\"body\": \"" + body + "\"}"}});
        send();
        ASSERT_TRUE(finish(user));
    }
};

} // namespace

TEST_F(CorvixUserTest, RequestsCarryTheirFieldsInOrder)
{
    // Functions 50, 14 and 11 below carry a password, which a plain http address takes only with
    // AllowPlainHttp. The last case expects the device id in its udid field, with SendDeviceId
    // set.
    configure(Double->url(), "AllowPlainHttp:1\nSendDeviceId:1\n");
    auto user = make<CorvixUser>();
    const int three[] = {3, 7, 12};
    struct SCase
    {
        std::function<bool(CorvixUser&)> Send;
        const char* Sent;
    };
    // Null texts and an e-mail flag of -1 leave their fields out. Of the avatar ids, "s12-a@b" is
    // sent as s12, cut at the dash, while "c-12" goes whole. The GET texts end with a bar, the
    // POST texts do not.
    const SCase cases[] = {
        {[](CorvixUser& u) { return u.sendGetGeneralCondition("EN"); },
         "GET f|98|i|7|u|12345|l|EN|"},
        {[](CorvixUser& u) {
             return u.sendUpdateUserInfo(nullptr, -1, "FR", nullptr, nullptr, nullptr, nullptr);
         },
         "GET f|82|i|7|u|77|country|FR|"},
        {[](CorvixUser& u) {
             // Zero is a real value for the flag, unlike -1, so it is sent.
             return u.sendUpdateUserInfo(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
         },
         "GET f|82|i|7|u|77|email_flag|0|"},
        {[&](CorvixUser& u) { return u.sendAwardTrophy(three, 3); }, "GET f|85|i|7|u|77|t|3,7,12|"},
        {[&](CorvixUser& u) { return u.sendAwardTrophy(three + 1, 1); }, "GET f|85|i|7|u|77|t|7|"},
        {[](CorvixUser& u) { return u.sendDownloadAvatar("s12-a@b"); },
         "GET f|101|i|7|u|77|d|s12|"},
        {[](CorvixUser& u) { return u.sendDownloadAvatar("c-12"); }, "GET f|101|i|7|u|77|d|c-12|"},
        {[](CorvixUser& u) { return u.sendUploadUserPhoto("s3-x"); }, "POST f|71|i|7|u|77|d|s3"},
        {[](CorvixUser& u) { return u.sendGetAdvRSS("p1"); }, "POST f|88|i|7|u|77|p|p1"},
        {[](CorvixUser& u) { return u.sendGetUserGameList("ann", 2, 1); },
         "GET f|63|i|7|u|77|d|2|l|1|n|ann|"},
        {[](CorvixUser& u) { return u.sendPointUserReputation("ann", 5); },
         "GET f|68|i|7|u|77|n|ann|r|5|"},
        {[](CorvixUser& u) { return u.sendGetUserGameTrophyList(nullptr, "ann"); },
         "GET f|87|i|7|u|77|n|ann|"},
        {[](CorvixUser& u) { return u.sendChangePassword("bob", "a", "b", "b"); },
         "GET f|50|i|7|u|bob|p|a|np|b|vp|b|"},
        {[](CorvixUser& u) { return u.sendChangeUserName("bob", "a", "rob"); },
         "GET f|14|i|7|u|bob|p|a|nu|rob|o|1|"},
        {[](CorvixUser& u) {
             return u.sendRegister("bob", "a", "b@c", "FR", true, "PC", "EN", "id1");
         },
         "GET f|11|i|7|u|bob|p|a|e|b@c|c|FR|ef|1|o|1|l|EN|d|PC|udid|id1|"},
    };
    // Each request is finished before the next is sent, as a new one would replace it; sent()
    // keeps growing, so the newest text is at its back.
    for (const SCase& c : cases) {
        ASSERT_TRUE(c.Send(*user)) << c.Sent;
        ASSERT_TRUE(finish(*user));
        EXPECT_EQ(sent().back(), c.Sent);
    }

    // The refused calls have, in order: a repeated password that differs, a reputation of 2,
    // nothing to update, no trophies, a start of -1, and no e-mail address. Error -100 is reported
    // for each, and the number of sent texts must stay as it was.
    const size_t before = sent().size();
    Observer.Reports.clear();
    EXPECT_FALSE(user->sendChangePassword("bob", "a", "b", "c"));
    EXPECT_FALSE(user->sendPointUserReputation("ann", 2));
    EXPECT_FALSE(
        user->sendUpdateUserInfo(nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(user->sendAwardTrophy(three, 0));
    EXPECT_FALSE(user->sendGetUserGameList(nullptr, -1, 0));
    EXPECT_FALSE(user->sendRegister("bob", "a", nullptr, "FR", false, nullptr, "EN", nullptr));
    EXPECT_EQ(Observer.Reports,
              (std::vector<std::string>{"failure 50 -100", "failure 68 -100", "failure 82 -100",
                                        "failure 85 -100", "failure 63 -100", "failure 11 -100"}));
    EXPECT_EQ(sent().size(), before);
}

TEST_F(CorvixUserTest, AnswersFillTheGetters)
{
    auto user = make<CorvixUser>();
    // For the id s1 the second field is joined on with its colon turned into an at sign: "s1-a@b".
    // For c2 that field is left out of the id.
    answer(*user, "f|103|r|s|s1^a:b^1|c2^x^0", [&] { user->sendGetAvatarList(); });
    ASSERT_EQ(user->getNumberAvatarList(), 2);
    EXPECT_STREQ(user->getUserAvatarId(0), "s1-a@b");
    EXPECT_STREQ(user->getUserAvatarId(1), "c2");
    EXPECT_EQ(user->getUserAvatarState(0), 1);
    EXPECT_EQ(user->getUserAvatarId(2), nullptr);
    EXPECT_EQ(user->getUserAvatarState(-1), -1);

    // The answer is a run of keys and values; the avatar id is put together from two of them, s7
    // and 2.
    answer(*user,
           "f|81|r|s|n|ann|a|12|b|ann|c|a@b|d|1|e|JP|f|s7|g|2|h|4|i|v9|j|v10|k|1|l|v12|m|13|o|33",
           [&] { user->sendGetUserInfo("ann"); });
    EXPECT_EQ(user->getUserNumber(), 12);
    EXPECT_STREQ(user->getUserName(), "ann");
    EXPECT_STREQ(user->getEmail(), "a@b");
    EXPECT_TRUE(user->getEmailFlag());
    EXPECT_STREQ(user->getCountry(), "JP");
    EXPECT_STREQ(user->getAvatarId(), "s7-2");
    EXPECT_EQ(user->getUserReputation(), 4.0);
    EXPECT_EQ(user->getTotalTrophy(), 33);

    // The leading name pair is not a game: the two records after it make the count 2, at indexes 0
    // and 1.
    answer(*user, "f|63|r|s|n|ann|p1^Cake^3|p2^Pie^5",
           [&] { user->sendGetUserGameList("ann", 0, 0); });
    ASSERT_EQ(user->getNumberUserGameList(), 2);
    EXPECT_STREQ(user->getUserGameName(1), "Pie");
    EXPECT_EQ(user->getUserGameTrophy(0), 3);
    EXPECT_EQ(user->getUserGameTrophy(2), -1);

    // One token holds the reputation, the bad count and the good count, in this order; 3.5
    // replaces the 4.0 read from the user info above.
    answer(*user, "f|67|r|s|3.5,2,9", [&] { user->sendGetReputation(nullptr); });
    EXPECT_EQ(user->getUserReputation(), 3.5);
    EXPECT_EQ(user->getUserBadReputationCount(), 2);
    EXPECT_EQ(user->getUserGoodReputationCount(), 9);

    answer(*user, "f|70|r|s|n|ann|x|s4|y|q:r", [&] { user->sendGetUserPhoto("ann"); });
    EXPECT_STREQ(user->getOtherUserAvatar(), "s4-q@r");

    Observer.Reports.clear();
    // A refused registration can still carry data: the suggested name is kept although the
    // observer is told of failure 48.
    answer(*user, "f|11|r|e|48|u|bobby2",
           [&] { user->sendRegister("bob", "a", "b@c", "FR", false, nullptr, "EN", nullptr); });
    EXPECT_STREQ(user->getSuggestedName(), "bobby2");
    EXPECT_EQ(Observer.Reports, std::vector<std::string>{"failure 11 48"});
}

TEST_F(CorvixUserTest, LongFieldsAreCutToTheirSizes)
{
    auto user = make<CorvixUser>();
    const std::string longName(300, 'n');
    // The first number is too large for 32 bits, and what it becomes is left unchecked. The two
    // texts of 300 letters must come out as 15 and 127.
    answer(*user, "f|81|r|s|a|123456789012345678|b|" + longName + "|c|" + longName,
           [&] { user->sendGetUserInfo(nullptr); });
    EXPECT_EQ(std::string(user->getUserName()).size(), 15u);
    EXPECT_EQ(std::string(user->getEmail()).size(), 127u);
    answer(*user, "f|70|r|s|x|s" + longName + "|y|z", [&] { user->sendGetUserPhoto(nullptr); });
    // Joined in full the id would have 303 characters, so the bound is what counts here, not the
    // exact text.
    EXPECT_LE(std::string(user->getAvatarId()).size(), 127u);
    user->setPassword("pw");
    EXPECT_STREQ(user->getPassword(), "pw");
}
