/*
 * Plays the seasoning game frame by frame on a small stage built from text scenes and a Lua
 * script, then checks scores, queued fruits and the fields shared with the script. The fixture
 * stages the objects and builds a game without calling init, so a test can change the script first
 * and then see what init makes of it. A frame sets the tilt, brings the world transforms up to
 * date and only then updates the game. Tests that walk through a table of cases rebuild the whole
 * stage for each case, because script changes and scores would otherwise carry over.
 */
#include "game/minigame/Seasoning/Seasoning.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ViriroreDevice.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/input/AccelerometerBase.h"
#include "game/lua/luna.h"
#include "game/objects/GameObjectManager.h"
#include "tests/support/MinigameStage.h"

namespace
{

// The Game table is the layout read by init: a list part gives the names, and the keyed part the
// fields of each name. The Seasoning table is the live state that Lua and the game exchange during
// play. The berry's x of 5 equals that of TargetSpot in the PieObj scene, so it starts under the
// target, and the kiwi at -5 gets there after half a turn. SetType derives the texture from the
// type, so 2 gives "t2.tga", and updateTargetShape only counts its calls.
const char* const kScript =
    "Game = { Position = 'PiePlace', Scene = 'Counter', FruitsNumberPerRing = { 2 },\n"
    "  CondimentPos = { 'TargetSpot' },\n"
    "  Pie = { 'Pie1', Pie1 = { Mesh = 'PieObj', Position = 'here' } },\n"
    "  Condiment = { 'Salt', Salt = { Position = 'CdtSpot' } },\n"
    "  Fruits = { 'Berry.bdae', 'Kiwi.bdae',\n"
    "    ['Berry.bdae'] = { Mesh = 'b', Rotation = 0, RingIndex = 1, Kind = 1,\n"
    "      Position = { x = 5, y = 0, z = 0 } },\n"
    "    ['Kiwi.bdae'] = { Mesh = 'k', Rotation = 0, RingIndex = 1, Kind = 2,\n"
    "      Position = { x = -5, y = 0, z = 0 } } },\n"
    "  TargetShape = { 'T1', T1 = { Texture = 't1.tga', Mesh = 'Ring', Type = 1 } } }\n"
    "Config = { CameraUp = { 0, 0, 1 } }\n"
    "Seasoning = { Pie = { Pie1 = { Dtheta = 0 } },\n"
    "  Condiment = { Salt = { StateAnimation = { Name = 'idle', Loop = false } } },\n"
    "  TargetShape = { T1 = { Texture = 't1.tga', state = 0 } } }\n"
    "function Seasoning.Condiment.Salt:SetState(s)\n"
    "  if s == 1 then self.StateAnimation = { Name = 'shake', Loop = false } end end\n"
    "function Seasoning.TargetShape.T1:SetState(s) self.state = s end\n"
    "function Seasoning.TargetShape.T1:SetType(t) self.type = t; self.Texture = 't' .. t .. "
    "'.tga' end\n"
    "function Seasoning:updateTargetShape(t, dt) self.calls = (self.calls or 0) + 1 end\n"
    "function Game:init() end\n";

//! A pie turning about z with a berry (kind 1) under the target and a kiwi
//! (kind 2) opposite, a salt shaker and the scene's cooker.
class SeasoningGame : public test::MinigameStage
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        // A fatal failure inside the base SetUp leaves only that function, so it has to be asked
        // for here before stage() builds on the result.
        if (HasFatalFailure())
            return;
        // The names must agree with those in kScript: PiePlace, CdtSpot, TargetSpot and the clips
        // idle and shake are looked up from there. Both position keys of Salt are equal, so a clip
        // plays without moving the shaker.
        stage({{"Stage", "node Stage\nnode PiePlace parent Stage at 1 2 3\n"},
               {"Counter", "node Counter\nnode cooker parent Counter\nbox cooker 1 1 1\n"},
               {"PieObj", "node PieObj\nnode PieMesh parent PieObj\ncylinder PieMesh 10 1\n"
                          "node CdtSpot parent PieObj at 0 20 0\n"
                          "node TargetSpot parent PieObj at 5 0 0\n"
                          "node Camera01 parent PieObj at 0 50 50\n"
                          "camera Camera01 fov 60 look PieObj\n"},
               {"Salt", "node Salt\nbox Salt 1 1 1\nclip idle 0 100\nclip shake 100 300\n"
                        "key Salt 0 at 0 0 0\nkey Salt 300 at 0 0 0\n"},
               {"Berry", "node Berry\nbox Berry 1 1 1 at 0 -0.5 0\n"},
               {"Kiwi", "node Kiwi\nbox Kiwi 1 1 1 at 0 -0.5 0\n"},
               {"Ring", "node Ring\nbox Ring 2 2 2 at 0 -1 0\n"}},
              kScript);
        Application::GetInstance()->m_Accelerometer = &Tilt;
        Tilt.m_X = Tilt.m_Y = 0.f; // lying still
        Game = makeGame();
    }
    void TearDown() override
    {
        // The game holds handles to staged objects, so it goes before the base takes the stage
        // down.
        Game.reset();
        MinigameStage::TearDown();
    }
    // Leaves init to the caller, so the script can still be changed, and lets a test build a
    // second game on the same stage.
    std::unique_ptr<Seasoning> makeGame()
    {
        auto game = std::make_unique<Seasoning>();
        game->m_Scene = Objects->getObject("Stage");
        game->m_WorldCenter = Objects->getObject("Stage");
        return game;
    }
    //! One frame with the tilt readings.
    void frame(float x, float y, long dt)
    {
        Tilt.m_X = x;
        Tilt.m_Y = y;
        // The readings and the transforms have to be in place before update, which works from
        // both.
        settle();
        Game->update(dt);
    }
    //! The world transforms brought up to date, as the scene's frame does.
    void settle() { Smgr->getRootSceneNode()->updateAbsolutePosition(true); }

    // Great, good and bad in that order, so "0/1/0" is one good.
    std::string score() const
    {
        return std::to_string(Game->m_Score.m_Great) + "/" + std::to_string(Game->m_Score.m_Good) +
               "/" + std::to_string(Game->m_Score.m_Bad);
    }

    AccelerometerBase Tilt;
    std::unique_ptr<Seasoning> Game;
};

} // namespace

TEST_F(SeasoningGame, InitPlacesTheObjectsAndPublishesTheState)
{
    // Asks for five fruits per ring while the script lists two; the count is expected to come down
    // to 2.
    script("Game.FruitsNumberPerRing = { 5 }");
    ASSERT_EQ(Game->init(), 0);
    lua_State* L = Application::GetInstance()->m_Script;
    float value = 0.f;
    ASSERT_TRUE(lunaGet(L, "Game.PiePosition.y", 3, &value));
    // The 2 is the y of PiePlace, which stands at 1 2 3.
    EXPECT_EQ(value, 2.f);
    ASSERT_TRUE(lunaGet(L, "Game.CdtState.ON_SHAKE", 3, &value));
    // This is the value Salt:SetState compares with to choose the shake clip, so the two must stay
    // equal.
    EXPECT_EQ(value, 1.f);
    ASSERT_TRUE(lunaGet(L, "Game.CurrentRing", 3, &value));
    EXPECT_EQ(value, 1.f);
    EXPECT_EQ(Game->fruits.size(), 2u);
    EXPECT_EQ(Game->fruitsPerRing, 2) << "at most the fruits";
    EXPECT_EQ(Game->fruits[1].kind, 2);
    EXPECT_EQ(Game->targetShapes[0].type, 1);
    // The offset of CdtSpot within the PieObj scene, without the 1 2 3 of PiePlace added.
    EXPECT_EQ(Game->condiments[0].position, viz::core::vector3df(0.f, 20.f, 0.f));
    viz::scene::ICameraSceneNode* camera = Device->getSceneManager()->getActiveCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->getUpVector(), viz::core::vector3df(0.f, 0.f, 1.f));
    EXPECT_FALSE(Objects->getObject("Counter")
                     ->getRootNode()
                     ->getSceneNodeFromName("cooker")
                     ->getChildren()[0]
                     ->isVisible());
    EXPECT_EQ(Game->evaluateProgress(), 0);
    EXPECT_EQ(Game->evaluateRank(), 0);
}

TEST_F(SeasoningGame, InitRefusesWhatItCannotPlay)
{
    // Each entry spoils one thing in a script that is otherwise playable. Berry with "../" fails
    // on its path, while Plum has an acceptable name but no staged object. CondimentPos names the
    // node of the target shape, so a wrong name there is reported under "T1".
    const struct
    {
        const char* Change;
        const char* Log;
    } cases[] = {
        {"Game.Pie = {}", "names no pie"},
        {"Game.Condiment = {}", "names no condiment"},
        {"Game.TargetShape = {}", "names no target shape"},
        {"Game.Position = 'Elsewhere'", "no Game.Position"},
        {"Game.Scene = 'Hob'", "Game.Scene names no loaded"},
        {"Game.Fruits = { '../Berry.bdae', ['../Berry.bdae'] = { Rotation = 0, RingIndex = 1,"
         " Kind = 1, Position = { x = 0, y = 0, z = 0 } } }",
         "fruit \"../Berry.bdae\" refused"},
        {"Game.Fruits['Kiwi.bdae'].Kind = nil", "Kind is no number"},
        {"Game.Fruits = { 'Plum.bdae', ['Plum.bdae'] = { Rotation = 0, RingIndex = 1,"
         " Kind = 1, Position = { x = 0, y = 0, z = 0 } } }",
         "cannot be placed"},
        {"Game.TargetShape.T1.Texture = '/t.tga'", "target shape \"T1\""},
        {"Game.CondimentPos = { 'Nowhere' }", "target shape \"T1\""},
        {"Game.Condiment = { 'Pepper' }", "condiment \"Pepper\""},
    };
    for (const auto& c : cases) {
        // The framework sets the fixture up once per test, so the loop does it by hand; a table
        // spoilt by one case would otherwise stay spoilt in the next.
        TearDown();
        SetUp();
        script(c.Change);
        EXPECT_EQ(Game->init(), -1) << c.Change;
        EXPECT_TRUE(logged(c.Log)) << c.Change;
    }
}

TEST_F(SeasoningGame, AShakeIsJudgedOnceWhenTheTiltSwingsWithinASecond)
{
    // Up is read from x and down from a negative y; 0.5 counts as a swing and 0.29 does not. In
    // the fifth case 990 and 20 ms follow the upward swing, which is more than a second, and still
    // its two downward frames must give exactly one good.
    const struct
    {
        const char* What;
        std::vector<std::vector<float>> Frames; // x, y, dt
        const char* Score;
    } cases[] = {
        {"up, then down", {{0.5f, 0.f, 20.f}, {0.f, -0.5f, 20.f}}, "0/1/0"},
        {"both at once", {{0.5f, -0.5f, 20.f}}, "0/1/0"},
        {"down alone", {{0.f, -0.5f, 20.f}}, "0/0/0"},
        {"too weak", {{0.29f, 0.f, 20.f}, {0.f, -0.29f, 20.f}}, "0/0/0"},
        {"the second passes, the detector stays armed",
         {{0.5f, 0.f, 20.f}, {0.f, 0.f, 990.f}, {0.f, -0.5f, 20.f}, {0.f, -0.5f, 20.f}},
         "0/1/0"},
        {"judged once while the clip plays",
         {{0.5f, -0.5f, 20.f}, {0.f, 0.f, 20.f}, {0.f, 0.f, 20.f}, {0.f, 0.f, 20.f}},
         "0/1/0"},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        ASSERT_EQ(Game->init(), 0);
        settle();
        // A step of 0 ms queues the berry and sets match without using up time. Without the match
        // a shake would be judged bad.
        Game->update(0); // the berry lies on the target
        ASSERT_TRUE(Game->match) << c.What;
        for (const auto& f : c.Frames)
            frame(f[0], f[1], static_cast<long>(f[2]));
        EXPECT_EQ(score(), c.Score) << c.What;
    }
    // The detector belongs to the game: a new game starts disarmed.
    frame(0.5f, 0.f, 20.f);
    // The new game is built before the assignment frees the old one, so both exist for a moment.
    // The upward swing went to the old game and the downward one goes to the new, which must not
    // join them.
    Game = makeGame();
    ASSERT_EQ(Game->init(), 0);
    frame(0.f, -0.5f, 20.f);
    EXPECT_EQ(score(), "0/0/0");
}

TEST_F(SeasoningGame, TheTargetQueuesTheFruitUnderItAndChangesTypeWhenItLeaves)
{
    ASSERT_EQ(Game->init(), 0);
    // Dtheta is still 0, so the berry of kind 1 lies under the target of type 1 and matches.
    frame(0.f, 0.f, 20);
    ASSERT_EQ(Game->fruitQueue.size(), 1u);
    EXPECT_EQ(Game->fruitQueue.front()->name, "Berry.bdae");
    EXPECT_TRUE(Game->match);
    EXPECT_EQ(Game->targetShapes[0].state, 1);
    lua_State* L = Application::GetInstance()->m_Script;
    float state = -1.f;
    // The state has to reach Lua as well: T1:SetState stores what the game passes to it.
    ASSERT_TRUE(lunaGet(L, "Seasoning.TargetShape.T1.state", 3, &state));
    EXPECT_EQ(state, 1.f);

    // Half a turn: the kiwi comes under the target as the berry leaves.
    script("Seasoning.Pie.Pie1.Dtheta = math.pi");
    // Pi radians carry the kiwi from x -5 to x 5 in a single update.
    frame(0.f, 0.f, 20);
    EXPECT_FALSE(Game->fruits[0].queued);
    float type = 0.f;
    ASSERT_TRUE(lunaGet(L, "Seasoning.TargetShape.T1.type", 3, &type));
    // Either type may come up, so the later checks are derived from it: type 2 means "t2.tga" and
    // a match with the kiwi, type 1 means "t1.tga" and no match.
    EXPECT_TRUE(type == 1.f || type == 2.f);
    EXPECT_EQ(Game->targetShapes[0].type, static_cast<int>(type));
    EXPECT_EQ(Game->targetShapes[0].appliedTexture,
              "t" + std::to_string(static_cast<int>(type)) + ".tga");
    ASSERT_EQ(Game->fruitQueue.size(), 1u) << "a later fruit's test queues it in that frame";
    EXPECT_EQ(Game->fruitQueue.front()->name, "Kiwi.bdae");
    EXPECT_EQ(Game->match, Game->targetShapes[0].type == 2);

    // A shake over a mismatch is bad.
    Game->match = false;
    // The match is forced off because the new type may suit the kiwi. The pie's angle is
    // unchanged, so no fruit enters or leaves in this frame to set it again.
    frame(0.5f, -0.5f, 20);
    EXPECT_EQ(score(), "0/0/1");
    float calls = 0.f;
    ASSERT_TRUE(lunaGet(L, "Seasoning.calls", 3, &calls));
    // Three frames have run, and init adds no call of its own.
    EXPECT_EQ(calls, 3.f);
}

TEST_F(SeasoningGame, AMistypedScriptValueKeepsTheLastOne)
{
    ASSERT_EQ(Game->init(), 0);
    script("Seasoning.Pie.Pie1.Dtheta = 1");
    frame(0.f, 0.f, 20);
    // Dtheta is the angle itself, not a step: two more frames follow below and the angle stays 1
    // instead of growing.
    EXPECT_EQ(Game->pieAngle, 1.f);
    // Lua readily converts a number to a string, so the 7 shows that the texture's type is checked
    // rather than converted.
    script("Seasoning.Pie.Pie1.Dtheta = 'fast'\nSeasoning.TargetShape.T1.Texture = 7");
    frame(0.f, 0.f, 20);
    EXPECT_EQ(Game->pieAngle, 1.f);
    EXPECT_EQ(Game->targetShapes[0].appliedTexture, "t1.tga");
    // This value has the right type but its path climbs out of the folder, and the last good
    // texture stays.
    script("Seasoning.TargetShape.T1.Texture = '../up.tga'");
    frame(0.f, 0.f, 20);
    EXPECT_EQ(Game->targetShapes[0].appliedTexture, "t1.tga");
}
