#pragma once

#include "online/game/states/TrophyInfo.h"

class VantorStateFriends;

//! The friends screen's comparison of the games both players own: per
//! common game both trophy scores and trophies held, and per game which of
//! the two holds each trophy. Fetches the lists one request at a time,
//! then the game and trophy icons, each from the cache when it is there.
class VantorFriendsCompare
{
public:
    explicit VantorFriendsCompare(VantorStateFriends& screen);
    ~VantorFriendsCompare();
    VantorFriendsCompare(const VantorFriendsCompare&) = delete;
    VantorFriendsCompare& operator=(const VantorFriendsCompare&) = delete;

    //! The first record with the id (and its index), or null.
    static VantorGameInfo* GetCommonGameInfo(VantorGameInfo* list, int count, int id, int* index);
    static bool HasTheTrophy(const TrophyInfo* list, int count, int id);

    //! Asks for the own game list when none is held, else the friend's.
    void Start();
    //! Answers 63, 84, 86, 87 and 90; false for others.
    bool OnRequestSuccess(int functionId, const char* data, int length);
    //! Failures of 84 and 90 skip the icon; true when handled here.
    bool OnRequestFailure(int functionId);
    //! The selected game's trophies that either player holds open.
    void OpenGame(int game);

    void SortCommonGameList();
    void LoadGameIcon();
    void LoadTrophyIcon();

    void PaintCompare();
    void PaintCompareDetail();
    void PaintScrollBar(int list);

    int CommonCount() const { return m_iCommonCount; }
    const VantorGameInfo& Common(int i) const { return m_pCommon[i]; }
    const VantorGameInfo* Own(int id) const;
    const VantorGameInfo* Friend(int id) const;
    int CommonId(int i) const { return m_pCommonIds[i]; }
    int Total(int i) const { return m_pTotals[i]; }
    int Shared(int i) const { return m_pShared[i]; }
    bool HoldsOwnList() const { return m_pOwn != nullptr; }
    //! The selected game's full-list index of its n-th trophy held by
    //! either player; -1 past them.
    int SharedTrophy(int n) const;

private:
    static VantorGameInfo* buildGameList(int& count);
    void releaseCommon();
    void requestTrophies(bool own);
    void paintPlayers();
    void paintHeld(int held, int total, int x, int y);
    //! A player's name, caption, score in the game and trophies held, as
    //! a column centred at x.
    void paintColumn(const char* name, int caption, int score, int held, int total, int x);

    //! The detail's marks of the player and the friend, and the columns'
    //! first line and line step.
    static constexpr int kOwnMarkX = 275;
    static constexpr int kFriendMarkX = 370;
    static constexpr int kColumnTop = 62;
    static constexpr int kColumnLine = 18;
    //! True when either player holds the trophy of the common game i.
    bool heldByEither(int i, int id) const;
    //! The own (or friend's) record of the common game i, or null.
    VantorGameInfo* record(bool own, int i) const;

    VantorStateFriends& m_screen;
    VantorGameInfo* m_pOwn = nullptr;
    int m_iOwnCount = 0;
    VantorGameInfo* m_pFriend = nullptr;
    int m_iFriendCount = 0;
    int* m_pCommonIds = nullptr;
    VantorGameInfo* m_pCommon = nullptr;
    int m_iCommonCount = 0;
    int* m_pTotals = nullptr;
    int* m_pShared = nullptr;
    int m_iGameIcon = 0;
    int m_iTrophyIcon = 0;
    bool m_bAwaitOwn = false;
    int m_iRequest = 0;
};
