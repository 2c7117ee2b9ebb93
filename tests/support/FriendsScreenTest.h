#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/core/ShellServices.h"
#include "online/game/states/VantorStateFriends.h"
#include "online/game/states/VantorStateMenu.h"
#include "tests/support/OnlineScreenTest.h"

namespace test
{

//! One friend of a friend-list answer.
struct SFriendSpec
{
    SFriendSpec(std::string name, int state = 1) : Name(std::move(name)), State(state) {}

    std::string Name;
    int State;
    std::string Reputation = "3";
    std::string Country = "US";
    std::string Language = "EN";
    std::string Avatar; // none: the default picture, nothing downloaded
    std::string Game = "Cookgame";
};

//! The service's answer text of a friend list.
std::string friendList(const std::vector<SFriendSpec>& friends);

//! Signs "bob" in and opens the friends screen from the main menu; SetUp
//! starts the fixture on the content.
class FriendsScreenTest : public OnlineScreenTest
{
protected:
    void TearDown() override;

    //! Null when the screen did not come. Scripts answer 63 with ownGames
    //! and 61 with the friends, plus the given answers.
    VantorStateFriends* openFriends(const std::vector<SFriendSpec>& friends,
                                    const std::string& ownGames = "1^A^30",
                                    std::vector<std::pair<std::string, std::string>> more = {});
    //! Runs until the screen no longer waits.
    bool settle(VantorStateFriends* screen);
    //! The requests since the count of them was taken.
    std::vector<int> since(size_t from) const;
    //! A press, moves of the given steps and a release, with a frame after
    //! each, straight to the screen.
    void drag(VantorStateFriends* screen, int x, int y, const std::vector<int>& steps);
    //! A body answering a function.
    static std::pair<std::string, std::string> answer(int id, const std::string& payload,
                                                      bool fails = false);
};

// Kept in the header: the online test programs alone use it.

inline std::string friendList(const std::vector<SFriendSpec>& friends)
{
    // count, then records: id^name^country^reputation,bad,good^score^state^
    // game^7^language^avatar^suffix
    std::string text = "x|" + std::to_string(friends.size()) + "|y";
    for (size_t i = 0; i < friends.size(); ++i) {
        const SFriendSpec& f = friends[i];
        text += "|" + std::to_string(100 + i) + "^" + f.Name + "^" + f.Country + "^" +
                f.Reputation + ",1,4^" + std::to_string(40 + i) + "^" + std::to_string(f.State) +
                "^" + f.Game + "^0^" + f.Language + "^" + f.Avatar + "^";
    }
    return text;
}

inline std::pair<std::string, std::string>
FriendsScreenTest::answer(int id, const std::string& payload, bool fails)
{
    return {std::to_string(id),
            "{\"body\": \"f|" + std::to_string(id) + (fails ? "|r|e|" : "|r|s|") + payload + "\"}"};
}

inline void FriendsScreenTest::TearDown()
{
    resetShellState();
    OnlineScreenTest::TearDown();
}

inline VantorStateFriends*
FriendsScreenTest::openFriends(const std::vector<SFriendSpec>& friends, const std::string& ownGames,
                               std::vector<std::pair<std::string, std::string>> more)
{
    if (!signIn())
        return nullptr;
    more.push_back(answer(63, ownGames));
    more.push_back(answer(61, friendList(friends)));
    Double->script(more);
    static_cast<VantorStateMenu*>(Main->GetCurState())->OnMenuItemClicked(1029);
    if (!runUntil([&] { return Main->GetCurState()->State() == 2; }))
        return nullptr;
    return static_cast<VantorStateFriends*>(Main->GetCurState());
}

inline bool FriendsScreenTest::settle(VantorStateFriends* screen)
{
    return runUntil([&] { return Main->GetCurState() != screen || !screen->IsProcess(); });
}

inline std::vector<int> FriendsScreenTest::since(size_t from) const
{
    const std::vector<int> all = functions();
    return std::vector<int>(all.begin() + long(std::min(from, all.size())), all.end());
}

inline void FriendsScreenTest::drag(VantorStateFriends* screen, int x, int y,
                                    const std::vector<int>& steps)
{
    screen->HandleEvent({true, 1, x, y});
    Main->Update();
    for (int step : steps) {
        y += step;
        screen->HandleEvent({false, 3, x, y});
        Main->Update();
    }
    screen->HandleEvent({false, 2, x, y});
}

} // namespace test
