#include "tests/support/PanStage.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "engine/ViriroreDevice.h"
#include "engine/os.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/input/AccelerometerBase.h"
#include "game/input/TouchScreenBase.h"
#include "game/lua/luna.h"
#include "game/minigame/DeepFry/DeepFry.h"
#include "game/minigame/MeltingButter/MeltingButter.h"
#include "game/minigame/Saute/Saute.h"
#include "game/objects/GameObjectManager.h"
#include "tests/support/GameObjectTest.h"
#include "tests/support/GameTest.h"
#include "tests/support/PanSamples.h"
#include "tests/support/SceneSources.h"
#include "tests/support/StageInput.h"
#include "tests/support/WriteFile.h"
#include "tools/bdae/CSceneWriter.h"
#include "tools/scene/SceneAssembler.h"
#include "tools/scene/SceneSourceReader.h"

namespace test
{

namespace
{

//! The scene of the source; the process ends on a source the builders wrote wrong.
tools::bdae::SScene assemble(const std::string& text)
{
    const std::map<std::string, std::string> files = {{"a.scene", text}};
    tools::scene::SceneSourceReader reader(memorySources(files));
    tools::scene::SSceneSource source;
    std::string error;
    if (!reader.read("a.scene", source, error))
        std::abort();
    return tools::scene::SceneAssembler::assemble(source);
}

void writeScene(const std::string& path, const std::string& text)
{
    if (!writeFile(path, tools::bdae::CSceneWriter::write(assemble(text))))
        std::abort();
}

PanStage* s_Shared = nullptr;

void endShared()
{
    delete s_Shared;
    s_Shared = nullptr;
}

} // namespace

PanStage::PanStage()
{
    const bool shm = std::filesystem::is_directory("/dev/shm");
    std::string pattern = shm ? "/dev/shm/viz_pan_XXXXXX" : "/tmp/viz_pan_XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    m_Dir = pattern + "/";
    writeScene(m_Dir + "kitchen/scene.bdae", "node WorkTop\n");
    std::error_code gone;
    m_Outside = std::filesystem::current_path(gone).string();
    GameObjectHandle first(new GameObject("", ""));
    m_Device = createFileDevice(m_Dir);
    if (!m_Device)
        std::abort();
    Smgr = m_Device->getSceneManager();
    Application* hub = Application::GetInstance();
    hub->m_Device = m_Device;
    hub->m_Script = L = lunaCreate(nullptr);
    if (!L)
        std::abort();
    hub->m_TouchScreen = new TouchScreenBase();
    hub->m_Accelerometer = new AccelerometerBase();
    viz::os::Timer::setTime(m_Tick);
}

PanStage& PanStage::shared()
{
    if (!s_Shared) {
        s_Shared = new PanStage();
        std::atexit(endShared);
    }
    return *s_Shared;
}

PanStage::~PanStage()
{
    end();
    Application::GetInstance()->reset();
    Smgr->getRootSceneNode()->removeAll();
    m_Device->drop();
    std::error_code ignored;
    std::filesystem::current_path(m_Outside, ignored);
    std::filesystem::remove_all(m_Dir, ignored);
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
            writeScene(m_Dir + file, object.second);
        manager->loadObject(object.first.c_str(), file.c_str());
    }
    manager->addLoadedObjectToWorld();
    lunaLoads(L, settings.c_str());
    lunaLoads(L, text.c_str());
    viz::scene::ICameraSceneNode* camera = Smgr->addCameraSceneNode(
        nullptr, viz::core::vector3df(0.f, 0.f, 100.f), viz::core::vector3df(0.f, 0.f, 0.f));
    Smgr->setActiveCamera(camera);
    Smgr->drawAll();
    Current.reset(game == Saute     ? ::Saute::create()
                  : game == DeepFry ? ::DeepFry::create()
                                    : ::MeltingButter::create());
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
    const bool over = Current && Current->update(dt);
    if (Current)
        Current->incGameTime(dt);
    if (Current)
        Current->preDraw();
    Smgr->update(static_cast<viz::f32>(dt), false);
    Smgr->drawAll();
    hub->m_TouchScreen->postUpdate();
    m_Tick += static_cast<unsigned>(dt);
    viz::os::Timer::setTime(m_Tick);
    return over;
}

void PanStage::end()
{
    Application* hub = Application::GetInstance();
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

void PanStage::press(int x, int y)
{
    touchAt(0, x, y, static_cast<long>(m_Tick));
}

void PanStage::drag(int x, int y)
{
    touchAt(2, x, y, static_cast<long>(m_Tick));
}

void PanStage::lift()
{
    liftTouch(static_cast<long>(m_Tick));
}

void PanStage::tilt(float x, float y, float z)
{
    tiltTo(x, y, z);
}

} // namespace test
