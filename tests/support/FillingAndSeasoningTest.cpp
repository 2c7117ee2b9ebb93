/*
 * Plays the filling game through touches on the screen, as a player would. toPlay must come first,
 * since the other helpers need the running game. take fetches a piece from a bowl, layAt puts it
 * down and drop taps it to make it fall; fill chains them and returns the finished piece. Progress
 * is read from the piece's state number and its animator.
 */
#include "tests/support/FillingAndSeasoningTest.h"

#include "game/minigame/FillingAndSeasoning/BowObject.h"
#include "game/minigame/FillingAndSeasoning/IngredientObject.h"
#include "tests/support/StepsSamples.h"

namespace test
{

using viz::core::vector3df;

void FillingAndSeasoningTest::SetUp()
{
    OrderedStepsTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it is checked before
    // the game is set up on top of it.
    if (!HasFatalFailure())
        setUpGame(fillingObjects(), FillingConfig, "FillingAndSeasoning");
}

void FillingAndSeasoningTest::toPlay()
{
    // On failure this returns from toPlay alone; the caller carries on unless it checks for the
    // failure.
    ASSERT_EQ(build(), 0);
    Game->mainInit();
}

BowObject* FillingAndSeasoningTest::bowl(const char* ingredient) const
{
    for (BowObject* candidate : Game->bowls) {
        if (candidate->objectInBowl == ingredient)
            return candidate;
    }
    return nullptr;
}

IngredientObject* FillingAndSeasoningTest::take(const char* ingredient)
{
    // The count shows whether the touch made a piece: anything but exactly one more gives null.
    // The ingredient must have a bowl, because the result of bowl is used unchecked.
    const size_t before = Game->ingredients.size();
    press(screenOf(bowl(ingredient)->object->getTransformedBoundingBox(false).getCenter()));
    step();
    lift();
    step();
    if (Game->ingredients.size() != before + 1)
        return nullptr;
    IngredientObject* piece = Game->ingredients.back();
    // The new piece is not in hand at once; state 2 is the carried state that layAt expects to
    // end.
    until([piece] { return piece->state == 2; });
    return piece;
}

void FillingAndSeasoningTest::layAt(IngredientObject* piece, const vector3df& at)
{
    press(screenOf(at));
    step();
    lift();
    step();
    EXPECT_NE(piece->state, 2) << "still carried";
}

void FillingAndSeasoningTest::drop(IngredientObject* piece)
{
    // Past the double tap's window of the lift that laid it.
    for (int i = 0; i < 15; ++i)
        step();
    // The centre is measured after the wait, so the touch lands where the piece is now.
    const vector3df centre = piece->object->getTransformedBoundingBox(false).getCenter();
    press(screenOf(centre));
    step();
    lift();
    step();
    // State 11 alone is not enough: the animator must also have run out of items, or the piece
    // could still be moving.
    until([piece] { return piece->state == 11 && piece->animator->items().empty(); });
}

IngredientObject* FillingAndSeasoningTest::fill(const char* ingredient, const vector3df& at)
{
    IngredientObject* piece = take(ingredient);
    if (!piece)
        return nullptr;
    layAt(piece, at);
    // A piece in state 3 has been laid and needs the tap; in any other state it gets no touch and
    // is only waited for.
    if (piece->state == 3)
        drop(piece);
    else
        until([piece] { return piece->state == 11 && piece->animator->items().empty(); });
    return piece;
}

} // namespace test
