#include "online/service/CorvixUserFriend.h"

#include <gtest/gtest.h>

#include "tests/support/ServiceTest.h"

namespace
{

class CorvixUserFriendTest : public test::ServiceTest
{
protected:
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
    answer(*friends, "f|61|r|s|x|2|y|u1^ann^JP^3.5,1,2^40^1^Cake^0^ja^s9^3");
    ASSERT_EQ(friends->GetFriendsCount(), 2);
    EXPECT_STREQ(friends->GetName(0), "ann");
    EXPECT_STREQ(friends->GetCountry(0), "JP");
    EXPECT_EQ(friends->GetReputation(0), 3.5);
    EXPECT_EQ(friends->GetTotalTrophyScore(0), 40);
    EXPECT_EQ(friends->GetState(0), 1);
    EXPECT_STREQ(friends->GetCurrentGame(0), "Cake");
    EXPECT_STREQ(friends->GetCurrentLanguage(0), "ja");
    EXPECT_STREQ(friends->GetAvatarId(0), "s9-3");
    EXPECT_STREQ(friends->GetName(1), "");
    EXPECT_EQ(friends->GetReputation(2), -1.0);
    EXPECT_EQ(friends->GetName(-1), nullptr);

    Double->script({{"default", R"({"body": "f|73|r|s|12"})"}});
    friends->sendGetUserFriendsCount();
    ASSERT_TRUE(finish(*friends));
    EXPECT_EQ(friends->GetFriendsCount(), 12);
    EXPECT_EQ(friends->GetName(0), nullptr);
    EXPECT_EQ(friends->GetState(0), -1);

    answer(*friends, "f|61|r|s|x|5000000000|y");
    EXPECT_EQ(friends->GetFriendsCount(), 1000);
    answer(*friends, "f|61|r|s|x|-3|y");
    EXPECT_EQ(friends->GetFriendsCount(), 0);
}
