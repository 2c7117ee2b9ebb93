#include "tests/support/MeshDrawRecorder.h"

#include "engine/video/SMaterial.h"

namespace test
{

using namespace viz;

void MeshDrawRecorder::setTransform(video::E_TRANSFORMATION_STATE state, const core::matrix4& mat)
{
    RecordingVideoDriver::setTransform(state, mat);
    if (state == video::ETS_WORLD)
        World = mat;
}

void MeshDrawRecorder::setMaterial(const video::SMaterial& material)
{
    RecordingVideoDriver::setMaterial(material);
    MaterialType = material.MaterialType;
}

void MeshDrawRecorder::drawMeshBuffer(const scene::IMeshBuffer* mb)
{
    Draws.push_back(SDraw{mb, MaterialType, World});
    if (Recording)
        Log.push_back("draw");
}

size_t MeshDrawRecorder::drawsOf(const scene::IMeshBuffer* mb) const
{
    size_t n = 0;
    for (const SDraw& d : Draws)
        n += d.Buffer == mb;
    return n;
}

bool RegistrationRecorder::registerNodeForRendering(scene::ISceneNode* node,
                                                    video::SMaterial* material, void* renderData,
                                                    scene::E_SCENE_NODE_RENDER_PASS pass,
                                                    const core::vector3df* position, s32 layer)
{
    Registrations.push_back(SRegistration{node, material, renderData, pass, layer});
    return CSceneManager::registerNodeForRendering(node, material, renderData, pass, position,
                                                   layer);
}

std::vector<scene::E_SCENE_NODE_RENDER_PASS> RegistrationRecorder::passes() const
{
    std::vector<scene::E_SCENE_NODE_RENDER_PASS> out;
    for (const SRegistration& r : Registrations)
        out.push_back(r.Pass);
    return out;
}

MeshSceneTest::MeshSceneTest()
    : Driver(new MeshDrawRecorder), Smgr(new RegistrationRecorder(Driver)), Scene(Smgr)
{}

MeshSceneTest::~MeshSceneTest()
{
    Smgr->drop();
    Driver->drop();
}

void MeshSceneTest::frame()
{
    Smgr->Registrations.clear();
    Driver->Draws.clear();
    Smgr->drawAll();
}

} // namespace test
