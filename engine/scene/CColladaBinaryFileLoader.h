#pragma once

#include "engine/scene/IMeshLoader.h"

namespace viz
{
namespace io
{
class IFileSystem;
}

namespace scene
{

class ISceneManager;

//! Opens ".bdae" files for the scene manager: the file's scene, with its
//! animator, is built and joins the manager's root; no mesh is answered.
class CColladaBinaryFileLoader : public IMeshLoader
{
public:
    //! Neither is held: the scene manager owns the loader. Files come opened, so the
    //! file system is not kept.
    CColladaBinaryFileLoader(ISceneManager* sceneManager, io::IFileSystem* fileSystem);

    //! True when ".bdae" occurs anywhere in the name, letter case counting.
    bool isALoadableFileExtension(const c8* fileName) const override;
    //! Builds the scene into the manager; always null.
    IAnimatedMesh* createMesh(io::IReadFile* file) override;
    virtual IAnimatedMesh* createScene(io::IReadFile*) { return nullptr; }

private:
    ISceneManager* SceneManager;
};

} // namespace scene
} // namespace viz
