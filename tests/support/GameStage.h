#pragma once

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "engine/core/position2d.h"
#include "engine/core/vector3d.h"

class Minigame;
class MinigameManager;
struct RecipeInformation;
struct lua_State;

namespace viz
{
class ViriroreDevice;
namespace scene
{
class ICameraSceneNode;
class ISceneManager;
} // namespace scene
} // namespace viz

namespace test
{

//! What the stages on which mini-games run as the game runs them share: a
//! temporary application folder, a device of the null driver working in it,
//! the hub's services a mini-game meets (script state, touch screen feeding
//! the default gesture, accelerometer, game objects, levels, recipes, the
//! manager), the loader's start of a recipe's mini-game, and frames.
class GameStage
{
public:
    virtual ~GameStage();
    GameStage(const GameStage&) = delete;
    GameStage& operator=(const GameStage&) = delete;

    //! One frame of dt ms as the hub runs it: the touch screen and the
    //! gesture, the manager's update, the scene animated and drawn, the
    //! frame's flags cleared; true when the run is over.
    bool frame(long dt);
    //! The scene animated and drawn alone, as in frame.
    void animateAndDraw(long dt);
    //! The run ends as the game state ends it.
    void end();
    //! The device works in the stage's folder, the process's working
    //! directory; leave puts back the one the stage was made in (where a
    //! fuzzer keeps its corpus), enter returns to the stage's.
    void leave();
    void enter();

    //! A finger goes down at, moves to, or leaves the screen point.
    void press(int x, int y);
    void drag(int x, int y);
    void lift();
    void tilt(float x, float y, float z);
    //! Where a point of the world appears on the screen.
    viz::core::position2d<viz::s32> screenOf(const viz::core::vector3df& point) const;
    //! The running mini-game, or null.
    Minigame* game() const;

    MinigameManager* Manager = nullptr;
    lua_State* L = nullptr;
    viz::scene::ISceneManager* Smgr = nullptr;

protected:
    //! A new folder named from the pattern ("viz_steps"), in memory where
    //! there is such a folder; the application's folders point into it.
    //! With gl the device draws through the OpenGL ES driver in the context
    //! current when it opens.
    explicit GameStage(const char* name, bool gl = false);
    //! The same over an application folder that exists (the content the
    //! build wrote), which the stage only reads; its own new folder holds
    //! the player's data.
    GameStage(const char* name, const std::string& applicationDir);
    //! The device in the folder and the hub's script state, touch screen
    //! and accelerometer.
    void openDevice();
    //! openDevice, the default gesture, the script modules of the folder and
    //! the hub's game objects, levels, recipes and manager; then the caller
    //! registers its factories and calls openLevel.
    void openHub();
    //! The catalogue read and the one level of the kitchen scene's folder.
    void openLevel(const char* scene);
    //! The recipe's one mini-game loaded and started through the loader's
    //! steps, with a camera 100 above the origin looking down; whether a
    //! mini-game runs.
    bool startRecipe(const char* game, const RecipeInformation& recipe);
    //! The mini-game catalogue of the games (their entries name the play
    //! scripts "<game>_Play") and the script the manager runs around them;
    //! after the play script the resources keep only the listed assets, or
    //! also the tables the play script keyed by name.
    void writeCatalogue(std::initializer_list<const char*> games, bool keepKeyed);
    //! A camera at the position looking at the origin, active, its view
    //! built by a drawn frame.
    void cameraAt(const viz::core::vector3df& position);
    //! The clock moved on by dt ms.
    void advanceClock(long dt);
    //! The clock back at the time the stage's levels open at.
    void restartClock();

public:
    //! Writes the text; a failure ends the process.
    static void write(const std::string& path, const std::string& text);
    //! The scene source assembled and written; an error ends the process.
    static void writeSource(const std::string& path, const std::string& text);

protected:
    std::string m_Dir;
    //! Where the application's files are read: m_Dir, or the folder given.
    std::string m_AppDir;

private:
    bool m_GL = false;
    std::string m_Outside;
    viz::ViriroreDevice* m_Device = nullptr;
    viz::scene::ICameraSceneNode* m_Camera = nullptr;
    unsigned m_Tick = 1000;
};

//! One stage of a kind for the whole process: made on first use with the
//! arguments given then, deleted at exit.
template <class Stage, class... Args> Stage& sharedStage(Args... args)
{
    static Stage* s_stage = nullptr;
    if (!s_stage) {
        s_stage = new Stage(args...);
        std::atexit([] {
            delete s_stage;
            s_stage = nullptr;
        });
    }
    return *s_stage;
}

} // namespace test
