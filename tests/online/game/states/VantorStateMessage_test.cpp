/*
 * Drives the message screen inside the running game loop against a scripted service, and checks
 * which requests go out, which sub-state the screen lands in and what it draws. The fixture signs
 * in, taps through from the menu and hands back the live screen. A test then feeds it touches or
 * menu items, runs frames until it waits no more, and compares the request numbers sent since a
 * count noted earlier. Date formatting and link finding are static functions, checked from tables
 * without the fixture. Opened links go to a recorder that outlives a single test, so it is emptied
 * in the set-up.
 */
#include "online/game/states/VantorStateMessage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "online/game/CVantor.h"
#include "online/game/states/VantorScreenUtil.h"
#include "online/menu/CVantorMessageBox.h"
#include "online/service/CorvixMessage.h"
#include "platform/OpenURL.h"
#include "tests/support/Base64.h"
#include "tests/support/OnlineDrawing.h"
#include "tests/support/OnlineScreenTest.h"

using test::screenPixel;
using test::SPixel;

namespace
{

// Kept outside the fixture because the spawner hook is a plain function, which has no way to reach
// a fixture member.
std::vector<std::string> s_opened;

bool recordURL(const char* url)
{
    s_opened.push_back(url);
    return true;
}

class MessageScreen : public test::OnlineScreenTest
{
protected:
    void SetUp() override
    {
        start(ONLINE_CONTENT_DIR);
        s_opened.clear();
        platform::setURLSpawner(recordURL);
    }
    // The hook is global to the process: left installed, it would go on recording for tests of
    // other suites run afterwards.
    void TearDown() override
    {
        platform::setURLSpawner(nullptr);
        OnlineScreenTest::TearDown();
    }
    //! Signs in, then opens the inbox from the main menu with its headers.
    VantorStateMessage* openInbox(const std::string& headers,
                                  std::vector<std::pair<std::string, std::string>> more = {})
    {
        if (!signIn())
            return nullptr;
        // The inbox answer goes ahead of the caller's, so a second "75" in `more`, as the friend
        // request test passes, stands after it in the script.
        more.insert(more.begin(), {"75", "{\"body\": \"f|75|r|s|" + headers + "\"}"});
        Double->script(more);
        tap(434, 131); // the messages item
        if (!runUntil([&] { return Main->GetCurState()->State() == 8; }))
            return nullptr;
        return static_cast<VantorStateMessage*>(Main->GetCurState());
    }
    // The order of the two conditions matters: SubState() is asked only while the screen is still
    // on top, since a screen that has closed may be gone. A true result therefore covers both
    // endings, and callers check which one they got.
    bool settle(VantorStateMessage* screen)
    {
        return runUntil([&] {
            return Main->GetCurState() != screen ||
                   screen->SubState() != VantorStateMessage::WAITING;
        });
    }
    //! Press and release on the landscape screen without frames between.
    static void touch(VantorStateMessage* screen, int x, int y)
    {
        // The second field is the kind of event: 1 is a press and 2 a release. Other tests here
        // also send 3 for a move and 4 for a cancelled touch.
        screen->HandleEvent({true, 1, x, y});
        screen->HandleEvent({false, 2, x, y});
    }
};

//! Two inbox headers: an unread user message and a read plain one.
std::string twoHeaders(int firstRead = 0, int secondRead = 1)
{
    // After the count, each message is id^type^title^sender^sp^date^read, with 0 for unread. The
    // title of a type 2 message travels in base64, that of a type 1 message as it is, so the first
    // title here must be encoded and "Notice" must not.
    return "x|2|y|5^2^" + test::base64("Hello there") + "^ann^sp^2009-07-15 08:05:09^" +
           std::to_string(firstRead) + "|6^1^Notice^bo^sp^2009-07-01 10:00:00^" +
           std::to_string(secondRead);
}

//! The points where two pictures of the landscape screen differ.
std::vector<std::pair<int, int>> differences(const std::vector<test::SRgb8>& a,
                                             const std::vector<test::SRgb8>& b)
{
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x) {
            // Both pictures are rows of 480 pixels from the top, so point (10, 2) is element 970.
            // Colour differences are summed over the three channels: 13 in each gives 39 and is
            // ignored, 14 in each gives 42 and counts.
            const test::SRgb8 &p = a[size_t(y * 480 + x)], &q = b[size_t(y * 480 + x)];
            if (std::abs(p.R - q.R) + std::abs(p.G - q.G) + std::abs(p.B - q.B) > 40)
                out.push_back({x, y});
        }
    return out;
}

} // namespace

TEST(MessageDates, EveryLanguageHasItsOrder)
{
    struct SCase
    {
        const char* Date;
        int Language;
        const char* Shown; // null: nothing written
    };
    // Besides the order per language, the rows fix what input is accepted: fields without leading
    // zeros are padded, slashes work as well as dashes, and a missing time reads as midnight. An
    // unknown language, an empty date and a null one write nothing.
    const std::vector<SCase> cases = {
        {"2009-7-15 8:5:9", 0, "07/15/2009 08:05:09"},
        {"2009-07-15 08:05:09", 1, "07/15/2009 08:05:09"},
        {"2009-07-15 08:05:09", 2, "15.07.2009 08:05:09"},
        {"2009-07-15 08:05:09", 3, "15/07/2009 08:05:09"},
        {"2009-07-15 08:05:09", 4, "15/07/2009 08:05:09"},
        {"2009-07-15 08:05:09", 5, "15/07/2009 08:05:09"},
        {"2009-07-15", 0, "07/15/2009 00:00:00"},
        {"2009/12/31 23:59:58", 0, "12/31/2009 23:59:58"},
        {"2009-07-15 08:05:09", 6, nullptr},
        {"", 0, nullptr},
        {nullptr, 0, nullptr},
    };
    for (const SCase& c : cases) {
        // The marker tells "nothing written" apart from "an empty string written", which a buffer
        // cleared beforehand could not.
        char out[32] = "untouched";
        VantorStateMessage::GetDateTimeStrByLang(c.Date, out, sizeof(out), c.Language);
        EXPECT_STREQ(out, c.Shown ? c.Shown : "untouched")
            << (c.Date ? c.Date : "(null)") << " " << c.Language;
    }
    // A short buffer stays terminated.
    char small[6];
    // Six bytes hold the five characters "07/15" and the terminator; the rest of the date is
    // dropped.
    VantorStateMessage::GetDateTimeStrByLang("2009-07-15 08:05:09", small, sizeof(small), 0);
    EXPECT_STREQ(small, "07/15");
}

TEST(MessageLinks, TheFirstWebLinkOfABody)
{
    struct SCase
    {
        const char* Text;
        int Start, End;
    };
    // The end is one past the link's last character: in the first row 14 characters from 4 give
    // 18. The scheme matches in either case, a space, tab, newline or the end of the text closes
    // the link, and a scheme with nothing after it is no link.
    const std::vector<SCase> cases = {
        {"see http://a.org/x now", 4, 18},
        {"HTTP://A.org\tand", 0, 12},
        {"at http://a.b\nnext", 3, 13},
        {"run http://a.b/c", 4, 16},
        {"ends in http://", -1, -1},
        {"http:/ no", -1, -1},
        {"two http://a http://b", 4, 12},
        {"", -1, -1},
        {nullptr, -1, -1},
    };
    for (const SCase& c : cases) {
        // 7 is no expected value in the table, so the -1 of a text without a link has to be
        // written by the call itself.
        int start = 7, end = 7;
        VantorStateMessage::checkHttpLink(c.Text, start, end);
        EXPECT_EQ(start, c.Start) << (c.Text ? c.Text : "(null)");
        EXPECT_EQ(end, c.End) << (c.Text ? c.Text : "(null)");
    }
}

TEST_F(MessageScreen, TapSelectsTheSecondTapReadsAndTheLinkOpens)
{
    VantorStateMessage* inbox = openInbox(
        twoHeaders(), {{"76", R"({"body": "f|76|r|s|Visit HTTP://example.org/cake today"})"}});
    ASSERT_NE(inbox, nullptr);
    EXPECT_EQ(inbox->SubState(), VantorStateMessage::INBOX);
    EXPECT_EQ(inbox->Selected(), 0);
    EXPECT_STREQ(VantorState::m_gl_message->getMsgTitle(0), "Hello there"); // decoded
    EXPECT_EQ(VantorStateMessage::GetNewMsgCount(), 1);
    // A drag selects nothing; a tap selects; a second tap reads.
    inbox->HandleEvent({true, 1, 200, 60 + 46});
    inbox->HandleEvent({false, 3, 200, 80 + 46});
    inbox->HandleEvent({false, 2, 200, 80 + 46});
    EXPECT_EQ(inbox->Selected(), 0);
    // Rows are 46 pixels high from y 50, so y 106 falls in the second row: (106 - 50) / 46 is 1.
    touch(inbox, 200, 60 + 46);
    EXPECT_EQ(inbox->Selected(), 1);
    EXPECT_EQ(inbox->SubState(), VantorStateMessage::INBOX);
    const size_t before = functions().size();
    touch(inbox, 200, 60 + 46);
    EXPECT_EQ(inbox->SubState(), VantorStateMessage::WAITING);
    EXPECT_TRUE(inbox->IsProcess());
    ASSERT_TRUE(settle(inbox));
    const std::vector<int> sent = functions();
    // Comparing the whole tail, not just the last number, also catches a request sent twice or in
    // the wrong order.
    EXPECT_EQ(std::vector<int>(sent.begin() + long(before), sent.end()),
              (std::vector<int>{76, 61}));
    EXPECT_EQ(inbox->SubState(), VantorStateMessage::READING);
    EXPECT_STREQ(inbox->LinkText(), "HTTP://example.org/cake");
    const int* rect = inbox->LinkRect();
    // Without a width the link has no place on the screen, and the midpoint taken next would prove
    // nothing.
    ASSERT_GT(rect[2], rect[0]);
    const int x = (rect[0] + rect[2]) / 2, y = rect[1] + 4;
    ASSERT_TRUE(inbox->IsTouchInLinkArea(x, y));
    EXPECT_FALSE(inbox->IsTouchInLinkArea(rect[0] - 20, y));
    touch(inbox, x, y);
    EXPECT_EQ(s_opened, (std::vector<std::string>{"HTTP://example.org/cake"}));
    touch(inbox, 110, 270); // text, not the link
    EXPECT_EQ(s_opened.size(), 1u);
}

// Only a tap on the link opens it: a scroll of the text that ends over the
// link, even after an earlier press on it that was cancelled or moved away,
// opens nothing.
TEST_F(MessageScreen, OnlyATapOnTheLinkOpensIt)
{
    VantorStateMessage* inbox = openInbox(
        twoHeaders(), {{"76", R"({"body": "f|76|r|s|Visit HTTP://example.org/cake today"})"}});
    ASSERT_NE(inbox, nullptr);
    // The second row is not selected yet, so it takes two touches: one to select it, one to read
    // it.
    touch(inbox, 200, 60 + 46);
    touch(inbox, 200, 60 + 46);
    ASSERT_TRUE(settle(inbox));
    ASSERT_EQ(inbox->SubState(), VantorStateMessage::READING);
    const int* rect = inbox->LinkRect();
    const int x = (rect[0] + rect[2]) / 2, y = rect[1] + 4;
    ASSERT_TRUE(inbox->IsTouchInLinkArea(x, y));
    const struct
    {
        const char* Name;
        std::vector<vantor::_event> Events;
        bool Opens;
    } cases[] = {
        {"a drag from the text ending on the link",
         {{true, 1, 110, 270}, {false, 3, x, y}, {false, 2, x, y}},
         false},
        {"a cancelled press on the link, then a drag ending on it",
         {{true, 1, x, y},
          {false, 4, x, y},
          {true, 1, 110, 270},
          {false, 3, x, y},
          {false, 2, x, y}},
         false},
        {"a press on the link moved off and back",
         {{true, 1, x, y}, {false, 3, x + 40, y}, {false, 3, x, y}, {false, 2, x, y}},
         false},
        {"a tap on the link, then a drag ending on it",
         {{true, 1, x, y},
          {false, 2, x, y},
          {true, 1, 110, 270},
          {false, 3, x, y},
          {false, 2, x, y}},
         true},
        {"a tap on the link", {{true, 1, x, y}, {false, 2, x, y}}, true},
    };
    // The cases run one after another on the same reading view, so whatever a case leaves behind
    // of its press carries into the next. Only the record of opened links starts afresh.
    for (const auto& c : cases) {
        s_opened.clear();
        for (const vantor::_event& event : c.Events)
            inbox->HandleEvent(event);
        // In the case with a tap followed by a drag, a count of one means that the tap opened the
        // link and the drag added nothing.
        EXPECT_EQ(s_opened.size(), c.Opens ? 1u : 0u) << c.Name;
    }
}

TEST_F(MessageScreen, FriendRequestsAnswerYesOrNo)
{
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        // Each answer needs a fresh sign-in and inbox. The fixture has already been set up when
        // the body starts, so the first round takes that one down too.
        TearDown();
        SetUp();
        VantorStateMessage* inbox = openInbox(
            "x|1|y|8^4^Friend^cy^sp^2009-07-01 10:00:00^0",
            {{"75", R"({"body": "f|75|r|s|x|1|y|8^4^Friend^cy^sp^2009-07-01 10:00:00^0"})"},
             {"76", R"({"body": "f|76|r|s|cy asks to be your friend"})"}});
        ASSERT_NE(inbox, nullptr);
        // One touch is enough here, because the first row is selected from the start.
        touch(inbox, 200, 60);
        // A friend request refreshes the inbox before it is read.
        ASSERT_TRUE(settle(inbox));
        EXPECT_EQ(inbox->SubState(), VantorStateMessage::MESSAGE_BOX);
        inbox->OnMenuItemClicked(yes ? 0x700 : 0x701);
        EXPECT_EQ(inbox->SubState(), VantorStateMessage::WAITING);
        ASSERT_TRUE(settle(inbox));
        // The answer travels as a field of its own, 1 for yes and 0 for no, so the search includes
        // the separators.
        EXPECT_NE(request(62).find(yes ? "|1|" : "|0|"), std::string::npos) << request(62);
        EXPECT_EQ(functions().back(), 75); // refreshed afterwards
        EXPECT_EQ(inbox->SubState(), VantorStateMessage::INBOX);
    }
}

TEST_F(MessageScreen, WritingChecksThenSendsAndShowsTheNotice)
{
    VantorStateMessage* inbox = openInbox(twoHeaders());
    ASSERT_NE(inbox, nullptr);
    struct SCase
    {
        const char* Name;
        const char* Recipient;
        const char* Body;
    };
    const std::vector<SCase> refused = {
        {"no recipient", "", "hi"},
        {"a recipient with a dot", "ann.b", "hi"},
        {"no body", "ann", ""},
    };
    // Counted before the refused attempts and compared after them, once outstanding requests have
    // been answered, so that a message sent by mistake would have had time to show up.
    const size_t before = functions().size();
    for (const SCase& c : refused) {
        SCOPED_TRACE(c.Name);
        inbox->OnMenuItemClicked(0x800);
        ASSERT_EQ(inbox->SubState(), VantorStateMessage::WRITING);
        std::strcpy(inbox->RecipientBuffer(), c.Recipient);
        std::strcpy(inbox->WrittenBody(), c.Body);
        inbox->OnMenuItemClicked(1);
        EXPECT_EQ(inbox->SubState(), VantorStateMessage::MESSAGE_BOX);
        // A release anywhere closes the notice and leads back to the form, not to the inbox. The
        // next attempt, and the successful one after the loop, build on that.
        inbox->HandleEvent({false, 2, 10, 10});
        EXPECT_EQ(inbox->SubState(), VantorStateMessage::WRITING);
    }
    ASSERT_TRUE(runUntilAnswered());
    EXPECT_EQ(functions().size(), before);
    // Sent from the inbox: the inbox is refreshed, then the notice shows.
    std::strcpy(inbox->RecipientBuffer(), "ann");
    std::strcpy(inbox->WrittenBody(), "A first line that is longer than the title\nmore");
    inbox->OnMenuItemClicked(1);
    // No title is typed: it is taken from the body's first line, which has 42 characters, and cut
    // to the first 31.
    EXPECT_STREQ(inbox->Title(), "A first line that is longer tha");
    ASSERT_TRUE(settle(inbox));
    const std::string sent = request(77);
    EXPECT_NE(sent.find(test::base64("A first line that is longer tha")), std::string::npos)
        << sent;
    EXPECT_EQ(functions().back(), 75);
    EXPECT_EQ(inbox->SubState(), VantorStateMessage::MESSAGE_BOX);
    // The box will close to the inbox and not to the form, as the message has gone out.
    EXPECT_EQ(inbox->PrevSubState(), VantorStateMessage::INBOX);
}

TEST_F(MessageScreen, OpenedWithARecipientClosesAfterTheNotice)
{
    ASSERT_TRUE(signIn());
    VantorState* menu = Main->GetCurState();
    // A name too long for the field is not taken in part.
    auto* cut = new VantorStateMessage(Main.get(), "a-name-longer-than-15");
    EXPECT_STREQ(cut->Recipient(), "");
    // This screen was never pushed, so the test still owns it. The one pushed below is handed to
    // the main object and is not deleted here.
    delete cut;
    const char* friendName = "ann";
    auto* writing = new VantorStateMessage(Main.get(), friendName);
    ASSERT_TRUE(Main->PushVantorState(writing));
    EXPECT_EQ(writing->SubState(), VantorStateMessage::WRITING);
    EXPECT_STREQ(writing->Recipient(), "ann");
    std::strcpy(writing->WrittenBody(), "hi");
    Double->script({{"77", R"({"body": "f|77|r|s|"})"}});
    writing->OnMenuItemClicked(1);
    ASSERT_TRUE(settle(writing));
    EXPECT_EQ(writing->SubState(), VantorStateMessage::MESSAGE_BOX);
    writing->HandleEvent({false, 2, 10, 10});
    // Opened straight over the menu, the screen has no inbox to fall back to, so closing the
    // notice closes the screen itself. `writing` must not be used from here on.
    EXPECT_EQ(Main->GetCurState(), menu);
}

TEST_F(MessageScreen, AReplyTakesTheSenderCutOnACharacter)
{
    // "ééééééé" is 14 bytes; one more "é" would end past 15.
    const std::string name = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9x\xC3\xA9";
    VantorStateMessage* inbox =
        openInbox("x|1|y|5^2^" + test::base64("Hi") + "^" + name + "^sp^2009-07-15 08:05:09^0");
    ASSERT_NE(inbox, nullptr);
    // The sender's name is 17 bytes: seven two-byte characters, an x and another two-byte
    // character. The reply form still opens, but with an empty recipient, as a shortened name
    // could belong to someone else.
    inbox->OnMenuItemClicked(0x900);
    EXPECT_EQ(inbox->SubState(), VantorStateMessage::WRITING);
    EXPECT_EQ(std::string(inbox->Recipient()), ""); // does not fit whole: not sent
}

TEST_F(MessageScreen, AGlideRestsOnARowBoundary)
{
    std::string headers = "x|9|y";
    for (int i = 0; i < 9; ++i)
        headers += "|" + std::to_string(i + 1) + "^1^T" + std::to_string(i) +
                   "^ann^sp^2009-07-15 08:05:09^1";
    VantorStateMessage* inbox = openInbox(headers);
    ASSERT_NE(inbox, nullptr);
    // The flicks follow each other on one list, so each starts from where the last came to rest.
    // The negative one moves the finger down and scrolls the list back.
    for (const int flick : {23, 5, -17}) {
        inbox->HandleEvent({true, 1, 200, 200});
        inbox->HandleEvent({false, 3, 200, 200 - flick});
        // A frame between the move and the release lets the list take in the movement before it is
        // let go.
        Main->Update();
        inbox->HandleEvent({false, 2, 200, 200 - flick});
        // The boundary holds only once the glide has ended, so the offset is read after 60 frames
        // and not right after the release.
        for (int frame = 0; frame < 60; ++frame)
            Main->Update();
        EXPECT_EQ(inbox->Offset() % VantorStateMessage::kRowHeight, 0) << flick;
        EXPECT_LE(inbox->Offset(), 46 * 5);
    }
}

// A touch cancelled as the application resigns lets go as a lift does but
// opens nothing: a dragged inbox glides on to a row as after a lift, and
// after a grab of the reading view's bar the next drag moves the text with
// the finger.
TEST_F(MessageScreen, ACancelledTouchLetsGoOfTheListAndTheBarAndOpensNothing)
{
    std::string headers = "x|9|y";
    for (int i = 0; i < 9; ++i)
        headers += "|" + std::to_string(i + 1) + "^1^T" + std::to_string(i) +
                   "^ann^sp^2009-07-15 08:05:09^1";
    std::string body;
    for (int i = 0; i < 40; ++i)
        body += "Line " + std::to_string(i) + " of a long message. ";
    VantorStateMessage* inbox =
        openInbox(headers, {{"76", "{\"body\": \"f|76|r|s|" + body + "\"}"}});
    ASSERT_NE(inbox, nullptr);
    const size_t before = functions().size();
    int rest[2] = {};
    for (const End end : {End::Lifted, End::Cancelled}) {
        // Both endings start from the same offset, otherwise their resting places could not be
        // compared. The drag of 23 pixels is half a row, so the list has to glide to reach a
        // boundary.
        inbox->ChangeOffset(0);
        stroke({{200, 200}, {200, 177}}, end);
        frames(60);
        rest[end == End::Cancelled] = inbox->Offset();
    }
    EXPECT_EQ(rest[1], rest[0]);
    EXPECT_EQ(rest[1] % VantorStateMessage::kRowHeight, 0);
    EXPECT_EQ(inbox->SubState(), VantorStateMessage::INBOX);
    EXPECT_EQ(inbox->Selected(), 0);
    ASSERT_TRUE(runUntilAnswered());
    EXPECT_EQ(functions().size(), before);

    inbox->ChangeOffset(0);
    tap(200, 50 + 20); // the selected row: read
    ASSERT_TRUE(settle(inbox));
    ASSERT_EQ(inbox->SubState(), VantorStateMessage::READING);
    stroke({{380, 103 + 5}, {380, 150}}, End::Cancelled); // the bar's thumb
    frames(10);
    // An offset above 0 proves that the stroke caught the bar; without that, the drag below would
    // not test whether the bar was let go.
    const int offset = inbox->Offset();
    ASSERT_GT(offset, 0);
    // Thirty pixels up on the text must add exactly 30 to the offset. Were the bar still held, the
    // same movement would scroll back, since pulling the bar down is what raised the offset.
    stroke({{200, 200}, {200, 170}, {200, 170}});
    EXPECT_EQ(inbox->Offset(), offset + 30);
    EXPECT_TRUE(s_opened.empty());
}

TEST_F(MessageScreen, TheInboxShowsReadAndUnreadIcons)
{
    const auto icons = [&](const std::string& headers) {
        VantorStateMessage* inbox = openInbox(headers);
        // An ASSERT returns without a value and so cannot be used in a lambda that returns one;
        // hence EXPECT here.
        EXPECT_NE(inbox, nullptr);
        Main->Update();
        // The lower left of each row's letter, unread at y + 62 or read at
        // y + 57.
        return std::vector<SPixel>{screenPixel(24, 76), screenPixel(24, 46 + 76)};
    };
    const std::vector<SPixel> a = icons(twoHeaders(0, 1));
    TearDown();
    SetUp();
    // The same two rows with their flags swapped: each row is seen with both icons, so a
    // difference that came from the row's position would not pass.
    const std::vector<SPixel> b = icons(twoHeaders(1, 0));
    // An unread letter is light, a read one grey.
    const auto unread = [](const SPixel& p) { return p.R > 200 && p.G > 200; };
    const auto read = [](const SPixel& p) { return p.R > 100 && p.R < 190 && p.B > p.R; };
    EXPECT_TRUE(unread(a[0])) << a[0];
    EXPECT_TRUE(read(a[1])) << a[1];
    EXPECT_TRUE(read(b[0])) << b[0];
    EXPECT_TRUE(unread(b[1])) << b[1];
}

TEST_F(MessageScreen, LongTitlesAndSendersAreCutOnOneLineInTheirPlaces)
{
    std::string words;
    // Eleven characters at a time overshoot to 253, which the resize trims to 250.
    while (words.size() < 250)
        words += "Long title ";
    words.resize(250);
    const std::string glued(500, 'W'), sender(500, 'M');
    // Plain messages, whose titles come as they are; the parser keeps 255
    // bytes of the glued one, more than its column shows.
    VantorStateMessage* inbox = openInbox(
        "x|4|y|5^1^" + words + "^ann^sp^2009-07-15 08:05:09^0|6^1^" + glued +
            "^bo^sp^2009-07-01 10:00:00^1|7^1^Two\\nlines^cy^sp^2009-07-01 10:00:00^1|8^1^Hi^" +
            sender + "^sp^2009-07-01 10:00:00^1",
        {{"76", R"({"body": "f|76|r|s|Hi"})"}});
    ASSERT_NE(inbox, nullptr);
    ASSERT_EQ(VantorState::m_gl_message->getMsgListCount(), 4);
    Main->Update();
    const std::vector<test::SRgb8> titled = test::grabScreen();
    // Blanking the titles and drawing again leaves the titles as the difference between the two
    // pictures, so their ink can be located without knowing the background.
    for (int i = 0; i < 4; ++i)
        VantorState::m_gl_message->setMsgTitle(i, "");
    Main->Update();
    const std::vector<test::SRgb8> untitled = test::grabScreen();
    // Each row's title stays on its line, from x 165 to the date's column
    // and above the row's separator.
    std::vector<int> inked(4, 0);
    for (const auto& [x, y] : differences(titled, untitled)) {
        const int row = (y - 50) / 46;
        // The test for y >= 50 is needed beside the row number: integer division rounds towards
        // zero, so y 49 would also give row 0. For row 1 the title may reach down to y 138.
        const bool inside = y >= 50 && row < 4 && x >= 165 && x < 370 && y < 50 + 46 * row + 43;
        EXPECT_TRUE(inside) << "title ink at " << x << ", " << y;
        if (inside)
            ++inked[size_t(row)];
    }
    // The fourth title is just "Hi", too little ink to ask for, so it is held only to its place.
    for (int row = 0; row < 3; ++row)
        EXPECT_GT(inked[size_t(row)], 20) << row;

    // The reading view's sender ends left of the delete button, like a
    // short one.
    const auto read = [&](int row) {
        inbox->ChangeOffset(46 * row);
        // The touch goes by the offset the list really has, which may be less than the one asked
        // for: at offset 0 the fourth row is touched at y 198. On the first row, selected from the
        // start, the first touch already asks for the message and the second falls into the wait.
        touch(inbox, 200, 60 + 46 * row - inbox->Offset());
        touch(inbox, 200, 60 + 46 * row - inbox->Offset());
        EXPECT_TRUE(settle(inbox));
        EXPECT_EQ(inbox->SubState(), VantorStateMessage::READING);
        Main->Update();
        const std::vector<test::SRgb8> shown = test::grabScreen();
        inbox->OnMenuItemClicked(0);
        EXPECT_TRUE(settle(inbox));
        return shown;
    };
    const std::vector<test::SRgb8> shortSender = read(0), longSender = read(3);
    int senderInk = 0;
    for (const auto& [x, y] : differences(shortSender, longSender)) {
        // The two messages also differ elsewhere in the view, so only the band with the sender's
        // line is looked at.
        if (y < 55 || y > 85)
            continue;
        EXPECT_LT(x, 395) << "sender ink at " << x << ", " << y;
        ++senderInk;
    }
    // Keeps the check above from passing merely because no sender was drawn.
    EXPECT_GT(senderInk, 50);
}

TEST_F(MessageScreen, ARefreshShowsTheNewDates)
{
    const auto headers = [](const char* firstDate) {
        return std::string("x|2|y|5^1^One^ann^sp^") + firstDate +
               "^0|6^1^Two^bo^sp^2009-07-01 10:00:00^0";
    };
    // The date column of a row, pixel by pixel.
    const auto dates = [](int row) {
        std::vector<SPixel> pixels;
        // Every second pixel in both directions is enough to tell two dates apart. The second row
        // is sampled from y 98 to 140.
        for (int y = 52 + row * 46; y < 96 + row * 46; y += 2)
            for (int x = 372; x < 470; x += 2)
                pixels.push_back(screenPixel(x, y));
        return pixels;
    };
    VantorStateMessage* inbox = openInbox(headers("2009-07-15 08:05:09"));
    ASSERT_NE(inbox, nullptr);
    Main->Update();
    const std::vector<SPixel> first = dates(0), second = dates(1);
    Double->script({{"75", "{\"body\": \"f|75|r|s|" + headers("2011-12-24 23:41:17") + "\"}"}});
    inbox->OnMenuItemClicked(0x804);
    ASSERT_TRUE(settle(inbox));
    Main->Update();
    // The second message comes back with the same date, so its unchanged pixels show that the
    // first row's change comes from its new date and not from a shift of the whole list.
    EXPECT_NE(dates(0), first);
    EXPECT_EQ(dates(1), second);
}

TEST_F(MessageScreen, DeletionAndTheSentBox)
{
    // A header of the sent box has no type field: the title follows the id directly.
    VantorStateMessage* inbox = openInbox(
        twoHeaders(), {{"92", R"({"body": "f|92|r|s|x|1|y|9^)" + test::base64("Sent one") +
                                  R"(^sp^ann^2009-07-15 08:05:09^1"})"},
                       {"93", "{\"body\": \"f|93|r|s|" + test::base64("my words") + "\"}"}});
    ASSERT_NE(inbox, nullptr);
    struct SStep
    {
        const char* Name;
        int Item; // a menu item, or -1 for a double tap on the first row
        std::vector<int> Sent;
        int SubState;
    };
    // The steps form one session: each starts in the sub-state that the step before it left, so
    // they cannot be reordered or dropped singly. The same menu items serve both boxes, and the
    // requests show which box was meant: 78 and 75 from the inbox, 94 and 92 from the sent box.
    const std::vector<SStep> steps = {
        {"delete asks first", 0x801, {}, VantorStateMessage::MESSAGE_BOX},
        {"no keeps it", 0x701, {}, VantorStateMessage::INBOX},
        {"delete again", 0x801, {}, VantorStateMessage::MESSAGE_BOX},
        {"yes deletes and refreshes", 0x700, {78, 75}, VantorStateMessage::INBOX},
        {"the sent box", 0x805, {92}, VantorStateMessage::SENT_BOX},
        {"reading a sent message", -1, {93}, VantorStateMessage::READING},
        {"back to the sent box", 0, {92}, VantorStateMessage::SENT_BOX},
        {"delete a sent message", 0x801, {}, VantorStateMessage::MESSAGE_BOX},
        {"yes deletes it there", 0x700, {94, 92}, VantorStateMessage::SENT_BOX},
        {"back from the sent box", 0, {75}, VantorStateMessage::INBOX},
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.Name);
        const size_t before = functions().size();
        if (step.Item < 0) {
            touch(inbox, 200, 60);
            touch(inbox, 200, 60);
        } else {
            inbox->OnMenuItemClicked(step.Item);
        }
        ASSERT_TRUE(settle(inbox));
        const std::vector<int> sent = functions();
        EXPECT_EQ(std::vector<int>(sent.begin() + long(before), sent.end()), step.Sent);
        EXPECT_EQ(inbox->SubState(), step.SubState);
    }
    // 9 is the id of the only message in the scripted sent box.
    EXPECT_NE(request(94).find("|9|"), std::string::npos) << request(94);
}

TEST_F(MessageScreen, AnUnreadableAnswerEndsTheWaitWithAWayBack)
{
    // The third field is neither "s" nor "e".
    VantorStateMessage* inbox = openInbox(twoHeaders(), {{"76", R"({"body": "f|76|r|"})"}});
    ASSERT_NE(inbox, nullptr);
    touch(inbox, 200, 60);
    ASSERT_EQ(inbox->SubState(), VantorStateMessage::WAITING);
    ASSERT_TRUE(settle(inbox));
    EXPECT_EQ(functions().back(), 76);
    EXPECT_EQ(inbox->SubState(), VantorStateMessage::MESSAGE_BOX);
    // The screen reported itself busy while waiting; the failure has to end that as well, or it
    // would look busy behind its own message.
    EXPECT_FALSE(inbox->IsProcess());
    EXPECT_STREQ(inbox->m_pMessageBox->m_szText, VantorState::GetErrorString(-2));
    inbox->HandleEvent({false, 2, 240, 160});
    EXPECT_EQ(inbox->SubState(), VantorStateMessage::INBOX);
    // Closing the box is not enough: the inbox must still react to touches and lead back to the
    // menu, state 3.
    tap(22, 261); // Back
    EXPECT_EQ(Main->GetCurState()->State(), 3);
}
