// Every road back into a mini-game starts it as a fresh start does: each of
// the sample content's twenty games, started from its recipe by a tap,
// played with one input counted from that tap, then left and entered again
// by each road and played with the same input; the score, rank, times (and
// the score screen's read-out of the time), recipe points and the scene must
// come out the same. A menu's button answers a tap at its movie's next
// frame, so each road's tap is answered a different number of frames after
// the finger lifts, as in the game. The game after another of a recipe of
// several, reached by the game menu's next game, plays as it does chosen
// first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SMaterial.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/menus/MenuDoneAndScore.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/minigame/Minigame.h"
#include "game/minigame/MinigameManager.h"
#include "tests/game/content/ContentDir.h"
#include "tests/support/ContentStage.h"
#include "tests/support/GameTest.h"

namespace
{

//! A game of the sample content and the recipe it is played in.
struct SGameOfRecipe
{
    const char* Game;
    const char* Recipe;
};

void PrintTo(const SGameOfRecipe& c, std::ostream* out)
{
    *out << c.Game << " of " << c.Recipe;
}

const SGameOfRecipe ContentGames[] = {
    {"Baking", "Cookies"},
    {"Boiling", "NoodleSoup"},
    {"Coating", "Schnitzel"},
    {"Cut", "GardenSalad"},
    {"DeepFry", "Tempura"},
    {"EggBreak", "Meringue"},
    {"FillingAndSeasoning", "ApplePie"},
    {"Flambe", "BananaFlambe"},
    {"Glaze", "HoneyCake"},
    {"Grill", "Skewers"},
    {"KneadingAndRollingDough", "Flatbread"},
    {"MeltingButter", "ButterSauce"},
    {"Memorize", "TomatoSoup"},
    {"Mixing", "Smoothie"},
    {"Peeling", "MashedPotatoes"},
    {"Pouring", "Lemonade"},
    {"Saute", "StirFry"},
    {"Seasoning", "FruitTart"},
    {"Stirring", "Risotto"},
    {"VerticalOrder", "Burger"},
};

//! The ways back into a game after a run.
enum class ERoad
{
    //! The pause menu's Restart during play.
    Restart,
    //! The pause menu's Quit, then the recipe chosen again from the menus
    //! (as also the recipe book's Cook it and instant play choose it).
    QuitAndChooseAgain,
    //! Played to its end: "Try this recipe again?" or the game chosen again
    //! in the game menu, whose list stays.
    PlayedToItsEndAndStartedAgain,
    //! Quit, another recipe's game played to its end, then this recipe
    //! chosen: what one game leaves the next one.
    AfterAnotherGame,
};

const char* roadName(ERoad road)
{
    switch (road) {
    case ERoad::Restart:
        return "restart";
    case ERoad::QuitAndChooseAgain:
        return "quit and choose again";
    case ERoad::PlayedToItsEndAndStartedAgain:
        return "played to its end and started again";
    default:
        return "after another game";
    }
}

//! The screen points of the shown nodes that draw something, the centres
//! of their boxes, in the scene's order.
void collectTargets(test::ContentStage& stage, viz::scene::ISceneNode* node,
                    std::vector<viz::core::position2d<viz::s32>>& out)
{
    if (!node->isVisible())
        return;
    const viz::core::dimension2d<viz::s32> screen = stage.Smgr->getVideoDriver()->getScreenSize();
    if (node->getMaterialCount() > 0) {
        const viz::core::position2d<viz::s32> at =
            stage.Smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
                node->getTransformedBoundingBox().getCenter());
        if (at.X >= 0 && at.Y >= 0 && at.X < screen.Width && at.Y < screen.Height)
            out.push_back(at);
    }
    const auto& children = node->getChildren();
    for (viz::u32 i = 0; i < children.size(); ++i)
        collectTargets(stage, children[i], out);
}

//! A player's input from a seed: every twelve frames a gesture (a tap, a
//! drag one of four ways, a hold or a tilt), three in four on an object
//! the scene shows and the others anywhere on the screen.
class Player
{
public:
    explicit Player(uint32_t seed) : m_State(seed) {}

    void move(test::ContentStage& stage, int frame)
    {
        const int step = frame % 12;
        if (step == 0) {
            m_Kind = next() % 6;
            aim(stage);
            if (m_Kind == 5)
                stage.tilt(static_cast<float>(next() % 200) / 100.f - 1.f,
                           static_cast<float>(next() % 200) / 100.f - 1.f, -1.f);
            else
                stage.press(m_X, m_Y);
        } else if (m_Kind >= 1 && m_Kind <= 3 && step < 8) {
            // Right, down or up, 84 pixels in seven moves.
            const int way = m_Kind == 3 ? -12 : 12;
            if (m_Kind == 1)
                stage.drag(m_X + way * step, m_Y);
            else
                stage.drag(m_X, m_Y + way * step);
        } else if (step == (m_Kind == 4 ? 10 : m_Kind == 0 ? 2 : 8)) {
            stage.lift();
        }
    }

private:
    void aim(test::ContentStage& stage)
    {
        std::vector<viz::core::position2d<viz::s32>> targets;
        collectTargets(stage, stage.Smgr->getRootSceneNode(), targets);
        const viz::core::dimension2d<viz::s32> screen =
            stage.Smgr->getVideoDriver()->getScreenSize();
        const uint32_t pick = next();
        if (!targets.empty() && pick % 4 != 0) {
            const viz::core::position2d<viz::s32>& at = targets[(pick / 4) % targets.size()];
            m_X = at.X;
            m_Y = at.Y;
        } else {
            m_X = static_cast<int>(next() % static_cast<uint32_t>(screen.Width));
            m_Y = static_cast<int>(next() % static_cast<uint32_t>(screen.Height));
        }
    }

    uint32_t next()
    {
        m_State = m_State * 1664525u + 1013904223u;
        return m_State >> 8;
    }

    uint32_t m_State;
    uint32_t m_Kind = 0;
    int m_X = 0;
    int m_Y = 0;
};

//! The node and what it shows, one line each, its children after it.
void describeNode(const viz::scene::ISceneNode* node, const std::string& indent,
                  std::vector<std::string>& out)
{
    const viz::core::matrix4& m = node->getAbsoluteTransformation();
    char line[512];
    std::snprintf(line, sizeof(line), "%s%s %d at %.5g %.5g %.5g x %.5g %.5g %.5g", indent.c_str(),
                  node->getName(), node->isVisible() ? 1 : 0, m[12], m[13], m[14], m[0], m[5],
                  m[10]);
    std::string text = line;
    auto* mutableNode = const_cast<viz::scene::ISceneNode*>(node);
    for (viz::u32 i = 0; i < node->getMaterialCount(); ++i) {
        const viz::video::SMaterial* material = mutableNode->getMaterial(i);
        if (!material)
            continue;
        std::snprintf(line, sizeof(line), " [%d %.5g %08x %s]", material->MaterialType,
                      material->Param1, material->DiffuseColor.color,
                      material->TextureLayer[0].Texture
                          ? material->TextureLayer[0].Texture->getName().c_str()
                          : "-");
        text += line;
    }
    out.push_back(text);
    const auto& children = node->getChildren();
    for (viz::u32 i = 0; i < children.size(); ++i)
        describeNode(children[i], indent + " ", out);
}

//! What a run came to: the game's counts, progress, rank, end state and
//! times, the recipe's points and ranks, the HUD and the scene.
std::vector<std::string> describeRun(test::ContentStage& stage)
{
    std::vector<std::string> out;
    Minigame* game = stage.game();
    if (game) {
        char line[256];
        std::snprintf(line, sizeof(line),
                      "great %d good %d bad %d progress %d rank %d end %d cost %ld %ld",
                      game->m_Score.m_Great, game->m_Score.m_Good, game->m_Score.m_Bad,
                      game->evaluateProgress(), game->evaluateRank(), game->m_EndState,
                      game->getCostTime(), game->getActualCostTime());
        out.push_back(line);
        out.push_back("time used " +
                      MenuDoneAndScore::timeUsedText(game->m_Timed ? game->getCostTime()
                                                                   : game->getActualCostTime()));
    }
    // The recipe's run as its final result would show it, where the game
    // ends the recipe (a game followed by others keeps the points the run
    // gave them).
    const std::vector<MinigameInformation>& list = stage.Manager->getMinigames();
    if (game && !list.empty() && list.back().name == game->m_Info.name) {
        std::string run =
            "recipe points " +
            std::to_string(Application::GetInstance()->m_Recipes->getCurrentRecipe().score) +
            " ranks";
        for (const MinigameInformation& info : list)
            run += " " + std::to_string(info.rank);
        out.push_back(run);
    }
    if (const MenuHUDWidgets* hud = Application::GetInstance()->m_HUD) {
        out.push_back("hud " + std::to_string(hud->widgets().size()) + " widgets of " +
                      std::to_string(hud->movies().size()) + " movies, shown " +
                      std::to_string(hud->m_visibilityMask));
    }
    describeNode(stage.Smgr->getRootSceneNode(), "", out);
    return out;
}

//! The first line where the runs differ, or "".
std::string firstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    for (size_t i = 0; i < a.size() || i < b.size(); ++i) {
        const std::string x = i < a.size() ? a[i] : "(none)";
        const std::string y = i < b.size() ? b[i] : "(none)";
        if (x != y)
            return "line " + std::to_string(i) + ":\n  fresh: " + x + "\n  again: " + y;
    }
    return "";
}

const int PlayedFrames = 450;
const long FrameTime = 40;
//! The game's own frame, which the menus' tap and the loading screen take.
const long GameFrameTime = 16;

//! The sample content on a stage, and input played on it.
class ContentRuns : public test::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        Stage = std::make_unique<test::ContentStage>(test::contentDir());
    }
    void TearDown() override
    {
        Stage.reset();
        GameTest::TearDown();
    }

    //! The input of the seed played for the frames, the score screen served
    //! as it comes; whether the run is over. The input is counted from the
    //! frame given: a run started by a tap plays from the tap's frame on.
    bool play(uint32_t seed, int frames, long dt, int from = 0)
    {
        Player player(seed);
        bool over = false;
        for (int frame = from; frame < frames && !over; ++frame) {
            player.move(*Stage, frame);
            Stage->serveScoreScreen();
            over = Stage->frame(dt);
        }
        Stage->lift();
        return over;
    }

    //! Frames until the run is over.
    bool runOut(int frames, long dt)
    {
        for (int frame = 0; frame < frames; ++frame) {
            Stage->serveScoreScreen();
            if (Stage->frame(dt))
                return true;
        }
        return false;
    }

    std::unique_ptr<test::ContentStage> Stage;
};

class EveryRoadIntoAGame : public ContentRuns, public ::testing::WithParamInterface<SGameOfRecipe>
{
};

//! A game of a recipe of several and the game after it.
struct SNextGame
{
    const char* Recipe;
    const char* Game;
    const char* Next;
};

void PrintTo(const SNextGame& c, std::ostream* out)
{
    *out << c.Game << " then " << c.Next << " of " << c.Recipe;
}

const SNextGame NextGames[] = {
    {"Fries", "Peeling", "Cut"},          {"Fries", "Cut", "DeepFry"},
    {"FruitTart", "Seasoning", "Glaze"},  {"GrilledSteak", "Seasoning", "Cut"},
    {"GrilledSteak", "Cut", "Grill"},     {"Omelette", "EggBreak", "Mixing"},
    {"Omelette", "Mixing", "Saute"},      {"Pancakes", "Mixing", "Baking"},
    {"VegetableSoup", "Cut", "Stirring"}, {"VegetableSoup", "Stirring", "Boiling"},
};

class NextGameOfARecipe : public ContentRuns, public ::testing::WithParamInterface<SNextGame>
{
protected:
    //! The next game's run, one input for a while and then another to its
    //! end: what the game came to at both points, without the recipe's
    //! run, which holds the games before it.
    std::vector<std::string> playNext()
    {
        play(1, PlayedFrames, FrameTime);
        std::vector<std::string> out = gameOnly(describeRun(*Stage));
        EXPECT_TRUE(play(3, 600, 200)) << GetParam().Next;
        const std::vector<std::string> end = gameOnly(describeRun(*Stage));
        out.insert(out.end(), end.begin(), end.end());
        return out;
    }

    static std::vector<std::string> gameOnly(std::vector<std::string> lines)
    {
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const std::string& line) {
                                       return line.rfind("recipe points", 0) == 0;
                                   }),
                    lines.end());
        return lines;
    }

    static int recipePoints()
    {
        return Application::GetInstance()->m_Recipes->getCurrentRecipe().score;
    }
};

} // namespace

TEST_P(EveryRoadIntoAGame, PlaysTheSameInputAsAFreshStart)
{
    const SGameOfRecipe& c = GetParam();
    ASSERT_TRUE(Stage->chooseRecipe(c.Recipe));
    ASSERT_TRUE(Stage->startByTap(c.Game, 0, GameFrameTime));
    // The input counted from Go: the frames of the tap and the loading
    // screen play none of it.
    play(1, PlayedFrames, FrameTime, Stage->framesFromTap());
    const std::vector<std::string> fresh = describeRun(*Stage);

    // The next game of the table.
    size_t at = 0;
    while (at + 1 < std::size(ContentGames) && std::string(ContentGames[at].Game) != c.Game)
        ++at;
    const SGameOfRecipe& other = ContentGames[(at + 1) % std::size(ContentGames)];
    // The frames by which each road's button answers later than Go did; a
    // restart confirmed in the pause menu's dialog reaches the game a frame
    // after its button's answer.
    const struct
    {
        ERoad Road;
        int ClickFrames;
    } roads[] = {{ERoad::Restart, 4},
                 {ERoad::QuitAndChooseAgain, 3},
                 {ERoad::PlayedToItsEndAndStartedAgain, 2},
                 {ERoad::AfterAnotherGame, 3}};
    for (const auto& [road, clickFrames] : roads) {
        SCOPED_TRACE(roadName(road));
        // The run goes on with another input before it is left; played to
        // its end, at a faster clock.
        if (road == ERoad::PlayedToItsEndAndStartedAgain) {
            ASSERT_TRUE(play(3, 600, 200));
        } else {
            play(2, 100, FrameTime);
            if (road == ERoad::Restart)
                Stage->Manager->requestRestart();
            else
                Stage->Manager->requestQuit();
            ASSERT_TRUE(runOut(5, FrameTime));
        }
        if (road == ERoad::Restart) {
            ASSERT_TRUE(Stage->finishByTap(clickFrames, GameFrameTime));
        } else {
            ASSERT_FALSE(Stage->finish());
            if (road == ERoad::AfterAnotherGame) {
                ASSERT_TRUE(Stage->chooseRecipe(other.Recipe));
                ASSERT_TRUE(Stage->start(other.Game));
                ASSERT_TRUE(play(3, 600, 200)) << other.Game;
                ASSERT_FALSE(Stage->finish());
            }
            if (road != ERoad::PlayedToItsEndAndStartedAgain) {
                ASSERT_TRUE(Stage->chooseRecipe(c.Recipe));
            }
            ASSERT_TRUE(Stage->startByTap(c.Game, clickFrames, GameFrameTime));
        }
        play(1, PlayedFrames, FrameTime, Stage->framesFromTap());
        EXPECT_EQ(firstDifference(fresh, describeRun(*Stage)), "");
    }

    // Restart on the display's clock, on each phase of its 17, 17 and 16 ms
    // frames: the dialog's Yes answers one to three frames after the lift
    // and the game meets the request two frames later, so the loading state
    // comes three to five frames after the lift. It plays as a start by
    // Go, answered at once, on the same phase.
    for (int phase = 0; phase < 3; ++phase) {
        ASSERT_TRUE(Stage->startByTap(c.Game, 1, 0, phase));
        play(1, PlayedFrames, FrameTime, Stage->framesFromTap());
        const std::vector<std::string> started = describeRun(*Stage);
        for (int clickFrames = 3; clickFrames <= 5; ++clickFrames) {
            SCOPED_TRACE("restart on phase " + std::to_string(phase) + ", " +
                         std::to_string(clickFrames) + " frames after the lift");
            Stage->Manager->requestRestart();
            ASSERT_TRUE(runOut(5, FrameTime));
            ASSERT_TRUE(Stage->finishByTap(clickFrames, 0, phase));
            play(1, PlayedFrames, FrameTime, Stage->framesFromTap());
            EXPECT_EQ(firstDifference(started, describeRun(*Stage)), "");
        }
    }
}

// The game menu's next game after one played to its end plays as the same
// game chosen first does, and the recipe's points are those of the game
// before and those the game makes from a fresh start.
TEST_P(NextGameOfARecipe, PlaysTheSameInputAsAFreshStart)
{
    const SNextGame& c = GetParam();
    ASSERT_TRUE(Stage->chooseRecipe(c.Recipe));
    ASSERT_TRUE(Stage->start(c.Next));
    const std::vector<std::string> fresh = playNext();
    const int freshPoints = recipePoints();
    ASSERT_FALSE(Stage->finish());

    ASSERT_TRUE(Stage->chooseRecipe(c.Recipe));
    ASSERT_TRUE(Stage->start(c.Game));
    ASSERT_TRUE(play(2, 600, 200)) << c.Game;
    ASSERT_FALSE(Stage->finish());
    const int before = recipePoints();
    ASSERT_TRUE(Stage->start(c.Next));
    EXPECT_EQ(firstDifference(fresh, playNext()), "");
    EXPECT_EQ(recipePoints(), before + freshPoints);
}

INSTANTIATE_TEST_SUITE_P(SampleContent, NextGameOfARecipe, ::testing::ValuesIn(NextGames),
                         [](const ::testing::TestParamInfo<SNextGame>& info) {
                             return std::string(info.param.Recipe) + "_" + info.param.Next;
                         });

INSTANTIATE_TEST_SUITE_P(SampleContent, EveryRoadIntoAGame, ::testing::ValuesIn(ContentGames),
                         [](const ::testing::TestParamInfo<SGameOfRecipe>& info) {
                             return std::string(info.param.Game);
                         });
