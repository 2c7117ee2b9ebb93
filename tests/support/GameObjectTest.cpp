/*
 * Runs game objects over a device of the null driver, and builds the small scenes such tests need.
 * SetUp hangs a fresh Lua state on the application hub and keeps the device's scene manager;
 * scenes then come either from files under AppDir or straight from memory through wrap.
 * createFileDevice also serves fixtures that need a GL device.
 */
#include "tests/support/GameObjectTest.h"

#include "engine/SViriroreCreationParameters.h"
#include "engine/io/IFileSystem.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/EDriverTypes.h"
#include "engine/viz.h"
#include "game/core/Application.h"
#include "game/lua/luna.h"
#include "game/objects/GameObjectManager.h"
#include "tests/support/SceneBuilder.h"
#include "tools/bdae/CSceneWriter.h"

namespace test
{

using namespace viz;
using namespace tools::bdae;

void GameObjectTest::SetUp()
{
    GameTest::SetUp();
    Device = createFileDevice(AppDir);
    ASSERT_NE(Device, nullptr);
    Smgr = Device->getSceneManager();
    Application::GetInstance()->m_Script = lunaCreate(nullptr);
    // The counter is static and outlives a test; resetting it keeps clone numbering independent of
    // the tests run before.
    GameObjectManager::resetCloneCounter();
}

void GameObjectTest::TearDown()
{
    if (Device) {
        // The nodes go while the device and its scene manager still exist; Device is null when
        // SetUp could not create it.
        Smgr->getRootSceneNode()->removeAll();
        Device->drop();
    }
    GameTest::TearDown();
}

void GameObjectTest::writeScene(const std::string& path, const SScene& scene)
{
    writeFile(AppDir + path, CSceneWriter::write(scene));
}

GameObjectHandle GameObjectTest::wrap(const SScene& scene, const char* name)
{
    scene::ISceneNode* root = buildScene(scene, name);
    GameObjectHandle object = GameObjectManager::convertSceneNodeToGameObject(root);
    // Gives up the builder's reference once the object has been made, so the object alone keeps
    // the root alive.
    if (root)
        root->drop();
    return object;
}

void GameObjectTest::advance(const GameObjectHandle& object, u32 clockMs)
{
    object->getRootNode()->OnUpdateTime(clockMs);
}

ViriroreDevice* createFileDevice(const std::string& folder, bool gl)
{
    SViriroreCreationParameters params;
    params.DriverType = gl ? video::EDT_OGLES1 : video::EDT_NULL;
    ViriroreDevice* device = createDeviceEx(params);
    if (device)
        device->getFileSystem()->changeWorkingDirectoryTo(folder.c_str());
    return device;
}

SScene clipScene()
{
    SScene s = quadScene();
    // Two keys of three floats each: position (0, 0, 0) at 0 ms and (2, 0, 0) at 2000 ms.
    s.Animation.Animations = {SAnimationLibrary::keyed(
        "quadNode", 1, {0, 2000}, CSceneWriter::floats({0.f, 0.f, 0.f, 2.f, 0.f, 0.f}))};
    // The clips overlap on purpose for the events below: 500 lies in "long" and "short" but before
    // "Late", 1500 is the very end of "short", and 2000 ends both "long" and "Late".
    s.Animation.Clips = {{"long", 0, 2000}, {"short", 0, 1500}, {"Late", 1000, 2000}};
    s.Animation.HasEvents = true;
    s.Animation.Events = {{500, {"mid"}}, {1500, {"short end"}}, {2000, {"end"}}};
    return s;
}

SScene namedNodesScene(std::initializer_list<const char*> names)
{
    SScene s = quadScene();
    // A copy, because the scene's node list is replaced at the end; it is renamed and pushed once
    // per name.
    SNode quad = s.VisualScenes[0].Nodes[0];
    SNode top;
    top.UID = top.Name = "top";
    for (const char* name : names) {
        quad.UID = quad.Name = name;
        top.Children.push_back(quad);
    }
    s.VisualScenes[0].Nodes = {top};
    return s;
}

} // namespace test
