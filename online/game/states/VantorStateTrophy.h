#pragma once

#include "online/game/VantorState.h"
#include "online/game/states/TrophyInfo.h"

//! The trophy screen (9): a carousel of the player's games, each card with
//! the game's icon, score, the selected trophy and a grid of the game's
//! trophies. It loads game icons, own lists, full lists and trophy icons,
//! one request at a time, each picture from the cache when it is there.
class VantorStateTrophy : public VantorState
{
public:
    static constexpr int kCard = 120;

    explicit VantorStateTrophy(VantorStateHandler* handler);
    ~VantorStateTrophy() override;
    VantorStateTrophy(const VantorStateTrophy&) = delete;
    VantorStateTrophy& operator=(const VantorStateTrophy&) = delete;

    void OnRequestSuccess(int functionId, const char* data, int length) override;
    void OnRequestFailure(int functionId, int code) override;
    bool HandleEvent(const vantor::_event& event) override;
    void SwitchState() override {}
    void Paint() override;
    void UpdateAnimation() override;
    int State() override { return 9; }
    bool IsProcess() override { return false; }

    static TrophyInfo* processTrophyList(const char* text, int length, int& count);
    //! The base64 picture of a game-icon answer: from its third character,
    //! length - L - 5 characters for L the length of its field 3; false
    //! unless the answer holds its four fields and the span lies inside it.
    static bool GameIconSpan(const char* text, int length, int& start, int& count);
    static bool HasTheTrophy(const TrophyInfo* list, int count, int id);
    //! zigzag(k): 2k for k >= 0, -2k - 1 below.
    static int Zigzag(int k) { return k >= 0 ? 2 * k : -2 * k - 1; }

    int GetPageLines(int game) const;
    void LoadGameIcon();
    void LoadCurTrophyIcon();

    int Games() const { return m_iGames; }
    int CurrentGame() const { return m_iCurGame; }
    int Offset() const { return m_iOffset; }
    int GridOffset(int game) const { return m_pGridOffset[game]; }
    int Selected(int game) const { return m_pSelected[game]; }
    const VantorGameInfo& Own(int game) const { return m_pOwn[game]; }
    const VantorGameInfo& Full(int game) const { return m_pFull[game]; }

private:
    //! The icon request of the game at the icon index is over.
    void iconAnswered();
    void nextTrophyIcon();
    void paintCard(int slot, int remainder, int q);
    void clampGrid();
    int gridRows() const { return GetPageLines(m_iCurGame); }

    bool m_bDrag = false;
    int m_iDelta = 0;
    int m_iOffset = 0;
    int m_iStartX = 0;
    int m_iStartY = 0;
    int m_iLastY = 0;
    bool m_bUndecided = false;
    bool m_bThumbDrag = false;
    bool m_bGridDrag = false;
    int m_iCurGame = 0;
    int m_iGames = 0;
    int* m_pGridOffset = nullptr;
    int* m_pSelected = nullptr;
    VantorGameInfo* m_pOwn = nullptr;
    VantorGameInfo* m_pFull = nullptr;
    int m_iRequest = 0;
    int m_iIcon = 0;
    int m_iTrophy = 0;
    bool m_bStarted = false;
};
