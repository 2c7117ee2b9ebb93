#pragma once

#include <string>
#include <vector>

#include "game/minigame/Cut/Cut.h"

//! One ingredient unit of the cutting game: a copy of a model made of
//! "slice_" nodes. While it rests on the board its slices are static bodies
//! joined one to the next; each run of still-joined slices is a group, and
//! a cut splits one group, throwing off the parts that are thin enough.
class Cut::CSliceStuffUnit
{
public:
    CSliceStuffUnit() = default;
    virtual ~CSliceStuffUnit() = default;
    CSliceStuffUnit(const CSliceStuffUnit&) = delete;
    CSliceStuffUnit& operator=(const CSliceStuffUnit&) = delete;

    //! Places the unit at its rest position and sets the knife's height and
    //! plane for it.
    void InitSys(Cut* game);
    //! One group of every slice, static bodies joined in a row; the knife
    //! lifted to travelling height when asked.
    void InitSelf(Cut* game, bool lift);
    //! Judges and makes the cut at p1's x; true when a slice was hit.
    bool CutSlice(const viz::core::vector3df& p1, const viz::core::vector3df& p2, Cut* game);
    //! Throws the slices off as one jointed piece, to the left or right.
    void MoveSlices(const std::vector<int>& slices, const viz::core::vector3df& offset, Cut* game,
                    bool left);
    void FlyIn(Cut* game);
    void FlyOut(Cut* game);

    std::vector<GameObjectHandle> m_objSubSlices;
    std::vector<std::vector<int>> m_vecGroups;
    int m_nMinPiece = 2;
    int m_nCutCount = 0;
    int m_nStuffIndex = 0;
    bool m_bReversed = true;
    bool m_bHard = true;
    GameObjectHandle m_objStuff;
    std::string m_strHUDPic;
    bool m_bOldPos = false;
};
