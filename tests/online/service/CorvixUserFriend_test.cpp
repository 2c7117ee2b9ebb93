/*
 * Checks the texts that friend requests send and how friend lists and counts are read back,
 * against a scripted service double. A test scripts the double's answer, sends a request, runs it
 * to its end with finish() and then asks the getters. The component is reused within a test, so a
 * later answer has to replace what an earlier one left behind.
 */
#include "online/service/CorvixUserFriend.h"

#include <gtest/gtest.h>

#include "tests/support/ServiceTest.h"

namespace
{

class CorvixUserFriendTest : public test::ServiceTest
{
protected:
    // The body is pasted into a JSON string, so quotes and backslashes in it must be escaped for
    // JSON. A failed assertion leaves just this helper; the calling test goes on.
    void answer(CorvixUserFriend& friends, const std::string& body)
    {
        Double->script({{"default", "{\"body\": \"" + body + "\"}"}});
        friends.sendGetUserFriends(0, 10);
        ASSERT_TRUE(finish(friends));
    }
};

} // namespace

TEST_F(CorvixUserFriendTest, RequestsCarryTheirFields)
{
    auto friends = make<CorvixUserFriend>();
    friends->sendAddUserFriend("ann", nullptr);
    ASSERT_TRUE(finish(*friends));
    friends->sendAddUserFriend("ann", "hi");
    ASSERT_TRUE(finish(*friends));
    friends->sendConfirmUserFriend("bo", true);
    ASSERT_TRUE(finish(*friends));
    friends->sendDelUserFriend("cy");
    ASSERT_TRUE(finish(*friends));
    friends->sendGetUserFriendsCount();
    ASSERT_TRUE(finish(*friends));
    EXPECT_EQ(sent(),
              (std::vector<std::string>{"GET f|59|i|7|u|77|n|ann|", "GET f|59|i|7|u|77|n|ann|m|hi|",
                                        "GET f|62|i|7|u|77|n|bo|c|1|", "GET f|60|i|7|u|77|n|cy|",
                                        "GET f|73|i|7|u|77|"}));
}

TEST_F(CorvixUserFriendTest, ListsAndCountsAreReadWithDefaultsOutside)
{
    auto friends = make<CorvixUserFriend>();
    // The reputation is the first of the three comma-separated numbers, and the avatar id joins
    // the last two fields: s9 and 3 give "s9-3".
    answer(*friends, "f|61|r|s|x|1|y|u1^ann^JP^3.5,1,2^40^1^Cake^0^ja^s9^3");
    ASSERT_EQ(friends->GetFriendsCount(), 1);
    EXPECT_STREQ(friends->GetName(0), "ann");
    EXPECT_STREQ(friends->GetCountry(0), "JP");
    EXPECT_EQ(friends->GetReputation(0), 3.5);
    EXPECT_EQ(friends->GetTotalTrophyScore(0), 40);
    EXPECT_EQ(friends->GetState(0), 1);
    EXPECT_STREQ(friends->GetCurrentGame(0), "Cake");
    EXPECT_STREQ(friends->GetCurrentLanguage(0), "ja");
    EXPECT_STREQ(friends->GetAvatarId(0), "s9-3");
    EXPECT_EQ(friends->GetName(1), nullptr);
    EXPECT_EQ(friends->GetReputation(1), -1.0);
    EXPECT_EQ(friends->GetName(-1), nullptr);

    // A count answer brings no records: the count becomes 12 while index 0 has no name, so an
    // index below the count may still give null.
    Double->script({{"default", R"({"body": "f|73|r|s|12"})"}});
    friends->sendGetUserFriendsCount();
    ASSERT_TRUE(finish(*friends));
    EXPECT_EQ(friends->GetFriendsCount(), 12);
    EXPECT_EQ(friends->GetName(0), nullptr);
    EXPECT_EQ(friends->GetState(0), -1);

    // The announced number does not fit in 32 bits and 1001 records follow; 1000 are kept, p0 to
    // p999.
    std::string many = "f|61|r|s|x|5000000000|y";
    for (int i = 0; i < 1001; ++i)
        many += "|u^p" + std::to_string(i);
    answer(*friends, many);
    EXPECT_EQ(friends->GetFriendsCount(), 1000);
    EXPECT_STREQ(friends->GetName(999), "p999");
    answer(*friends, "f|61|r|s|x|-3|y|u1^ann");
    EXPECT_EQ(friends->GetFriendsCount(), 0);
}

TEST_F(CorvixUserFriendTest, RecordsWithoutANameAreDropped)
{
    struct SCase
    {
        const char* Body;
        std::vector<std::string> Names;
    };
    const std::vector<SCase> cases = {
        // More announced than sent: the missing records are no friends.
        {"f|61|r|s|x|3|y|u1^ann|u2^bo", {"ann", "bo"}},
        {"f|61|r|s|x|5|y|u1^^US|u2^bo|garbage||u4^cy^FR", {"bo", "cy"}},
        {"f|61|r|s|x|2|y|^^^^^^^^^^|^", {}},
        {"f|61|r|s|x|9", {}},
        {"f|61|r|s|", {}},
    };
    auto friends = make<CorvixUserFriend>();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Body);
        answer(*friends, c.Body);
        std::vector<std::string> names;
        for (int i = 0; i < friends->GetFriendsCount(); ++i)
            names.push_back(friends->GetName(i) ? friends->GetName(i) : "<null>");
        EXPECT_EQ(names, c.Names);
    }
    // The country of "cy" is its own, not that of a dropped record.
    answer(*friends, cases[1].Body);
    EXPECT_STREQ(friends->GetCountry(1), "FR");
    // A record cut at its 511 bytes inside a character ends before it.
    answer(*friends, "f|61|r|s|x|1|y|u1^ann^" + std::string(400, 'C') + "^1,0,0^5^1^" +
                         std::string(92, 'g') + "\\u00e9\\u00e9^0^EN");
    // Id and name, country, and numbers take 7 + 400 + 11 bytes, so the 92 letters end at byte
    // 510. The accented letter after them has two bytes, 511 and 512: the cut splits it, and its
    // first half has to go too.
    ASSERT_EQ(friends->GetFriendsCount(), 1);
    EXPECT_EQ(std::string(friends->GetCurrentGame(0)), std::string(92, 'g'));
}
