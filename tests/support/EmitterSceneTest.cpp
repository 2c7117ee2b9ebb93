/*
 * Runs built particle scenes against a driver that logs its vertex-list draws. load hangs a scene
 * under the manager, emitter finds its particle node, and frame advances and draws it. Each such
 * draw is stored in Draws with the colour and type of the material set before it. Nothing here
 * empties Draws, so a test that wants one frame's draws must clear it or note its size first.
 */
#include "tests/support/EmitterSceneTest.h"

#include "engine/collada/EColladaNodeTypes.h"
#include "engine/ps/IParticleContext.h"
#include "tests/support/SceneBuilder.h"

namespace test
{

using namespace viz;

void DrawListDriver::setMaterial(const video::SMaterial& material)
{
    // The draw call carries no material, so the latest one is copied here for the draws that
    // follow.
    RecordingVideoDriver::setMaterial(material);
    Material = material;
}

void DrawListDriver::drawVertexPrimitiveList(const void* vertices, const void* indexList,
                                             u32 vertexStart, u32 vertexEnd, u32 primitiveCount,
                                             video::E_VERTEX_TYPE vType,
                                             scene::E_PRIMITIVE_TYPE pType,
                                             video::E_INDEX_TYPE iType,
                                             video::IDriverBinding** binding)
{
    RecordingVideoDriver::drawVertexPrimitiveList(vertices, indexList, vertexStart, vertexEnd,
                                                  primitiveCount, vType, pType, iType, binding);
    // The end is exclusive: a range of 4 to 12 is stored as 8 vertices.
    SDraw draw{
        vertexEnd - vertexStart, primitiveCount,       vType, pType, iType, core::vector3df(),
        Material.DiffuseColor,   Material.MaterialType};
    // Only component arrays have a separate position pointer to read; for other vertex types, or
    // with no position data, First keeps its default value.
    if (vType == video::EVT_COMPONENT_ARRAYS) {
        const auto* arrays = static_cast<const video::S3DVertexComponentArrays*>(vertices);
        if (arrays->Position.Data) {
            const f32* p = static_cast<const f32*>(arrays->Position.Data);
            draw.First.set(p[0], p[1], p[2]);
        }
    }
    Draws.push_back(draw);
}

void EmitterSceneTest::SetUp()
{
    Driver = new DrawListDriver();
    Manager = new scene::CSceneManager(Driver, nullptr, nullptr, nullptr, nullptr);
    static_cast<scene::ISceneManager*>(Manager)->addCameraSceneNode(
        nullptr, core::vector3df(0.f, 0.f, -3.f), core::vector3df(0.f, 0.f, 0.f));
    Cache = new collada::CResFileManager(nullptr);
}

void EmitterSceneTest::TearDown()
{
    // The manager was built over the driver, so it gives up its reference first.
    Manager->drop();
    Driver->drop();
    Cache->drop();
}

collada::CRootSceneNode* EmitterSceneTest::load(const tools::bdae::SScene& s, const char* name)
{
    return static_cast<collada::CRootSceneNode*>(buildScene(Manager, s, name));
}

collada::CParticleSystemSceneNode* EmitterSceneTest::emitter(scene::ISceneNode* root)
{
    // A null root, as from a failed load, gives null instead of a crash.
    return static_cast<collada::CParticleSystemSceneNode*>(
        root ? root->getSceneNodeFromType(collada::ESNT_COLLADA_PARTICLE_SYSTEM) : nullptr);
}

void EmitterSceneTest::frame(f32 stepMs)
{
    Manager->update(stepMs);
    Manager->drawAll();
}

} // namespace test
