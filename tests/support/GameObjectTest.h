#pragma once

#include <string>

#include "engine/ViriroreDevice.h"
#include "game/objects/GameObject.h"
#include "tests/support/GameTest.h"
#include "tools/bdae/SScene.h"

namespace test
{

//! A game test with a device of the null driver, whose scene manager, file
//! system (working in the application folder) and scene cache the game
//! objects use, and the hub's Lua state open.
class GameObjectTest : public GameTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    //! Writes the scene as a file below the application folder.
    void writeScene(const std::string& path, const tools::bdae::SScene& scene);
    //! Builds the scene from memory (the name keys the cache) and wraps its
    //! root, which only the object holds.
    static GameObjectHandle wrap(const tools::bdae::SScene& scene, const char* name);
    //! Advances every timeline of the scene graph and of the object to the clock.
    void advance(const GameObjectHandle& object, viz::u32 clockMs);

    viz::ViriroreDevice* Device = nullptr;
    viz::scene::ISceneManager* Smgr = nullptr;
};

//! A device of the null driver whose file system works in the folder; its
//! scene cache becomes the one scene files are read through. Null on failure.
//! With gl, a device of the OpenGL ES driver over the current context, which
//! makes textures and draws into the 320 × 480 framebuffer.
viz::ViriroreDevice* createFileDevice(const std::string& folder, bool gl = false);

//! A quad (node "quadNode") moving along x over 2000 ms, with the clips
//! "long" [0, 2000], "short" [0, 1500] and "Late" [1000, 2000] and the events
//! "mid" at 500, "short end" at 1500 and "end" at 2000.
tools::bdae::SScene clipScene();

//! A node for each name under the visual scene's one node "top", each with
//! the quad, so each one is a node with one mesh node below it.
tools::bdae::SScene namedNodesScene(std::initializer_list<const char*> names);

} // namespace test
