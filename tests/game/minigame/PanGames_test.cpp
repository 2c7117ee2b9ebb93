// The three heat-cooking games on one stage, driven by touches and tilts
// through the hub as the game drives them.
#include <gtest/gtest.h>

#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"
#include "game/minigame/DeepFry/DeepFry.h"
#include "game/minigame/MeltingButter/MeltingButter.h"
#include "game/minigame/Saute/Saute.h"
#include "game/physics/b2Body.h"
#include "tests/support/PanStage.h"

namespace
{

using viz::core::vector3df;

// Gives the pixel at which a touch lands on a world point. It uses the stage's active camera, so a
// game has to be started first.
viz::core::position2d<viz::s32> screenOf(test::PanStage& stage, const vector3df& point)
{
    return stage.Smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
        point, stage.Smgr->getActiveCamera());
}

} // namespace

TEST(PanGames, TheBowlIsCarriedToThePanAndTheTurnerStirsTheFood)
{
    test::PanStage stage;
    auto* game = dynamic_cast<Saute*>(stage.start(test::PanStage::Saute, ""));
    ASSERT_NE(game, nullptr);
    stage.frame(16);
    EXPECT_EQ(game->stage, 2);
    const auto bowl = screenOf(stage, Saute::BowlPos[0]);
    stage.press(bowl.X, bowl.Y);
    // The first frame after the press takes the bowl; the stage number follows only in the next
    // one. That is why a press is given two frames before the drag.
    stage.frame(16);
    EXPECT_TRUE(game->bowlTaken);
    stage.frame(16);
    EXPECT_EQ(game->stage, 3);
    // Let go beside the pan: back home, and taken again at once.
    const auto beside = screenOf(stage, vector3df(-40.f, 30.f, 0.f));
    stage.drag(beside.X, beside.Y);
    stage.frame(16);
    stage.lift();
    stage.frame(16);
    stage.frame(16);
    EXPECT_EQ(game->stage, 2);
    EXPECT_EQ(game->carriedBowl->getPosition(), Saute::BowlPos[0]);

    // The pixel worked out for the first press still serves, because the bowl is back at
    // BowlPos[0].
    stage.press(bowl.X, bowl.Y);
    stage.frame(16);
    stage.frame(16);
    const auto pan = screenOf(stage, vector3df(0.f, 0.f, 1.f));
    stage.drag(pan.X, pan.Y);
    stage.frame(16);
    EXPECT_TRUE(game->bowlOverPan);
    stage.lift();
    // The pour may take up to 40 frames, 640 ms. Leaving the loop at stage 6 keeps the game from
    // running on before the checks.
    for (int i = 0; i < 40 && game->stage != 6; ++i)
        stage.frame(16);
    EXPECT_EQ(game->stage, 6);
    EXPECT_EQ(game->foods.size(), 2u);

    // The turner grabbed at its grip and dragged through the pan.
    const vector3df grip = game->turnerGrip->getTransformedBoundingBox(false).getCenter();
    const auto at = screenOf(stage, grip);
    stage.press(at.X, at.Y);
    stage.frame(16);
    EXPECT_TRUE(game->turnerGrabbed);
    for (int i = 0; i < 30; ++i) {
        // The touch moves in small steps from x -8 to -8 + 29 * 0.6 = 9.4, one step a frame, so
        // the body is pulled along through the pan.
        const auto p = screenOf(stage, vector3df(-8.f + i * 0.6f, -6.f, 6.f));
        stage.drag(p.X, p.Y);
        stage.frame(16);
    }
    EXPECT_LT(game->turnerBody->GetPosition().x, 20.f);
    stage.lift();
    stage.frame(16);
    EXPECT_FALSE(game->turnerGrabbed);

    // A jerk tosses the pan.
    stage.tilt(0.f, 0.f, -2.5f);
    stage.frame(16);
    stage.tilt(0.f, 0.f, -1.f);
    stage.frame(16);
    EXPECT_EQ(game->stage, 7);
    stage.end();
}

TEST(PanGames, APieceIsFriedAndServedAndTheButterSlides)
{
    test::PanStage stage;
    auto* fry = dynamic_cast<DeepFry*>(stage.start(test::PanStage::DeepFry, ""));
    ASSERT_NE(fry, nullptr);
    DeepFryFood* piece = fry->m_foods[0];
    const auto from = screenOf(stage, piece->m_object->getAbsolutePosition());
    stage.press(from.X, from.Y);
    stage.frame(16);
    EXPECT_EQ(piece->m_state, DeepFryFood::CarriedFromPlate) << "while the card is up";
    const auto pan = screenOf(stage, vector3df(0.f, 0.f, 2.f));
    stage.drag(pan.X, pan.Y);
    stage.frame(16);
    EXPECT_EQ(fry->m_phase, 2) << "the touch started play";
    stage.lift();
    stage.frame(16);
    EXPECT_EQ(piece->m_state, DeepFryFood::Falling);
    for (int i = 0; i < 20; ++i)
        stage.frame(16);
    EXPECT_EQ(fry->m_inOil, 1);
    // The states are compared by order: after 20 frames, 320 ms, the piece may already be past
    // Sinking.
    EXPECT_GE(piece->m_state, DeepFryFood::Sinking);
    // The same stage hosts the next game, so this one has to end first.
    stage.end();

    auto* butter = dynamic_cast<MeltingButter*>(stage.start(test::PanStage::MeltingButter, ""));
    ASSERT_NE(butter, nullptr);
    // The tilt is held for 60 frames, 960 ms, which lets the butter slide past x 2 and leave some
    // cover behind.
    stage.tilt(-0.4f, -0.5f, -0.8f);
    for (int i = 0; i < 60; ++i)
        stage.frame(16);
    EXPECT_GT(butter->m_butterBody->GetPosition().x, 2.f);
    EXPECT_GT(butter->m_cover, 0.f);
    stage.end();

    // A refused configuration shows as a null game, here for a trace texture size of 64.
    EXPECT_EQ(stage.start(test::PanStage::MeltingButter, "Game.TraceTextureSize = 64"), nullptr);
}
