/*
 * Carries scenes between a manager and plain byte vectors, so that tests can save, edit and reload
 * scene XML without touching the disk. Saving goes through an in-memory write file and loading
 * through an in-memory read file, both under the name "scene.xml". The sample scene is built in a
 * temporary manager of its own and saved by the same path, so only its bytes outlive the call.
 */
#include "tests/support/SceneXml.h"

#include "engine/io/CFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/IBillboardSceneNode.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ILightSceneNode.h"
#include "engine/scene/IMeshSceneNode.h"
#include "engine/scene/ISceneNodeAnimator.h"
#include "engine/video/SMaterial.h"
#include "tests/support/MemoryWriteFile.h"
#include "tests/support/RecordingVideoDriver.h"

namespace test
{

std::vector<uint8_t> saveSceneBytes(viz::scene::ISceneManager* manager,
                                    viz::scene::ISceneUserDataSerializer* userData)
{
    MemoryWriteFile* file = new MemoryWriteFile("scene.xml");
    manager->saveScene(file, userData);
    // Copied out before the drop, which gives up the reference held here and may take the buffer
    // with it.
    std::vector<uint8_t> bytes = file->bytes();
    file->drop();
    return bytes;
}

bool loadSceneBytes(viz::scene::ISceneManager* manager, const std::vector<uint8_t>& bytes,
                    viz::scene::ISceneUserDataSerializer* userData)
{
    // The caller's bytes are const, so the file gets a writable copy; this vector owns the memory
    // and outlives the file's use below.
    std::vector<uint8_t> copy(bytes);
    viz::io::IReadFile* file = viz::io::createMemoryReadFile(
        copy.data(), static_cast<viz::s32>(copy.size()), "scene.xml", false);
    const bool loaded = manager->loadScene(file, userData);
    file->drop();
    return loaded;
}

std::vector<uint8_t> sceneText(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> sampleSceneBytes()
{
    using namespace viz;
    using core::vector3df;
    RecordingVideoDriver* driver = new RecordingVideoDriver;
    io::CFileSystem* fs = new io::CFileSystem;
    scene::CSceneManager* owner = new scene::CSceneManager(driver, fs, nullptr, nullptr, nullptr);
    scene::ISceneManager* manager = owner;

    scene::ISceneNode* group = manager->addEmptySceneNode();
    group->setName("group");
    group->setPosition(vector3df(1, 2, 3));
    scene::IMeshSceneNode* cube = manager->addCubeSceneNode(10.0f, group);
    cube->setName("cube");
    cube->getMaterial(0)->Shininess = 20.0f;
    scene::ISceneNodeAnimator* spin = manager->createRotationAnimator(vector3df(0, 0.1f, 0));
    cube->addAnimator(spin);
    // Gives up the reference from creation; from here the animator lives on through the cube,
    // which must still hold it when the scene is saved.
    spin->drop();
    manager->addLightSceneNode(nullptr, vector3df(0, 10, 0), video::SColorf(1, 1, 1), 50.0f)
        ->setName("light");
    manager->addCameraSceneNode(nullptr, vector3df(0, 0, -20))->setName("camera");
    manager->addBillboardSceneNode(nullptr, core::dimension2d<f32>(4, 2), vector3df(0, 5, 0))
        ->setName("billboard");

    std::vector<uint8_t> bytes = saveSceneBytes(manager);
    // The manager goes first, as it was built on the file system and driver released after it.
    owner->drop();
    fs->drop();
    driver->drop();
    return bytes;
}

} // namespace test
