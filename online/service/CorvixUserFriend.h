#pragma once

#include <string>
#include <vector>

#include "online/service/CorvixWebComponent.h"

//! The user's friends: their number, the list page by page with each
//! friend's details, and adding, deleting and confirming friends.
class CorvixUserFriend : public CorvixWebComponent
{
public:
    ~CorvixUserFriend() override;

    bool sendGetUserFriendsCount();
    bool sendGetUserFriends(int a, int c);
    bool sendDelUserFriend(const char* name);
    bool sendConfirmUserFriend(const char* name, bool accept);
    bool sendAddUserFriend(const char* name, const char* message);

    int GetFriendsCount() const { return m_Count; }
    //! Defaults (null, -1.0, -1) for an index outside the lists.
    const char* GetName(int index) const;
    const char* GetCountry(int index) const;
    double GetReputation(int index) const;
    int GetState(int index) const;
    const char* GetCurrentGame(int index) const;
    const char* GetCurrentLanguage(int index) const;
    const char* GetAvatarId(int index) const;
    int GetTotalTrophyScore(int index) const;
    void clearFriendsList();

protected:
    bool OnUpdateSuccess(int functionId) override;

private:
    struct SFriend
    {
        std::string UserId, Name, Country, Game, Language, AvatarSuffix, AvatarId;
        double Reputation = 0;
        int Bad = 0, Good = 0, State = 0, Field7 = 0, TrophyScore = 0;
    };
    const SFriend* at(int index) const;

    int m_Count = 0;
    std::vector<SFriend> m_Friends;
};
