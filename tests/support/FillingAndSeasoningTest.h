#pragma once

#include "engine/core/vector3d.h"
#include "game/minigame/FillingAndSeasoning/FillingAndSeasoning.h"
#include "tests/support/StepsGameTest.h"

class BowObject;
class IngredientObject;

namespace test
{

//! An ordered-steps test with the pie-filling game's sample pie in memory
//! (StepsSamples: the pie 20 deep at the origin, apple slices 4 × 4 with
//! "FillNumber" 4 from the bowl at (-25, 10), berries from the bowl at
//! (-25, -10), the cream, 60 s).
class FillingAndSeasoningTest : public StepsGameTest<FillingAndSeasoning>
{
protected:
    void SetUp() override;

    //! Built and in play.
    void toPlay();
    //! The bowl handing out that ingredient.
    BowObject* bowl(const char* ingredient) const;
    //! Touches the bowl and waits for its piece to rise; the piece, carried.
    IngredientObject* take(const char* ingredient);
    //! Carries the piece in hand to the point of the game's frame and lifts
    //! the finger there.
    void layAt(IngredientObject* piece, const viz::core::vector3df& at);
    //! A short touch on the laid piece; then waits until its fall has ended.
    void drop(IngredientObject* piece);
    //! take, layAt and drop.
    IngredientObject* fill(const char* ingredient, const viz::core::vector3df& at);
};

} // namespace test
