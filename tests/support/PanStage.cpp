/*
 * Runs one pan game at a time on a small test stage. start clears the previous game, loads the
 * kitchen and the objects, runs the settings and the test's script, then creates and starts the
 * game; frame steps it and end takes it all down. Current holds the running game and is null
 * between games.
 */
#include "tests/support/PanStage.h"

#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/input/TouchScreenBase.h"
#include "game/lua/luna.h"
#include "game/minigame/DeepFry/DeepFry.h"
#include "game/minigame/MeltingButter/MeltingButter.h"
#include "game/minigame/Saute/Saute.h"
#include "game/objects/GameObjectManager.h"
#include "tests/support/PanSamples.h"

namespace test
{

PanStage::PanStage(bool gl) : GameStage("viz_pan", gl)
{
    writeSource(m_Dir + "kitchen/scene.bdae", "node WorkTop\n");
    openDevice();
    advanceClock(0);
}

PanStage& PanStage::shared(bool gl)
{
    return sharedStage<PanStage>(gl);
}

PanStage::~PanStage()
{
    // Runs here because the base class's scene manager and script state, which end uses, still
    // exist at this point.
    end();
}

Minigame* PanStage::start(Game game, const std::string& text, int sauteFoods)
{
    end();
    Application* hub = Application::GetInstance();
    const std::map<std::string, std::string> objects = game == Saute     ? sauteObjects()
                                                       : game == DeepFry ? deepFryObjects()
                                                                         : meltingButterObjects();
    std::string settings = game == Saute     ? sauteSettings(sauteFoods)
                           : game == DeepFry ? deepFrySettings()
                                             : meltingButterSettings();
    auto* manager = new GameObjectManager(Smgr);
    hub->m_GameObjects = manager;
    manager->setupScene("kitchen");
    manager->setupWorldCenter("WorkTop");
    for (const auto& object : objects) {
        const std::string file = "heat/" + object.first + ".bdae";
        if (!std::filesystem::exists(m_Dir + file))
            writeSource(m_Dir + file, object.second);
        manager->loadObject(object.first.c_str(), file.c_str());
    }
    manager->addLoadedObjectToWorld();
    lunaLoads(L, settings.c_str());
    // The test's text runs after the settings, so it can change single fields of Game before init.
    lunaLoads(L, text.c_str());
    cameraAt(viz::core::vector3df(0.f, 0.f, 100.f));
    // Within this class the bare names mean the Game values; the leading :: selects the game
    // classes.
    Current.reset(game == Saute     ? ::Saute::create()
                  : game == DeepFry ? ::DeepFry::create()
                                    : ::MeltingButter::create());
    // A negative result makes start return null, after end has called uninit on the game that
    // failed. Otherwise Current keeps ownership, and the returned pointer lasts until the next
    // start or end.
    if (Current->init() < 0) {
        end();
        return nullptr;
    }
    Current->startGame();
    Current->initialInit();
    return Current.get();
}

bool PanStage::frame(long dt)
{
    Application* hub = Application::GetInstance();
    hub->m_TouchScreen->update(dt);
    // Without a game the result is false, yet the scene is still drawn and the clock moves. Game
    // time grows after update, so update sees the time before dt.
    const bool over = Current && Current->update(dt);
    if (Current)
        Current->incGameTime(dt);
    if (Current)
        Current->preDraw();
    animateAndDraw(dt);
    hub->m_TouchScreen->postUpdate();
    advanceClock(dt);
    return over;
}

void PanStage::end()
{
    Application* hub = Application::GetInstance();
    // The game's uninit comes first, while its objects, scene and Game table still exist. Both
    // pointers are nulled, so a repeated call skips these two steps.
    if (Current) {
        Current->uninit();
        Current.reset();
    }
    if (hub->m_GameObjects) {
        delete hub->m_GameObjects;
        hub->m_GameObjects = nullptr;
    }
    Smgr->getRootSceneNode()->removeAll();
    lunaLoads(L, "Game = nil");
}

} // namespace test
