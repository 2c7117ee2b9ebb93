// Loads arbitrary bytes as a ".bdae" scene file of skins, morphs and modular skins, builds its
// scene under a scene manager over a processor stand-in of the driver and draws frames, so that
// every skin, morph and merged buffer is written into storage the stand-in lends. Modular
// categories are switched through their modules, directly and by attributes, and skinning is
// switched off and on.
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/SceneFileFuzz.h"

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CModularSkinnedMeshSceneNode.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/collada/EColladaNodeTypes.h"
#include "engine/io/CAttributes.h"
#include "engine/scene/CColladaModularSkinnedMesh.h"
#include "engine/scene/CColladaSkinnedMesh.h"
#include "tests/support/MeshDrawRecorder.h"
#include "tests/support/SkinSceneBuilder.h"
#include "tools/bdae/CSceneWriter.h"

using namespace viz;
using namespace viz::collada;

namespace
{

// Modules tried per category; files may list many more.
const s32 ModulesTried = 4;

void drawFrames(scene::ISceneManager* smgr)
{
    for (f32 step : {0.f, 16.f, 500.f}) {
        smgr->update(step);
        smgr->drawAll();
    }
}

void switchModules(CModularSkinnedMeshSceneNode* node)
{
    scene::CColladaModularSkinnedMesh* mesh = node->getModularMesh();
    if (!mesh)
        return;
    const s32 slots = static_cast<s32>(mesh->getCategoryCount()) + 2;
    for (s32 cat = -1; cat < slots && cat < ModulesTried; ++cat) {
        for (s32 mod = -2; mod < mesh->getCategoryModuleCount(cat) + 1 && mod < ModulesTried; ++mod)
            mesh->setCategoryModule(cat, mod);
        mesh->getCategoryName(cat);
        mesh->getModuleName(cat, 0);
        mesh->getCurrentModuleId(cat);
    }
    io::CAttributes* attributes = new io::CAttributes;
    node->serializeAttributes(attributes);
    node->deserializeAttributes(attributes);
    attributes->drop();
    mesh->setModuleCount(1, true);
    mesh->getBoundingBox();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    test::MeshDrawRecorder* driver = new test::MeshDrawRecorder;
    driver->Recording = false;
    driver->KeepPositions = false;
    test::RegistrationRecorder* smgr = new test::RegistrationRecorder(driver);
    static_cast<scene::ISceneManager*>(smgr)->addCameraSceneNode(
        nullptr, core::vector3df(0.f, 0.f, -3.f), core::vector3df(0.f, 0.f, 0.f));
    test::withSceneFile(data, size, "skin.bdae", [smgr](CResFileManager*, io::IReadFile* file) {
        scene::ISceneNode* built =
            CColladaDatabase::constructScene(file, true, &CColladaDatabase::DefaultFactory);
        if (!built)
            return;
        smgr->getRootSceneNode()->addChild(built);
        built->drop();
        CRootSceneNode* root = static_cast<CRootSceneNode*>(built);
        drawFrames(smgr);

        core::array<scene::ISceneNode*> modular;
        root->getSceneNodesFromType(ESNT_COLLADA_MODULAR_SKIN, modular);
        for (u32 i = 0; i < modular.size(); ++i)
            switchModules(static_cast<CModularSkinnedMeshSceneNode*>(modular[i]));
        for (u32 i = 0; i < root->SkinnedMeshes.size(); ++i)
            root->SkinnedMeshes[i]->setIsSkinningEnabled(false);
        drawFrames(smgr);
        for (u32 i = 0; i < root->SkinnedMeshes.size(); ++i) {
            root->SkinnedMeshes[i]->setIsSkinningEnabled(true);
            root->SkinnedMeshes[i]->getBoundingBox();
        }
        drawFrames(smgr);
        // The scene goes before the cache it was loaded through.
        smgr->clear();
    });
    smgr->drop();
    driver->drop();
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    using tools::bdae::CSceneWriter;
    std::vector<std::vector<uint8_t>> seeds;
    seeds.push_back(CSceneWriter::write(test::skinnedBarScene(90.f)));
    seeds.push_back(CSceneWriter::write(test::morphScene(true)));
    seeds.push_back(CSceneWriter::write(test::skinOnMorphScene()));
    seeds.push_back(CSceneWriter::write(test::modularScene()));
    std::vector<uint8_t> truncated = seeds.back();
    truncated.resize(truncated.size() * 3 / 4);
    seeds.push_back(truncated);
    return seeds;
}
