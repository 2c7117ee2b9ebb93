/*
 * Drives the friends screen with touches, menu item numbers and scripted service answers, then
 * checks what it selects, sends, shows and draws. A case describes its friends as SFriendSpec
 * values, openFriends puts the screen up with them, and drag, stroke or HandleEvent act as the
 * finger. Requests run over several frames, so settle, runUntil or runUntilAnswered stand between
 * an action and the check of its result. To see what one action sent, a case notes
 * functions().size() first and compares since() afterwards. Rows are 50 pixels high from y = 58,
 * hence the taps at 78, 128 and 178.
 */
#include "online/game/states/VantorStateChat.h"
#include "online/game/states/VantorStateFriends.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/ShellServices.h"
#include "online/game/CVantor.h"
#include "online/game/states/VantorScreenUtil.h"
#include "online/game/states/VantorStateMessage.h"
#include "online/gles/CGLImage.h"
#include "online/menu/CVantorMessageBox.h"
#include "online/menu/VantorMenu.h"
#include "online/menu/VantorMenuItem.h"
#include "online/text/StringManager.h"
#include "tests/support/Base64.h"
#include "tests/support/FriendsScreenTest.h"
#include "tests/support/OnlineLayout.h"

using test::screenPixel;
using test::SFriendSpec;
using test::smallPngBase64;
using test::SPixel;

namespace
{

// Mode and name of the games started, in order. It outlives a single test, so a test that reads it
// clears it first.
std::vector<std::pair<int, std::string>> s_started;

// Takes the place of a real game start through g_autoStartGameHook. A null name is kept as an
// empty string, since a std::string must not be built from null.
void recordStart(int mode, const char* name)
{
    s_started.push_back({mode, name ? name : ""});
}

class FriendsScreen : public test::FriendsScreenTest
{
protected:
    void SetUp() override { start(ONLINE_CONTENT_DIR); }
    // A box without a text reads as an empty string, so the result can be compared as a C string
    // in either case.
    const char* shownText(VantorStateFriends* screen) const
    {
        return screen->m_pMessageBox->m_szText ? screen->m_pMessageBox->m_szText : "";
    }
};

// Builds friends with distinct names and the spec's defaults otherwise: named(3) gives pal0, pal1
// and pal2, named(0) an empty list.
std::vector<SFriendSpec> named(int count)
{
    std::vector<SFriendSpec> friends;
    for (int i = 0; i < count; ++i)
        friends.push_back(SFriendSpec("pal" + std::to_string(i)));
    return friends;
}

// Allows 8 per channel, so a red of 30 matches 22 to 38. The flag's blue (30, 60, 160) and red
// (200, 30, 40) differ by at least 30 in every channel, so no pixel can match both.
bool near(const SPixel& a, int r, int g, int b)
{
    return std::abs(a.R - r) <= 8 && std::abs(a.G - g) <= 8 && std::abs(a.B - b) <= 8;
}

} // namespace

// The drag of 30 sets both the offset and the speed of the glide. The speed drops by 4 a frame
// down to 2, then the list creeps on by single pixels until a row stands at the top.
TEST_F(FriendsScreen, AFlingOf30SlowsByFourThenCreepsToARow)
{
    VantorStateFriends* screen = openFriends(named(10));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->List(0).count, 10);
    drag(screen, 200, 200, {-30});
    EXPECT_EQ(screen->List(0).offset, 30);
    std::vector<int> steps;
    // The loop header renews last after the body, so each pass compares with the offset before its
    // Update. Frames without movement add nothing. The glide takes 50 frames, and the 30 left over
    // would show up in steps if the list moved again.
    for (int frame = 0, last = 30; frame < 80; ++frame, last = screen->List(0).offset) {
        Main->Update();
        if (screen->List(0).offset != last)
            steps.push_back(screen->List(0).offset - last);
    }
    // These eight steps sum to 128 and take the offset from 30 to 158. The 42 single pixels added
    // below lead to 200, which is four rows of 50.
    std::vector<int> expected = {30, 26, 22, 18, 14, 10, 6, 2};
    expected.insert(expected.end(), 42, 1);
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(screen->List(0).offset, 200);
    EXPECT_EQ(screen->List(0).velocity, 0);
    EXPECT_EQ(screen->SubScreen(), VantorStateFriends::LIST);
    // Never past the last row, whole above the back button: three friends
    // do not scroll at all, a fourth's row a little.
    const int view = screen->List(0).view();
    // Four rows need 200 pixels, so a view below that is what makes the last expectation a
    // positive offset.
    EXPECT_LT(view, 200);
    screen->ChangeOffset(5000, 0);
    EXPECT_EQ(screen->List(0).offset, 500 - view);
    // Three rows take 150 pixels and fit the view, so the offset is held at 0 whatever is asked
    // for. With four rows the limit is 200 less the view.
    screen->ChangeFriendCount(3);
    screen->ChangeOffset(60, 0);
    EXPECT_EQ(screen->List(0).offset, 0);
    screen->ChangeFriendCount(4);
    screen->ChangeOffset(60, 0);
    EXPECT_EQ(screen->List(0).offset, 200 - view);
}

TEST_F(FriendsScreen, TapsSelectAndDragsDoNot)
{
    std::vector<SFriendSpec> friends = named(3);
    friends[2].State = 4;
    VantorStateFriends* screen = openFriends(friends);
    ASSERT_NE(screen, nullptr);
    // A row is (y - 58) / 50: 128 gives row 1, 178 row 2, and 240 gives row 3, which three friends
    // do not have. In the first case the finger travels 6 pixels in all but ends 2 from its start,
    // and still counts as a tap. Selected is -1 where no page opens, and SelectedFriend is then
    // not compared.
    const struct
    {
        int Y;
        std::vector<int> Steps;
        int SubScreen, Selected;
    } cases[] = {
        {128, {2, -2, 2}, VantorStateFriends::DETAIL, 1}, // steps of 2: a tap
        {78, {}, VantorStateFriends::DETAIL, 0},
        {128, {3}, VantorStateFriends::LIST, -1}, // one step of 3: a drag
        {178, {}, VantorStateFriends::LIST, -1},  // state 4
        {240, {}, VantorStateFriends::LIST, -1},  // below the last friend
    };
    for (const auto& c : cases) {
        // A case that opened a friend's page leaves it up, and the next tap would land on that
        // page instead of the list.
        if (screen->SubScreen() == VantorStateFriends::DETAIL)
            screen->OnMenuItemClicked(0); // back to the list
        ASSERT_EQ(screen->SubScreen(), VantorStateFriends::LIST);
        drag(screen, 200, c.Y, c.Steps);
        EXPECT_EQ(screen->SubScreen(), c.SubScreen) << c.Y;
        if (c.Selected >= 0) {
            EXPECT_EQ(screen->SelectedFriend(), c.Selected) << c.Y;
        }
    }
}

TEST_F(FriendsScreen, ThePickerFillsTheMessageRecipient)
{
    // Eight letters of two bytes each, 16 bytes in all. The recipient is expected to stay empty
    // rather than hold a cut name: a cut after 15 bytes would split the last letter.
    const std::string tooLong = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
    VantorStateFriends* screen = openFriends({{"ann"}, {tooLong}});
    ASSERT_NE(screen, nullptr);
    for (const std::string& expected : {std::string("ann"), std::string()}) {
        // Pushed onto the state stack and taken off again with PopVantorState below; the test does
        // not delete it itself.
        auto* writing = new VantorStateMessage(Main.get(), "x");
        ASSERT_TRUE(Main->PushVantorState(writing));
        // Item 0xB01 opens the friends screen, state 2, over the message. It comes up some frames
        // later, hence the wait before the cast.
        writing->OnMenuItemClicked(0xB01);
        ASSERT_TRUE(runUntil([&] { return Main->GetCurState()->State() == 2; }));
        auto* picker = static_cast<VantorStateFriends*>(Main->GetCurState());
        EXPECT_TRUE(picker->IsPicker());
        // The picker has no add-friend button.
        picker->HandleEvent({true, 1, 430, 20});
        // Had this tap opened anything, the tap on a row that follows would not reach the list,
        // and the message would not come back on top.
        picker->HandleEvent({false, 2, 430, 20});
        drag(picker, 200, expected.empty() ? 128 : 78, {});
        // The chosen name is handed over and the picker gone after one more frame; before it the
        // picker may still be the current state.
        Main->Update();
        ASSERT_EQ(Main->GetCurState(), writing);
        EXPECT_EQ(std::string(writing->Recipient()), expected);
        EXPECT_EQ(writing->SubState(), VantorStateMessage::WRITING);
        // Takes the message off as well, so the second pass starts from the friends screen again.
        // The check after the loop proves that this screen stayed underneath both times.
        Main->PopVantorState(false);
        Main->Update();
    }
    EXPECT_EQ(Main->GetCurState(), screen);
}

// The first three names are refused on the spot with a message and no request, the last one is
// sent. "aNN" is refused although the list holds "Ann", so the comparison ignores case.
TEST_F(FriendsScreen, AddingAFriendChecksTheName)
{
    VantorStateFriends* screen = openFriends({{"Ann"}});
    ASSERT_NE(screen, nullptr);
    const struct
    {
        const char* Name;
        const char* Shown; // null: sent
    } cases[] = {
        {"BoB", vantor::GetString(175, -1)},
        {"a b", VantorState::GetErrorString(67)},
        {"aNN", VantorState::GetErrorString(1005)},
        {"newpal", nullptr},
    };
    for (const auto& c : cases) {
        const size_t from = functions().size();
        // Writing into the buffer stands for what a text entry would leave there. The next Update
        // takes the name, empties the buffer and either refuses or sends it.
        std::strcpy(screen->AddFriendName(), c.Name);
        Main->Update();
        EXPECT_STREQ(screen->AddFriendName(), "");
        if (c.Shown) {
            EXPECT_EQ(screen->SubScreen(), VantorStateFriends::MESSAGE) << c.Name;
            EXPECT_STREQ(shownText(screen), c.Shown) << c.Name;
            // Gives a request sent by mistake the time to reach the double; without the wait the
            // empty list below could pass too early.
            ASSERT_TRUE(runUntilAnswered()) << c.Name;
            EXPECT_EQ(since(from), std::vector<int>{}) << c.Name;
            // A release alone, without a press before it, closes the message.
            screen->HandleEvent({false, 2, 10, 10});
        } else {
            ASSERT_TRUE(settle(screen));
            // A successful request 59 is followed by 61, which fetches the friend list afresh.
            EXPECT_EQ(since(from), (std::vector<int>{59, 61}));
            EXPECT_NE(request(59).find("|n|newpal|"), std::string::npos);
        }
        EXPECT_EQ(screen->SubScreen(), VantorStateFriends::LIST) << c.Name;
    }
}

// A reputation of 2.5 lights stars 0, 1 and 2 in the list but just 0 and 1 on the page: the list
// rounds the half up, the page drops it.
TEST_F(FriendsScreen, HalfAStarShowsFilledInTheListAndEmptyOnThePage)
{
    std::vector<SFriendSpec> friends = {{"ann"}};
    friends[0].Reputation = "2.5";
    VantorStateFriends* screen = openFriends(friends);
    ASSERT_NE(screen, nullptr);
    // Pixels are read from the last frame drawn, so an Update has to come before the samples here
    // and again after the page opens.
    Main->Update();
    // The list's stars stand 4 pixels above their place: their middle.
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(test::golden(screenPixel(11 + 15 * j, 58 + 37)), j < 3) << j;
    drag(screen, 200, 78, {});
    ASSERT_EQ(screen->SubScreen(), VantorStateFriends::DETAIL);
    Main->Update();
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(test::golden(screenPixel(144 + 21 * j, 55)), j < 2) << j;
}

TEST_F(FriendsScreen, TheFlagShowsAtHalfScaleInARowAndBelowTheAvatarOnThePage)
{
    VantorStateFriends* screen = openFriends({{"ann"}});
    ASSERT_NE(screen, nullptr);
    Main->Update();
    // The 32 × 20 flag of "US" (blue over red) as 16 × 10 at (24, 64).
    EXPECT_TRUE(near(screenPixel(32, 66), 30, 60, 160));
    // The flag covers y 64 to 73, blue above 69 and red below. At full size it would still be red
    // at y = 78 and still be blue at x = 44, so the two negative checks catch a flag drawn without
    // the scaling.
    EXPECT_TRUE(near(screenPixel(32, 71), 200, 30, 40));
    EXPECT_FALSE(near(screenPixel(32, 78), 200, 30, 40));
    EXPECT_FALSE(near(screenPixel(44, 66), 30, 60, 160));
    // On the page, at (22, 119) below the avatar's frame (21, 14, 99 x 99),
    // and nothing of it beside the frame.
    drag(screen, 200, 78, {});
    ASSERT_EQ(screen->SubScreen(), VantorStateFriends::DETAIL);
    Main->Update();
    // At half scale from y = 119 the blue ends at 124 and the red at 129. A flag of 20 rows would
    // be red at 131, which the third check rules out.
    EXPECT_TRUE(near(screenPixel(30, 121), 30, 60, 160));
    EXPECT_TRUE(near(screenPixel(30, 126), 200, 30, 40));
    EXPECT_FALSE(near(screenPixel(30, 131), 200, 30, 40));
    // The samples lie 2 pixels apart, closer than either 5-pixel band of the flag is high, so a
    // misplaced flag cannot slip between them.
    for (int y = 96; y < 116; y += 2)
        for (int x = 2; x < 24; x += 2) {
            EXPECT_FALSE(near(screenPixel(x, y), 30, 60, 160)) << x << ", " << y;
            EXPECT_FALSE(near(screenPixel(x, y), 200, 30, 40)) << x << ", " << y;
        }
}

TEST_F(FriendsScreen, RecordsWithoutANameNeverBecomeRowsOrRequests)
{
    // A list answer announcing four friends of which two have no name.
    VantorStateFriends* screen =
        openFriends({{"ann"}, {""}, {"bo"}, {""}}, "1^A^30",
                    {answer(87, "11^T^d^5"), answer(86, "11^T^d^5"), answer(90, "5", true)});
    ASSERT_NE(screen, nullptr);
    // The count follows the named records, not the four announced, so "bo" moves up to row 1.
    ASSERT_EQ(screen->List(0).count, 2);
    for (int row = 0; row < screen->List(0).count; ++row) {
        SCOPED_TRACE(row);
        // Taps the middle region of each row, at y = 78 and then 128. Item 1540 opens the
        // comparison, and the two clicks on item 0 lead back over the page to the list, where the
        // next row can be tapped.
        drag(screen, 200, 58 + 50 * row + 20, {});
        ASSERT_EQ(screen->SubScreen(), VantorStateFriends::DETAIL);
        screen->OnMenuItemClicked(1540);
        ASSERT_TRUE(settle(screen));
        ASSERT_EQ(screen->SubScreen(), VantorStateFriends::COMPARE);
        screen->OnMenuItemClicked(0);
        screen->OnMenuItemClicked(0);
        ASSERT_EQ(screen->SubScreen(), VantorStateFriends::LIST);
    }
    // Hides the helper named() for the rest of this test.
    std::vector<std::string> named;
    // An empty name would stand in a request as "|n||". From requests 63 and 87 the text between
    // "|n|" and the next bar is collected; where no bar follows, substr runs to the end of the
    // line.
    for (const std::string& line : sent()) {
        EXPECT_EQ(line.find("|n||"), std::string::npos) << line;
        if (line.find("f|63|") != std::string::npos || line.find("f|87|") != std::string::npos)
            if (size_t n = line.find("|n|"); n != std::string::npos)
                named.push_back(line.substr(n + 3, line.find('|', n + 3) - n - 3));
    }
    // Each friend's game list and trophies are asked for under the name.
    EXPECT_NE(std::find(named.begin(), named.end(), "ann"), named.end());
    EXPECT_NE(std::find(named.begin(), named.end(), "bo"), named.end());
}

// The second friend is used on purpose: an action that fell back to the first row would name "ann"
// in its request.
TEST_F(FriendsScreen, DeletingAndRatingActOnTheFriendShown)
{
    VantorStateFriends* screen =
        openFriends({{"ann"}, {"cyd"}}, "1^A^30", {answer(67, "g|4|b|1"), answer(68, "")});
    ASSERT_NE(screen, nullptr);
    drag(screen, 200, 128, {});
    ASSERT_EQ(screen->SelectedFriend(), 1);
    // Rating: the page's area asks for the counts, the good button sends 5.
    screen->HandleEvent({true, 1, 200, 60});
    ASSERT_TRUE(settle(screen));
    ASSERT_EQ(screen->SubScreen(), VantorStateFriends::EVALUATION);
    EXPECT_NE(request(67).find("cyd"), std::string::npos);
    // A press on the good button that slides off before the release leaves the rating at 0. The
    // same press released in place then sends request 68, which shows that the point does hit the
    // button.
    screen->HandleEvent({true, 1, 170, 150});
    screen->HandleEvent({false, 3, 100, 150}); // off the button: cancelled
    screen->HandleEvent({false, 2, 100, 150});
    EXPECT_EQ(screen->EvaluationType(), 0);
    screen->HandleEvent({true, 1, 170, 150});
    screen->HandleEvent({false, 2, 170, 150});
    ASSERT_TRUE(settle(screen));
    EXPECT_NE(request(68).find("cyd"), std::string::npos);
    EXPECT_EQ(screen->SubScreen(), VantorStateFriends::MESSAGE);
    // The release closes the thanks or error box, and the page of the same friend is there again
    // for the deletion.
    screen->HandleEvent({false, 2, 10, 10});
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(screen->SubScreen(), VantorStateFriends::DETAIL);
    // Deleting: asked, then sent for the same friend, back to the list.
    screen->OnMenuItemClicked(1536);
    EXPECT_EQ(screen->SubScreen(), VantorStateFriends::CONFIRM);
    // Cancelling returns to the page without changing the friend shown, so the second question,
    // once confirmed, still concerns "cyd".
    screen->OnMenuItemClicked(CVantorMessageBox::kCancel);
    EXPECT_EQ(screen->SubScreen(), VantorStateFriends::DETAIL);
    screen->OnMenuItemClicked(1536);
    screen->OnMenuItemClicked(CVantorMessageBox::kConfirm);
    ASSERT_TRUE(settle(screen));
    EXPECT_NE(request(60).find("|n|cyd"), std::string::npos);
    EXPECT_EQ(screen->SubScreen(), VantorStateFriends::LIST);
}

// A touch cancelled as the application resigns lets go as a lift does but
// selects and rates nothing: a dragged list glides on as after a lift, and a
// held rating button is let go unsent.
TEST_F(FriendsScreen, ACancelledTouchSelectsAndRatesNothing)
{
    VantorStateFriends* screen =
        openFriends(named(10), "1^A^30", {answer(67, "g|4|b|1"), answer(68, "")});
    ASSERT_NE(screen, nullptr);
    const VantorStateFriends::FriendScroll& list = screen->List(0);
    // Offsets frame by frame, index 0 for the lifted touch and 1 for the cancelled one.
    std::vector<int> glides[2];
    for (const End end : {End::Lifted, End::Cancelled}) {
        // Both passes must start from the top, or the glides could not be compared.
        screen->ChangeOffset(0, 0);
        stroke({{200, 200}, {200, 170}}, end);
        std::vector<int>& glide = glides[end == End::Cancelled];
        for (int frame = 0; frame < 60; ++frame) {
            // Recorded before the Update, so the first entry is the offset at the moment the touch
            // ended.
            glide.push_back(list.offset);
            Main->Update();
        }
        EXPECT_FALSE(list.dragging);
    }
    EXPECT_EQ(glides[1], glides[0]);
    EXPECT_EQ(list.offset % list.rowHeight, 0);
    // Rules out that both lists merely stood still after the drag of 30, which would make the
    // glides equal as well.
    EXPECT_GT(list.offset, 30);
    EXPECT_EQ(screen->SubScreen(), VantorStateFriends::LIST);

    // Back to the top, so that y = 128 means row 1 again.
    screen->ChangeOffset(0, 0);
    drag(screen, 200, 128, {});
    ASSERT_EQ(screen->SubScreen(), VantorStateFriends::DETAIL);
    screen->HandleEvent({true, 1, 200, 60}); // the rating area
    ASSERT_TRUE(settle(screen));
    ASSERT_EQ(screen->SubScreen(), VantorStateFriends::EVALUATION);
    const size_t before = functions().size();
    stroke({{170, 150}, {170, 150}}, End::Cancelled); // the good button
    // Frames and pending answers are run through before the check, so a rating sent late would
    // still be seen.
    frames(10);
    EXPECT_EQ(screen->EvaluationType(), 0);
    EXPECT_EQ(screen->SubScreen(), VantorStateFriends::EVALUATION);
    ASSERT_TRUE(runUntilAnswered());
    EXPECT_TRUE(since(before).empty());
    // The same stroke with the default ending sends exactly one rating, so the silence before came
    // from the cancelling and not from a missed button.
    stroke({{170, 150}, {170, 150}});
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(since(before), std::vector<int>{68});
}

TEST_F(FriendsScreen, InvitationsToAGameAndToChat)
{
    // State 2 stands for the online friend here and state 1 for the offline one.
    std::vector<SFriendSpec> friends = {{"ann", 2}, {"cyd", 1}};
    friends[1].Language = "DE";
    VantorStateFriends* screen = openFriends(friends);
    ASSERT_NE(screen, nullptr);
    s_started.clear();
    g_autoStartGameHook = recordStart;

    // An offline friend gets a message in its own language instead.
    drag(screen, 200, 128, {});
    screen->OnMenuItemClicked(1538);
    ASSERT_TRUE(settle(screen));
    const std::string sent = request(77);
    ASSERT_FALSE(sent.empty());
    // The title is string 166 in language 2, matching the friend's "DE", and travels in base64.
    const std::string title = test::base64(vantor::GetString(166, 2));
    EXPECT_NE(sent.find("|l|" + title + "|"), std::string::npos) << sent;
    EXPECT_EQ(screen->SubScreen(), VantorStateFriends::DETAIL);

    // A friend who has left the list meanwhile.
    Double->script({answer(61, test::friendList({{"ann", 2}}))});
    screen->OnMenuItemClicked(1538);
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(screen->SubScreen(), VantorStateFriends::MESSAGE);
    EXPECT_STREQ(screen->m_pMessageBox->m_szText, vantor::GetString(210, -1));
    // The friend is gone from the refreshed list, so closing the message leads to the list and not
    // back to the page.
    screen->HandleEvent({false, 2, 10, 10});
    EXPECT_EQ(screen->SubScreen(), VantorStateFriends::LIST);

    // An online friend: the player's own room and the chat screen.
    drag(screen, 200, 78, {});
    screen->OnMenuItemClicked(1538);
    ASSERT_TRUE(runUntil([&] { return Main->GetCurState()->State() == 6; }));
    // Its invite button picks from the friends screen.
    VantorState* chat = Main->GetCurState();
    // The invite item opens the friends screen as a picker over the chat. Both are popped again,
    // the picker first, to get back to the friend's page.
    chat->OnMenuItemClicked(VantorStateChat::kInviteItem);
    ASSERT_TRUE(runUntil([&] { return Main->GetCurState()->State() == 2; }));
    EXPECT_TRUE(static_cast<VantorStateFriends*>(Main->GetCurState())->IsPicker());
    Main->PopVantorState(true);
    ASSERT_TRUE(runUntil([&] { return Main->GetCurState() == chat; }));
    Main->PopVantorState(true);
    Main->Update();

    // A game: the choice, sign-out, then the game starts with the name.
    ASSERT_EQ(Main->GetCurState(), screen);
    screen->OnMenuItemClicked(1537);
    EXPECT_EQ(screen->SubScreen(), VantorStateFriends::GAME_CHOICE);
    // The start is reported through the hook some frames later, after the sign-out. The final
    // Update returns true because the section has ended.
    screen->OnMenuItemClicked(1542);
    EXPECT_TRUE(runUntil([&] { return !s_started.empty(); }));
    EXPECT_EQ(s_started, (std::vector<std::pair<int, std::string>>{{3, "ann"}}));
    EXPECT_TRUE(Main->Update());
}

TEST_F(FriendsScreen, PicturesComeOneAtATimeAndFromTheCacheAfter)
{
    std::vector<SFriendSpec> friends = {{"ann"}, {"cyd"}};
    friends[0].Avatar = "a1";
    friends[1].Avatar = "a2";
    VantorStateFriends* screen =
        openFriends(friends, "1^A^30", {answer(101, "0" + smallPngBase64())});
    ASSERT_NE(screen, nullptr);
    // The second picture comes last, so once it is there the first must be too.
    ASSERT_TRUE(runUntil([&] { return screen->Avatar(1) != nullptr; }));
    EXPECT_EQ(since(functions().size() - 4), (std::vector<int>{63, 61, 101, 101}));
    for (int i : {0, 1})
        EXPECT_FALSE(screen->Avatar(i)->IsNull()) << i;
    // LoadFileFromLocal allocates the bytes and the caller frees them with delete[].
    unsigned char* saved = nullptr;
    int length = 0;
    EXPECT_TRUE(VantorState::LoadFileFromLocal("a2.png", &saved, &length));
    delete[] saved;

    // A refreshed list takes both from the cache; a failed download shows
    // the default picture and the error.
    friends.push_back(SFriendSpec("eve"));
    friends[2].Avatar = "a3";
    Double->script({answer(61, test::friendList(friends)), answer(101, "5", true)});
    const size_t refresh = functions().size();
    // Adding a friend is what makes the list refresh. Of three avatars, a1 and a2 are cached by
    // now, so a single request 101 goes out, for a3.
    std::strcpy(screen->AddFriendName(), "eve");
    ASSERT_TRUE(runUntil([&] { return screen->Avatar(2) != nullptr; }));
    EXPECT_EQ(since(refresh), (std::vector<int>{59, 61, 101}));
    // The failed picture is an object without an image, not a null pointer; the wait above relies
    // on that.
    EXPECT_TRUE(screen->Avatar(2)->IsNull());
    EXPECT_EQ(screen->SubScreen(), VantorStateFriends::MESSAGE);
}

TEST_F(FriendsScreen, WithoutGameInvitationsTheChatButtonMovesWithItsPicture)
{
    // Set before the screen opens and builds its page. The item of the game invitation is then
    // hidden.
    Main->SetInviteToPlay(false);
    VantorStateFriends* screen = openFriends({{"ann"}});
    ASSERT_NE(screen, nullptr);
    drag(screen, 200, 78, {});
    ASSERT_EQ(screen->SubScreen(), VantorStateFriends::DETAIL);
    Main->Update();
    // The chat button (green in the sample) in the middle of its row, where
    // its item now is; nothing of it at its usual place on the right.
    EXPECT_TRUE(test::greenish(screenPixel(200, 200))) << screenPixel(200, 200);
    EXPECT_FALSE(test::greenish(screenPixel(436, 200))) << screenPixel(436, 200);
    EXPECT_FALSE(screen->DetailMenu()->GetItemById(1537)->m_bVisible);
}

TEST_F(FriendsScreen, AFriendsStateStandsOnTheCardInEveryLanguage)
{
    // Online, offline and playing; the longest texts are the languages'.
    VantorStateFriends* screen = openFriends({{"ann", 1}, {"bea", 2}, {"cid", 3}});
    ASSERT_NE(screen, nullptr);
    for (int row = 0; row < 3; ++row) {
        drag(screen, 200, 78 + 50 * row, {});
        ASSERT_EQ(screen->SubScreen(), VantorStateFriends::DETAIL);
        for (int language = 0; language < 6; ++language) {
            Main->m_iLanguage = language;
            // Collects the faults of one page and language into one text, so a failure lists them
            // together.
            std::string faults;
            for (const std::string& fault : test::OnlineLayout(*Main).faults("friend"))
                faults += "\n  " + fault;
            EXPECT_TRUE(faults.empty()) << "row " << row << ", language " << language << faults;
        }
        // Restores the first language before going back, so every row is opened in the same one.
        Main->m_iLanguage = 0;
        screen->OnMenuItemClicked(0);
    }
}
