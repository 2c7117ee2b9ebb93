/*
 * Builds a kitchen world for a mini-game test out of scene text. Each text is parsed, assembled
 * and written as a scene file, then loaded through a game object manager that has first been
 * hooked into the global Application. The script runs last, once the objects are in the world.
 * TearDown unhooks the Application before it deletes the manager.
 */
#include "tests/support/MinigameStage.h"

#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"
#include "game/core/Application.h"
#include "game/lua/luna.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/objects/GameObjectManager.h"
#include "tests/support/SceneSources.h"
#include "tools/scene/SceneAssembler.h"
#include "tools/scene/SceneSourceReader.h"

namespace test
{

namespace
{

tools::bdae::SScene assemble(const std::string& name, const std::string& text)
{
    const std::map<std::string, std::string> files = {{"a.scene", text}};
    tools::scene::SceneSourceReader reader(memorySources(files));
    tools::scene::SSceneSource source;
    std::string error;
    // A failed read is reported with the reader's message but does not stop the function; assembly
    // goes on with the source as it is.
    EXPECT_TRUE(reader.read("a.scene", source, error)) << name << ": " << error;
    return tools::scene::SceneAssembler::assemble(source);
}

} // namespace

void MinigameStage::stage(const std::map<std::string, std::string>& objects,
                          const std::string& text, const std::string& kitchen)
{
    writeScene("kitchen/scene.bdae", assemble("kitchen", kitchen));
    Objects = new GameObjectManager(Smgr);
    Application* hub = Application::GetInstance();
    hub->m_GameObjects = Objects;
    hub->m_Device = Device;
    // A failed ASSERT leaves only this function: the script is not run, but the calling test
    // carries on.
    ASSERT_TRUE(Loki::GetImpl(Objects->setupScene("kitchen")));
    ASSERT_TRUE(Loki::GetImpl(Objects->setupWorldCenter("WorkTop")));
    for (const auto& object : objects) {
        const std::string file = object.first + ".bdae";
        writeScene(file, assemble(object.first, object.second));
        ASSERT_TRUE(Loki::GetImpl(Objects->loadObject(object.first.c_str(), file.c_str())))
            << object.first;
    }
    Objects->addLoadedObjectToWorld();
    script(text);
}

void MinigameStage::script(const std::string& text)
{
    ASSERT_TRUE(lunaLoads(Application::GetInstance()->m_Script, text.c_str())) << lunaGetError();
}

void MinigameStage::cameraAbove(float height)
{
    // The view runs along the Z axis, so the up vector has to lie off it; Y is used.
    viz::scene::ICameraSceneNode* camera = Smgr->addCameraSceneNode(
        nullptr, viz::core::vector3df(0.f, 0.f, height), viz::core::vector3df(0.f, 0.f, 0.f));
    camera->setUpVector(viz::core::vector3df(0.f, 1.f, 0.f));
    camera->updateAbsolutePosition(false);
    Smgr->setActiveCamera(camera);
    Smgr->drawAll();
}

viz::core::position2d<viz::s32> MinigameStage::screenOf(const viz::core::vector3df& point) const
{
    return Smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(point);
}

void MinigameStage::TearDown()
{
    Application* hub = Application::GetInstance();
    hub->m_GameObjects = nullptr;
    hub->m_Device = nullptr;
    hub->m_TouchScreen = nullptr;
    hub->m_Accelerometer = nullptr;
    // TearDown can run more than once in a test, as expectRefusals calls it for each case; setting
    // Objects to null keeps the next run from deleting it again. The base goes last because the
    // manager was built over Smgr.
    delete Objects;
    Objects = nullptr;
    MenuHUDWidgets::resetStatics();
    GameObjectTest::TearDown();
}

} // namespace test
