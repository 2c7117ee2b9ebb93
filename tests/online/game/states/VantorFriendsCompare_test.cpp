/*
 * Drives the friends screen through comparisons of games and trophies with a friend, with the
 * service's answers scripted beforehand. The fixture leads the screen to the friend's page and
 * starts a comparison through item 1540; item 0 goes back one page. Tests about requests note how
 * many were sent so far and then look only at the later ones, so earlier traffic has to be
 * finished first. The later tests fill the lists until they scroll and check offsets, pixels and
 * layout.
 */
#include "online/game/states/VantorFriendsCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "online/game/CVantor.h"
#include "online/game/states/VantorScreenUtil.h"
#include "online/game/states/VantorStateFriends.h"
#include "online/gles/CGLImage.h"
#include "online/menu/CVantorMessageBox.h"
#include "online/menu/VantorMenu.h"
#include "online/menu/VantorMenuItem.h"
#include "online/service/CorvixUser.h"
#include "tests/support/FriendsScreenTest.h"
#include "tests/support/OnlineLayout.h"

using test::screenPixel;
using test::SPixel;

namespace
{

//! A trophy list answer of those ids.
std::string trophies(std::vector<int> ids)
{
    // The bar goes before each record but the first, so {11, 13} gives "11^T11^d^5|13^T13^d^5"
    // with no empty record at the end.
    std::string list;
    for (int id : ids)
        list += (list.empty() ? "" : "|") + std::to_string(id) + "^T" + std::to_string(id) + "^d^5";
    return list;
}

// Offers two ways into a comparison: afterFirstComparison with compare() for a repeated one, where
// the own lists are already known, and openComparison for tests that only need the page. The
// helpers report failure by null or false, so callers assert on the result before using the
// screen.
class FriendsCompare : public test::FriendsScreenTest
{
protected:
    void SetUp() override { start(ONLINE_CONTENT_DIR); }
    //! The friends screen on "ann"'s page after a first comparison, whose
    //! lists are the player's own; icons fail, so nothing is cached.
    VantorStateFriends* afterFirstComparison(const std::string& ownGames)
    {
        // 87 answers with the trophies a player holds and 86 with all trophies of a game; 90 and
        // 84 are the icon requests for games and trophies and get an error here.
        VantorStateFriends* screen =
            openFriends({{"ann"}}, ownGames,
                        {answer(87, trophies({11, 13})), answer(86, trophies({11, 12, 13, 14})),
                         answer(90, "5", true), answer(84, "5", true)});
        if (!screen)
            return nullptr;
        // A drag without moves is a tap; at y 78 it picks the list's first row.
        drag(screen, 200, 78, {});
        screen->OnMenuItemClicked(1540);
        if (!settle(screen) || screen->SubScreen() != VantorStateFriends::COMPARE)
            return nullptr;
        // Every game icon was asked for and has failed.
        const int games = screen->Compare().CommonCount();
        // One request 90 for each common game must have gone out and the service must be idle.
        // Otherwise a late icon request would be counted among those of the caller's second
        // comparison.
        if (!runUntil([&] {
                const std::vector<int> ids = functions();
                return std::count(ids.begin(), ids.end(), 90) == games &&
                       !VantorState::m_gl_user->IsBusy();
            }))
            return nullptr;
        // Back to the friend's page, from which item 1540 can start the next comparison.
        screen->OnMenuItemClicked(0);
        return screen->SubScreen() == VantorStateFriends::DETAIL ? screen : nullptr;
    }
    //! The comparison with the friend on the list's first row, once all its
    //! answers are in.
    bool openComparison(VantorStateFriends* screen)
    {
        drag(screen, 200, 78, {});
        screen->OnMenuItemClicked(1540);
        // The page can open while icon requests are still running, so this waits for an idle
        // service as well as for the page.
        return settle(screen) && runUntil([&] {
                   return screen->SubScreen() == VantorStateFriends::COMPARE &&
                          !VantorState::m_gl_user->IsBusy();
               });
    }
    //! A second comparison with the friend's game list as given.
    bool compare(VantorStateFriends* screen, const std::string& friendGames,
                 std::vector<std::pair<std::string, std::string>> more)
    {
        // The same answer to 87 serves both players, so both hold 11 and 13 out of the four
        // trophies that 86 lists. The caller's icon answers come in through "more", which is a
        // copy and can be extended here.
        more.push_back(answer(63, friendGames));
        more.push_back(answer(87, trophies({11, 13})));
        more.push_back(answer(86, trophies({11, 12, 13, 14})));
        // The answers must be in place before the click, which sends the first request.
        Double->script(more);
        screen->OnMenuItemClicked(1540);
        return settle(screen) && screen->SubScreen() == VantorStateFriends::COMPARE;
    }
};

} // namespace

TEST_F(FriendsCompare, NoCommonGameOpensAnEmptyListWithoutTrophyRequests)
{
    // The own games are 1 and 2 and the friend's only game is 7, so no id matches.
    VantorStateFriends* screen = afterFirstComparison("1^A^30|2^B^10");
    ASSERT_NE(screen, nullptr);
    const size_t from = functions().size();
    ASSERT_TRUE(compare(screen, "7^G^5", {}));
    // Waiting until all is answered gives a wrongly sent trophy request time to show up in the
    // list below.
    ASSERT_TRUE(runUntilAnswered());
    // The own list is kept: only the friend's is asked for.
    EXPECT_EQ(since(from), std::vector<int>{63});
    EXPECT_EQ(screen->Compare().CommonCount(), 0);
    EXPECT_EQ(screen->List(1).count, 0);
}

TEST_F(FriendsCompare, CommonGamesKeepTheOwnOrderAndCountHeldTrophies)
{
    VantorStateFriends* screen = afterFirstComparison("1^A^30|2^B^10|3^C^7");
    ASSERT_NE(screen, nullptr);
    const size_t from = functions().size();
    // The friend's order is 3, 9, 1, but the result follows the own list: 1, then 3. Game 2 is
    // only the player's and game 9 only the friend's, so both drop out.
    ASSERT_TRUE(compare(screen, "3^C^1|9^Z^1|1^A^2", {answer(90, "5", true)}));
    VantorFriendsCompare& compare = screen->Compare();
    ASSERT_EQ(compare.CommonCount(), 2);
    EXPECT_EQ(compare.CommonId(0), 1);
    EXPECT_EQ(compare.CommonId(1), 3);
    EXPECT_STREQ(compare.Common(1).name, "C");
    EXPECT_EQ(compare.Total(0), 4);
    // Trophies 12 and 14 are held by neither player.
    EXPECT_EQ(compare.Shared(0), 2);
    // Nine requests are due: one 63 for the friend's games, four 87 for two games times two
    // players, two 86 for two games, and two 90 for their icons. The count is tested too, because
    // all may be answered before the icons are asked for.
    ASSERT_TRUE(runUntil([&] { return since(from).size() >= 9 && allAnswered(); }));
    // Both icons fail and are skipped; the page stays.
    EXPECT_EQ(since(from), (std::vector<int>{63, 87, 87, 87, 87, 86, 86, 90, 90}));
    EXPECT_EQ(screen->SubScreen(), VantorStateFriends::COMPARE);
    EXPECT_EQ(compare.Common(0).icon, nullptr);
}

TEST_F(FriendsCompare, CachedIconsAreShownWithoutRequestsAndUnheldTrophiesSkipped)
{
    VantorStateFriends* screen = afterFirstComparison("1^A^30|3^C^7");
    ASSERT_NE(screen, nullptr);
    const std::string icon = test::smallPngBase64();
    const std::vector<uint8_t> png = test::smallPng();
    // Cached files are found by id in their name. Game 1 and trophy 11 are stored here; game 3 and
    // trophy 13 are left out, so that they must be fetched.
    ASSERT_TRUE(VantorState::SaveFileToLocal("Game-1.png", png.data(), int(png.size())));
    ASSERT_TRUE(VantorState::SaveFileToLocal("Trophy-11.png", png.data(), int(png.size())));
    size_t from = functions().size();
    ASSERT_TRUE(
        compare(screen, "1^A^2|3^C^1", {answer(90, "0|" + icon + "|a|7"), answer(84, icon)}));
    // Index 1 is game 3, the one whose icon has to come from the service. With game 1 cached, a
    // single 90 ends the requests below.
    ASSERT_TRUE(runUntil([&] { return screen->Compare().Common(1).icon != nullptr; }));
    EXPECT_EQ(since(from), (std::vector<int>{63, 87, 87, 87, 87, 86, 86, 90}));
    EXPECT_FALSE(screen->Compare().Common(1).icon->IsNull());
    unsigned char* bytes = nullptr;
    int length = 0;
    // A fetched icon is also written to the local store. The loaded buffer belongs to the caller,
    // who frees it with delete[].
    EXPECT_TRUE(VantorState::LoadFileFromLocal("Game-3.png", &bytes, &length));
    delete[] bytes;
    // Reset so that a second load that fails and leaves the pointer alone can't lead to a double
    // delete.
    bytes = nullptr;

    // The first game's trophies: 11 is cached, 13 is fetched, 12 and 14 are
    // held by neither and never asked for.
    from = functions().size();
    // A tap at y 174 picks the first common game.
    drag(screen, 200, 174, {});
    ASSERT_EQ(screen->SubScreen(), VantorStateFriends::COMPARE_DETAIL);
    EXPECT_EQ(screen->SelectedGame(), 0);
    EXPECT_EQ(screen->List(2).count, 2);
    // SharedTrophy turns a row of the detail list into an index in the game's full list 11, 12,
    // 13, 14. Row 1 is trophy 13 at index 2; row 2 is past the two shared ones and gives -1.
    EXPECT_EQ(screen->Compare().SharedTrophy(1), 2);
    EXPECT_EQ(screen->Compare().SharedTrophy(2), -1);
    // Without the check for a first request, this could hold before anything was sent.
    ASSERT_TRUE(runUntil([&] { return !since(from).empty() && allAnswered(); }));
    EXPECT_EQ(since(from), std::vector<int>{84});
    EXPECT_NE(request(84).find("13"), std::string::npos);
    EXPECT_TRUE(VantorState::LoadFileFromLocal("Trophy-13.png", &bytes, &length));
    delete[] bytes;
    // Back twice: the comparison, then the friend's page.
    screen->OnMenuItemClicked(0);
    EXPECT_EQ(screen->SubScreen(), VantorStateFriends::COMPARE);
    screen->OnMenuItemClicked(0);
    EXPECT_EQ(screen->SubScreen(), VantorStateFriends::DETAIL);
}

TEST_F(FriendsCompare, AFailedListEndsTheComparisonWithItsMessage)
{
    VantorStateFriends* screen = afterFirstComparison("1^A^30");
    ASSERT_NE(screen, nullptr);
    // Game 1 is common, so the comparison goes on to the trophy lists, and the first of them fails
    // with code 46.
    Double->script({answer(63, "1^A^2"), answer(87, "46", true)});
    screen->OnMenuItemClicked(1540);
    ASSERT_TRUE(settle(screen));
    EXPECT_EQ(screen->SubScreen(), VantorStateFriends::MESSAGE);
    EXPECT_STREQ(screen->m_pMessageBox->m_szText, VantorState::GetErrorString(46));
    screen->HandleEvent({false, 2, 10, 10});
    EXPECT_EQ(screen->SubScreen(), VantorStateFriends::DETAIL);
}

TEST_F(FriendsCompare, ListsScrollClearOfTheButtonsAndStopAtTheirLastRowWhole)
{
    // Ten friends, seven games and seven trophies make each of the three lists longer than its
    // visible part.
    std::vector<test::SFriendSpec> friends;
    for (int i = 0; i < 10; ++i)
        friends.push_back(test::SFriendSpec("pal" + std::to_string(i)));
    std::string games;
    for (int id = 1; id <= 7; ++id)
        games += (id > 1 ? "|" : "") + std::to_string(id) + "^G" + std::to_string(id) + "^30";
    const std::string held = trophies({11, 12, 13, 14, 15, 16, 17});
    VantorStateFriends* screen = openFriends(
        friends, games,
        {answer(87, held), answer(86, held), answer(90, "5", true), answer(84, "5", true)});
    ASSERT_NE(screen, nullptr);
    VantorMenuItem* back = screen->m_pMenu->GetItemById(0);
    const vantor::_TouchRect place = back->GetRect();
    // Where the back button's picture and the add button's stand.
    const vantor::_TouchRect buttons[] = {{12, 251, 76, 36}, {408, 2, 60, 60}};
    // "boxes" says how many entries of buttons are sampled from the front: both for the friends
    // list, only the back button's for the other two.
    const auto check = [&](int list, int boxes) {
        SCOPED_TRACE("list " + std::to_string(list));
        const VantorStateFriends::FriendScroll& s = screen->List(list);
        // A list that can't scroll would give the same pixels at each offset and prove nothing.
        ASSERT_GT(s.range(), 0);
        EXPECT_LE(s.bottom, place.y);
        // Scrolled to the end, the last row ends whole at the list's bottom.
        screen->ChangeOffset(100000, list);
        // The huge offset must be held to the range; if it weren't, the last row would end above
        // the list's bottom.
        EXPECT_EQ(s.first + s.count * s.rowHeight - s.offset, s.bottom);
        // Nothing that scrolls lies where the buttons stand.
        back->SetVisible(false);
        // The back button is hidden meanwhile, since its picture would cover a row running beneath
        // it. Each offset adds one set of samples, and all must equal the first.
        std::vector<std::vector<SPixel>> seen;
        for (int offset : {0, 17, s.range() / 2, s.range()}) {
            screen->ChangeOffset(offset, list);
            // The new offset has to be drawn before pixels are read.
            Main->Update();
            std::vector<SPixel> pixels;
            for (int b = 0; b < boxes; ++b)
                for (int y = buttons[b].y; y < buttons[b].y + buttons[b].height; y += 2)
                    for (int x = buttons[b].x; x < buttons[b].x + buttons[b].width; x += 2)
                        pixels.push_back(screenPixel(x, y));
            seen.push_back(pixels);
        }
        back->SetVisible(true);
        for (size_t i = 1; i < seen.size(); ++i)
            EXPECT_EQ(seen[i], seen[0]) << "offset " << i;
        // The taps that follow aim at fixed places of an unscrolled list.
        screen->ChangeOffset(0, list);
    };
    check(0, 2);
    ASSERT_TRUE(openComparison(screen));
    check(1, 1);
    drag(screen, 200, 174, {});
    ASSERT_EQ(screen->SubScreen(), VantorStateFriends::COMPARE_DETAIL);
    // An icon arriving between two samples would change the picture without any scrolling.
    ASSERT_TRUE(runUntil([&] { return !VantorState::m_gl_user->IsBusy(); }));
    check(2, 1);
}

// A grab of a list's bar that a cancel ends lets go as a lift does: the next
// drag moves the list with the finger.
TEST_F(FriendsCompare, ACancelledGrabOfTheBarLetsGo)
{
    std::string games;
    for (int id = 1; id <= 7; ++id)
        games += (id > 1 ? "|" : "") + std::to_string(id) + "^G" + std::to_string(id) + "^30";
    const std::string held = trophies({11, 12, 13, 14, 15, 16, 17});
    VantorStateFriends* screen = openFriends(
        {{"ann"}}, games,
        {answer(87, held), answer(86, held), answer(90, "5", true), answer(84, "5", true)});
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(openComparison(screen));
    const VantorStateFriends::FriendScroll& list = screen->List(1);
    // The drag below needs 30 pixels of room to scroll.
    ASSERT_GT(list.range(), 30);
    const int barX = list.barX + 5, barY = list.top + list.thumb + 4;
    stroke({{barX, barY}, {barX, barY + 40}}, End::Cancelled);
    frames(10);
    // The grab must have moved the list, yet left 30 pixels before its end, or the next drag would
    // be cut short.
    const int offset = list.offset;
    ASSERT_GT(offset, 0);
    ASSERT_LE(offset, list.range() - 30);
    const int y = list.top + 60;
    // Moving up by 30 in the rows must add exactly 30 to the offset. The bar, if still held, would
    // move the list by its own measure.
    stroke({{200, y}, {200, y - 30}, {200, y - 30}});
    EXPECT_EQ(list.offset, offset + 30);
    EXPECT_EQ(screen->SubScreen(), VantorStateFriends::COMPARE);
}

TEST_F(FriendsCompare, TheDetailPageDrawsNothingIntoAnythingElse)
{
    // A long game name, the longest names, long trophy names; pictures or
    // the default icons; the list at its top and at its end.
    const std::string held = "11^Master of the Saute Pan and the Grill^d^5|12^First Slice^d^5|"
                             "13^WWWWWWWWWWWWWWWWWWWW^d^5|14^Sweet Tooth^d^5";
    struct SCase
    {
        const char* Name;
        bool Pictures;
    };
    for (const SCase& c : {SCase{"default icons", false}, SCase{"pictures", true}}) {
        SCOPED_TRACE(c.Name);
        // Each case gets a fresh fixture. The first pass undoes the framework's own SetUp, and the
        // framework's TearDown ends the last one.
        TearDown();
        SetUp();
        // Without its first character the avatar answer serves as the picture in the answers to 90
        // and 84.
        const std::string picture = avatarAnswer(2, 200).substr(1);
        VantorStateFriends* screen =
            openFriends({{"WWWWWWWWWWWWWWW"}}, "1^The Great Pastry Shop Challenge^99999",
                        {answer(87, held), answer(86, held),
                         c.Pictures ? answer(90, "0|" + picture + "|a|7") : answer(90, "5", true),
                         c.Pictures ? answer(84, picture) : answer(84, "5", true)});
        ASSERT_NE(screen, nullptr);
        drag(screen, 200, 78, {});
        screen->OnMenuItemClicked(1540);
        ASSERT_TRUE(settle(screen));
        ASSERT_EQ(screen->SubScreen(), VantorStateFriends::COMPARE);
        const VantorGameInfo& game = screen->Compare().Common(0);
        ASSERT_TRUE(runUntil([&] { return !VantorState::m_gl_user->IsBusy(); }));
        drag(screen, 200, 174, {});
        ASSERT_EQ(screen->SubScreen(), VantorStateFriends::COMPARE_DETAIL);
        ASSERT_EQ(screen->List(2).count, 4);
        // With pictures, the last trophy's icon must have arrived; with default icons that half
        // holds from the start and only the idle service counts.
        ASSERT_TRUE(runUntil([&] {
            return !VantorState::m_gl_user->IsBusy() &&
                   (game.trophies[game.trophyCount - 1].icon != nullptr) == c.Pictures;
        }));
        ASSERT_EQ(game.icon != nullptr, c.Pictures);
        for (const int offset : {0, 100000}) {
            screen->ChangeOffset(offset, 2);
            test::OnlineLayout layout(*Main);
            // Faults are gathered into one text, so a failure names all of them for that offset.
            std::string faults;
            for (const std::string& fault : layout.faults("detail"))
                faults += "\n  " + fault;
            EXPECT_TRUE(faults.empty()) << "offset " << offset << ":" << faults;
        }
    }
}
