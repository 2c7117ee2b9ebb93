#include "tests/support/EmitterSceneTest.h"

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/EColladaNodeTypes.h"
#include "engine/io/IReadFile.h"
#include "engine/ps/IParticleContext.h"
#include "tools/bdae/CSceneWriter.h"

namespace test
{

using namespace viz;

void DrawListDriver::setMaterial(const video::SMaterial& material)
{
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
    SDraw draw{vertexEnd - vertexStart, primitiveCount, vType, pType, iType,
               core::vector3df(),    Material.DiffuseColor, Material.MaterialType};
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
    static_cast<scene::ISceneManager*>(Manager)->addCameraSceneNode(nullptr, core::vector3df(0.f, 0.f, -3.f),
                                core::vector3df(0.f, 0.f, 0.f));
    Cache = new collada::CResFileManager(nullptr);
}

void EmitterSceneTest::TearDown()
{
    Manager->drop();
    Driver->drop();
    Cache->drop();
}

collada::CRootSceneNode* EmitterSceneTest::load(const tools::bdae::SScene& s, const char* name)
{
    std::vector<uint8_t> bytes = tools::bdae::CSceneWriter::write(s);
    io::IReadFile* file =
        io::createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()), name, false);
    scene::ISceneNode* root = collada::CColladaDatabase::constructScene(
        file, true, &collada::CColladaDatabase::DefaultFactory);
    file->drop();
    if (!root)
        return nullptr;
    Manager->getRootSceneNode()->addChild(root);
    root->drop();
    return static_cast<collada::CRootSceneNode*>(root);
}

collada::CParticleSystemSceneNode* EmitterSceneTest::emitter(scene::ISceneNode* root)
{
    return static_cast<collada::CParticleSystemSceneNode*>(
        root ? root->getSceneNodeFromType(collada::ESNT_COLLADA_PARTICLE_SYSTEM) : nullptr);
}

void EmitterSceneTest::frame(f32 stepMs)
{
    Manager->update(stepMs);
    Manager->drawAll();
}

} // namespace test
