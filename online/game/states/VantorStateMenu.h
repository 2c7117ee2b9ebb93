#pragma once

#include "online/game/VantorState.h"
#include "online/menu/VantorTouch.h"

struct TrophyInfo;

//! The online main menu (3): the player's name, avatar, reputation stars,
//! trophy score, friend and unread counts and the advert, refreshed every
//! minute; its items lead to the other screens, the leaderboard and out.
class VantorStateMenu : public VantorState
{
public:
    enum Mode
    {
        MAIN = 0,
        WAITING = 1,
        MESSAGE_BOX = 2,
        NOTICE = 3,
        REPUTATION = 4,
        TROPHY_ACCOUNT = 5
    };
    static constexpr int kRefreshMS = 60000;
    //! The width a count takes on its badge.
    static constexpr int kBadgeRoom = 30;
    //! The highest count a badge shows; higher ones show kBadgeCapText.
    static constexpr int kBadgeCap = 999;
    static constexpr const char* kBadgeCapText = "999+";

    explicit VantorStateMenu(VantorStateHandler* handler);
    ~VantorStateMenu() override;
    VantorStateMenu(const VantorStateMenu&) = delete;
    VantorStateMenu& operator=(const VantorStateMenu&) = delete;

    void OnMenuItemClicked(int id) override;
    void OnRequestSuccess(int functionId, const char* data, int length) override;
    void OnRequestFailure(int functionId, int code) override;
    bool HandleEvent(const vantor::_event& event) override;
    void SwitchState() override;
    void Paint() override;
    void UpdateAnimation() override;
    int State() override { return 3; }
    bool IsProcess() override { return m_iMode == WAITING; }
    void PaintAvatar(const vantor::CGLImage* image, int x, int y, int width, int height) override;

    //! The unread messages of the six message types.
    static int GetNewMsgCount();
    int GetMode() const { return m_iMode; }
    bool Refreshing() const { return m_bRefresh; }
    VantorMenu* MainMenu() const { return m_pMainMenu; }

private:
    //! The news title, inside the news panel's band right of the advert.
    static constexpr int kNewsTitleX = 206;

    void startRefresh();
    void signedOut();
    void paintMain();

    VantorMenu* m_pMainMenu = nullptr;
    VantorMenu* m_pConfirmMenu = nullptr;
    vantor::_TouchRect m_avatarRect = {20, 30, 97, 97};
    vantor::_TouchRect m_starsRect = {136, 60, 125, 33};
    vantor::_TouchRect m_advertRect = {193, 203, 285, 70};
    int m_iMode = MAIN;
    bool m_bReturnToLogin = false;
    bool m_bSignOutSent = false;
    bool m_bFriends = false;
    bool m_bRefresh = false;
    bool m_bAwardDone = false;
    bool m_bLeaderBoard = false;
    int m_iRefreshTime = 0;
    TrophyInfo* m_pTrophies = nullptr;
    int m_iTrophyCount = 0;
};
