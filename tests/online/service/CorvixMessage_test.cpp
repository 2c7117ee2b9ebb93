/*
 * Tests the message requests and the reading of their answers against a scripted server. Requests
 * are compared as whole texts, type lists included. An answer's headers are split at '|' and their
 * fields at '^' into a list that getters read by index; a later header answer replaces that list,
 * so one object can serve several answers. Announced counts, field lengths and dates are also
 * tried with values beyond their limits.
 */
#include "online/service/CorvixMessage.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "tests/support/ServiceTest.h"

namespace
{

class CorvixMessageTest : public test::ServiceTest
{
protected:
    //! Sends a header request answered by the body.
    void answer(CorvixMessage& messages, const std::string& body, bool inbox = true)
    {
        Double->script({{"default", "{\"body\": \"" + body + "\"}"}});
        if (inbox)
            messages.SendGetMessageHeader(-1, 0, 0, 10);
        else
            messages.SendGetMySentMessageHeader(-1, 0, 10);
        // A failed ASSERT here ends only this helper; the calling test goes on.
        ASSERT_TRUE(finish(messages));
    }
};

//! The device's offset from UTC now, in seconds.
long localOffset()
{
    const time_t now = std::time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    // Seconds east of UTC, with daylight saving as it stands today rather than on a message's
    // date.
    return local.tm_gmtoff;
}

} // namespace

TEST_F(CorvixMessageTest, TypeListsTakeTheBitsEachRequestCovers)
{
    auto messages = make<CorvixMessage>();
    // 63 sets the six bits from 1 to 32. The inbox request lists all six, while the sent and count
    // requests stop at 16. A count for -1 carries no list, and an inbox request for 0 carries an
    // empty one.
    messages->SendGetMessageHeader(63, 1, 0, 10);
    ASSERT_TRUE(finish(*messages));
    messages->SendGetMySentMessageHeader(63, 0, 10);
    ASSERT_TRUE(finish(*messages));
    messages->SendGetMessageCount(63, 1);
    ASSERT_TRUE(finish(*messages));
    messages->SendGetMessageCount(-1, 1);
    ASSERT_TRUE(finish(*messages));
    messages->SendGetMessageHeader(6, 0, 0, 5);
    ASSERT_TRUE(finish(*messages));
    messages->SendGetMessageHeader(0, 0, 0, 5);
    ASSERT_TRUE(finish(*messages));
    messages->SendReadMessage(9);
    ASSERT_TRUE(finish(*messages));
    messages->SendOnlineMessage("ann", 2, "VGk=", "Qm9keQ==", 8);
    ASSERT_TRUE(finish(*messages));
    EXPECT_EQ(sent(), (std::vector<std::string>{
                          "GET f|75|i|7|u|77|t|1,2,4,8,16,32|r|1|a|0|c|10|",
                          "GET f|92|i|7|u|77|t|1,2,4,8,16|a|0|c|10|",
                          "GET f|74|i|7|u|77|t|1,2,4,8,16|r|1|",
                          "GET f|74|i|7|u|77|",
                          "GET f|75|i|7|u|77|t|2,4|r|0|a|0|c|5|",
                          "GET f|75|i|7|u|77|t||r|0|a|0|c|5|",
                          "GET f|76|i|7|u|77|m|9|",
                          "GET f|77|i|7|u|77|t|2|l|VGk=|o|Qm9keQ==|n|ann|",
                      }));

    Observer.Reports.clear();
    // These are refused for a type of 1, a last argument of 0 and a null name; each reports once
    // and sends nothing.
    EXPECT_FALSE(messages->SendOnlineMessage("ann", 1, "a", "b", 1));
    EXPECT_FALSE(messages->SendOnlineMessage("ann", 2, "a", "b", 0));
    EXPECT_FALSE(messages->SendOnlineMessage(nullptr, 2, "a", "b", 1));
    EXPECT_EQ(Observer.Reports.size(), 3u);
    EXPECT_EQ(sent().size(), 8u);
}

TEST_F(CorvixMessageTest, HeadersAreReadIntoListsWithDefaultsOutside)
{
    auto messages = make<CorvixMessage>();
    // Inbox fields run id, type, title, sender, a spare text, time, read state.
    answer(*messages,
           "f|75|r|s|x|2|y|5^4^Hi^ann^sp^2009-06-30 23:30:00^1|6^2^Yo^bo^sp^2009-07-01 00:00:00^0");
    ASSERT_EQ(messages->getMsgListCount(), 2);
    EXPECT_EQ(messages->getMsgID(0), 5);
    EXPECT_EQ(messages->getMsgType(0), 4);
    EXPECT_STREQ(messages->getMsgTitle(1), "Yo");
    EXPECT_STREQ(messages->getMsgSender(0), "ann");
    EXPECT_EQ(messages->getMsgReadState(0), 1);
    EXPECT_EQ(messages->getMsgReadState(1), 0);
    EXPECT_EQ(messages->getMsgID(2), -1);
    EXPECT_EQ(messages->getMsgTitle(-1), nullptr);
    EXPECT_EQ(messages->getMsgCreatedTime(2), nullptr);
    EXPECT_NE(messages->getMsgCreatedTime(0), nullptr);

    // Reading a message looks its id up in the list: 6 sits at index 1, and an unknown id such as
    // 99 sets the position to -1.
    messages->SendReadMessage(6);
    ASSERT_TRUE(finish(*messages));
    EXPECT_EQ(messages->getCurrentMsgPosition(), 1);
    EXPECT_STREQ(messages->getMsgBody(), "");
    messages->SendReadMessage(99);
    ASSERT_TRUE(finish(*messages));
    EXPECT_EQ(messages->getCurrentMsgPosition(), -1);

    // Sent headers carry no type, so it reads as -1, and the name comes after the spare text.
    answer(*messages, "f|92|r|s|x|2|y|5^Hi^sp^bob^2009-06-30 23:30:00^1|6^Yo^sp^cy^t^0", false);
    ASSERT_EQ(messages->getMsgListCount(), 2);
    EXPECT_STREQ(messages->getMsgSender(0), "bob");
    EXPECT_STREQ(messages->getMsgSender(1), "cy");
    EXPECT_EQ(messages->getMsgType(0), -1);
}

TEST_F(CorvixMessageTest, HeadersAnnouncedButMissingAreDropped)
{
    struct SCase
    {
        const char* Body;
        std::vector<int> Ids;
    };
    // The announced count limits how many headers are taken, and those without an id are dropped:
    // of "5^4^Hi", an empty one, "^1^No id" and "7^1^Yo", ids 5 and 7 remain. A negative count
    // gives an empty list.
    const std::vector<SCase> cases = {
        {"f|75|r|s|x|3|y|5^4^Hi", {5}},
        {"f|75|r|s|x|4|y|5^4^Hi||^1^No id|7^1^Yo|", {5, 7}},
        {"f|75|r|s|x|2|y|5^4^Hi|6^1^Yo|8^1^Past the count", {5, 6}},
        {"f|75|r|s|x|99999999999|y", {}},
        {"f|75|r|s|x|-4|y|5^4^Hi", {}},
        {"f|92|r|s|x|3|y|5^Hi^sp^bob^t^1", {5}},
    };
    auto messages = make<CorvixMessage>();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Body);
        // The request must match the answer's number, as 92 orders its fields differently.
        answer(*messages, c.Body, std::string(c.Body).find("|75|") != std::string::npos);
        std::vector<int> ids;
        for (int i = 0; i < messages->getMsgListCount(); ++i)
            ids.push_back(messages->getMsgID(i));
        EXPECT_EQ(ids, c.Ids);
    }
}

TEST_F(CorvixMessageTest, ALongHeaderKeepsItsLaterFieldsAndCutsItsOwn)
{
    // A title and a spare text longer than their fields make a header past
    // 255 bytes.
    auto messages = make<CorvixMessage>();
    const std::string title(300, 'T'), spare(200, 's');
    answer(*messages, "f|75|r|s|x|2|y|5^2^" + title + "^ann^" + spare +
                          "^2009-06-30 23:30:00^1|6^1^Yo^" + std::string(140, 'b') +
                          "^sp^2009-07-01 00:00:00^0");
    ASSERT_EQ(messages->getMsgListCount(), 2);
    // Titles keep 255 bytes and names 127; the fields after an overlong one must still be read
    // from their own places.
    EXPECT_EQ(std::string(messages->getMsgTitle(0)), title.substr(0, 255));
    EXPECT_STREQ(messages->getMsgSender(0), "ann");
    EXPECT_STREQ(messages->getMsgCreatedTime(0),
                 CorvixMessage::convertTime("2009-06-30 23:30:00", localOffset()).c_str());
    EXPECT_EQ(messages->getMsgReadState(0), 1);
    EXPECT_EQ(std::string(messages->getMsgSender(1)), std::string(127, 'b'));
    EXPECT_EQ(messages->getMsgID(1), 6);

    // Fields of characters of two and three bytes are cut before the
    // character that would pass their length.
    std::string accents, euros;
    for (int i = 0; i < 150; ++i)
        accents += "\\u00e9";
    for (int i = 0; i < 100; ++i)
        euros += "\\u20ac";
    answer(*messages, "f|75|r|s|x|1|y|5^2^" + accents + "^" + euros + "^sp^2009-06-30 23:30:00^1");
    ASSERT_EQ(messages->getMsgListCount(), 1);
    std::string cutAccents, cutEuros;
    // 127 characters of two bytes make 254, since a 128th would reach 256 and pass 255. Likewise,
    // 42 of three bytes make 126, within the sender's 127.
    for (int i = 0; i < 127; ++i)
        cutAccents += "\xc3\xa9";
    for (int i = 0; i < 42; ++i)
        cutEuros += "\xe2\x82\xac";
    EXPECT_EQ(std::string(messages->getMsgTitle(0)), cutAccents);
    EXPECT_EQ(std::string(messages->getMsgSender(0)), cutEuros);
}

TEST_F(CorvixMessageTest, CountsFillTheTypeRows)
{
    auto messages = make<CorvixMessage>();
    Double->script({{"74", R"({"body": "f|74|r|s|1^2^3^4|2^5^6^7|||||"})"}});
    messages->SendGetMessageCount(-1, 0);
    ASSERT_TRUE(finish(*messages));
    // Each row is a type bit and three counts, so type 1 has 2, 3 and 4. Type 32 has no row and
    // gives 0; 3 is no single bit and column 3 does not exist, so both give -1.
    EXPECT_EQ(messages->getMsgCount(1, 0), 2);
    EXPECT_EQ(messages->getMsgCount(1, 2), 4);
    EXPECT_EQ(messages->getMsgCount(2, 1), 6);
    EXPECT_EQ(messages->getMsgCount(32, 0), 0);
    EXPECT_EQ(messages->getMsgCount(3, 0), -1);
    EXPECT_EQ(messages->getMsgCount(1, 3), -1);
}

TEST(CorvixMessageTime, CreationTimesMoveToTheDevicesZone)
{
    // Two hours on from 23:30 cross into the next day and month, and single digits come out
    // padded.
    EXPECT_EQ(CorvixMessage::convertTime("2009-6-30 23:30:0", 7200), "2009-07-01 01:30:00");
    EXPECT_EQ(CorvixMessage::convertTime("2009-06-30", 0), "");
    EXPECT_EQ(CorvixMessage::convertTime(nullptr, 0), "");
    // Numbers at the ends of the range are no date, or a far one, never an overflow.
    struct SCase
    {
        const char* Utc;
        const char* Shown;
    };
    // A month of 13 runs on into January 2001, while the lowest int as year or month gives no
    // text.
    const std::vector<SCase> cases = {
        {"-2147483648-1-1 1:1:1", ""},
        {"2000--2147483648-1 1:1:1", ""},
        {"2000-13-1 0:0:0", "2001-01-01 00:00:00"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CorvixMessage::convertTime(c.Utc, 0), c.Shown) << c.Utc;
}
