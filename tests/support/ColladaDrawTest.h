#pragma once

#include "engine/collada/CResFileManager.h"
#include "engine/scene/ISceneManager.h"
#include "tests/support/GLDrawTest.h"
#include "tools/bdae/SScene.h"

namespace test
{

//! A scene manager over the test's GL driver, a scene cache, and a camera
//! three units before the origin looking at it.
class ColladaDrawTest : public GLDrawTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    //! Writes and builds the scene under the manager's root; its root node.
    viz::scene::ISceneNode* load(const tools::bdae::SScene& s, const char* name);

    viz::collada::CResFileManager* Cache = nullptr;
    viz::scene::ISceneManager* Scene = nullptr;
};

} // namespace test
