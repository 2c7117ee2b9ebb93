#pragma once

#include <memory>
#include <string>

#include "game/minigame/Cut/Cut.h"
#include "tests/support/MinigameStage.h"

namespace test
{

//! The cutting game's stage: the knife ("Knife": "Grip", "Glow", "Blade"),
//! the board ("Board" with "P_Plate"), ingredients of 6, 7, 3 and 1 slices
//! of width 2 along x from x = 0 ("Onion", "Carrot", "Radish", "Pea"), one
//! without slices ("Bare") and four result objects "r0" to "r3"; the script
//! gives 2 onions (4 results) and 1 carrot. Game is a fresh Cut.
class CutStage : public MinigameStage
{
protected:
    void SetUp() override;
    void TearDown() override;

    //! The unit's groups: each its slice indices, groups apart by blanks.
    static std::string groups(const Cut::CSliceStuffUnit& unit);

    std::unique_ptr<Cut> Game;
};

} // namespace test
