#pragma once

#include "engine/collada/CResFileManager.h"
#include "engine/collada/CRootSceneNode.h"
#include "tests/support/MeshDrawRecorder.h"
#include "tools/bdae/SScene.h"

namespace test
{

//! A mesh scene test with a scene cache and a camera three units before the
//! origin: written scenes are built under the manager's root and drawn by
//! the recording driver, which lends process buffers on the processor.
class ColladaSceneTest : public MeshSceneTest
{
protected:
    ColladaSceneTest();
    ~ColladaSceneTest() override;

    //! Writes and builds the scene with its animator; its root, or null.
    viz::collada::CRootSceneNode* load(const tools::bdae::SScene& s,
                                       const char* name = "scene.bdae",
                                       viz::collada::CColladaFactory* factory = nullptr);
    //! The first node of the type under the node, cast to T.
    template <class T> T* find(viz::scene::ISceneNode* under, viz::scene::ESCENE_NODE_TYPE type)
    {
        return static_cast<T*>(under->getSceneNodeFromType(type));
    }

    viz::collada::CResFileManager* Cache;
};

} // namespace test
