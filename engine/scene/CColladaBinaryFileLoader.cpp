/*
 * Builds the scene held in an opened Collada file through the database and hangs it under the
 * scene manager's root node. The mesh loader interface is just the way in: the result is the
 * change to the scene.
 */
#include "engine/scene/CColladaBinaryFileLoader.h"

#include <cstring>

#include "engine/collada/CColladaDatabase.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"

namespace viz
{
namespace scene
{

CColladaBinaryFileLoader::CColladaBinaryFileLoader(ISceneManager* sceneManager,
                                                   io::IFileSystem*)
    : SceneManager(sceneManager)
{
    setDebugName("CColladaFileLoader");
}

bool CColladaBinaryFileLoader::isALoadableFileExtension(const c8* fileName) const
{
    return fileName && std::strstr(fileName, ".bdae") != nullptr;
}

IAnimatedMesh* CColladaBinaryFileLoader::createMesh(io::IReadFile* file)
{
    ISceneNode* root = collada::CColladaDatabase::constructScene(
        file, true, &collada::CColladaDatabase::DefaultFactory);
    if (!root)
        return nullptr;
    if (ISceneNode* sceneRoot = SceneManager ? SceneManager->getRootSceneNode() : nullptr)
        sceneRoot->addChild(root);
    // Gives up the loader's own reference, whether or not a root node took the scene.
    root->drop();
    // Success answers null just as failure does, so the result can't tell them apart.
    return nullptr;
}

} // namespace scene
} // namespace viz
