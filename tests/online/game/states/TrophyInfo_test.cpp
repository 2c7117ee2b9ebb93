#include "online/game/states/TrophyInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST(TrophyList, RecordsFieldsAndTheEmptyLastRecord)
{
    const char* text = "12^First^Open the door^30^x|7^Second^^5|";
    int count = -1;
    TrophyInfo* list = processTrophyList(text, int(std::strlen(text)), count);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(list[0].id, 12);
    EXPECT_STREQ(list[0].name, "First");
    EXPECT_STREQ(list[0].description, "Open the door");
    EXPECT_EQ(list[0].points, 30);
    EXPECT_STREQ(list[0].fifth, "x");
    EXPECT_EQ(list[0].icon, nullptr);
    // Fewer than five fields: the missing ones are empty or 0.
    EXPECT_EQ(list[1].id, 7);
    EXPECT_STREQ(list[1].description, "");
    EXPECT_EQ(list[1].points, 5);
    EXPECT_STREQ(list[1].fifth, "");
    // After the last '|': an empty record.
    EXPECT_EQ(list[2].id, 0);
    EXPECT_EQ(list[2].points, 0);
    EXPECT_STREQ(list[2].name, "");
    delete[] list;
}

TEST(TrophyList, EmptyNullAndTheGivenLength)
{
    int count = 9;
    EXPECT_EQ(processTrophyList("", 0, count), nullptr);
    EXPECT_EQ(count, 0);
    count = 9;
    EXPECT_EQ(processTrophyList(nullptr, 5, count), nullptr);
    EXPECT_EQ(count, 0);
    // Only the first length bytes count, even without a terminator.
    std::vector<char> bytes = {'1', '^', 'a', '|', '2', '^', 'b'};
    TrophyInfo* list = processTrophyList(bytes.data(), 3, count);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(list[0].name, "a");
    delete[] list;
    // A record over 255 bytes and fields over 127 are cut, not overrun.
    const std::string longRecord = "5^" + std::string(400, 'n') + "^d^9";
    list = processTrophyList(longRecord.c_str(), int(longRecord.size()), count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0].id, 5);
    EXPECT_EQ(std::strlen(list[0].name), 127u);
    EXPECT_STREQ(list[0].description, ""); // beyond the record's 255 bytes
    delete[] list;
}

TEST(VantorGameInfo, NamesAreCutToSixtyThreeBytesOnACharacter)
{
    VantorGameInfo game;
    EXPECT_STREQ(game.name, "");
    EXPECT_EQ(game.trophies, nullptr);
    EXPECT_TRUE(game.SetName("Cookgame"));
    EXPECT_STREQ(game.name, "Cookgame");
    std::string name = "a";
    for (int i = 0; i < 40; ++i)
        name += "\xc3\xa9";
    EXPECT_FALSE(game.SetName(name.c_str()));
    EXPECT_EQ(std::strlen(game.name), 63u);
    int count = 0;
    game.trophies = processTrophyList("1^a|2^b", 7, count);
    game.trophyCount = count;
    EXPECT_EQ(game.trophyCount, 2); // released with the record under ASan
}
