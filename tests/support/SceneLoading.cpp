/*
 * Covers the way from a scene record to a mesh: the record is written to memory, built into nodes
 * by the default factory and searched for its first Collada mesh. colouredQuadScene supplies an
 * input by giving the interleaved quad a colour per vertex. The root from buildScene is in no
 * scene graph, so its reference is the caller's to drop.
 */
#include "tests/support/SceneLoading.h"

#include <vector>

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/EColladaNodeTypes.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/CColladaMeshSceneNode.h"
#include "engine/scene/IColladaMesh.h"
#include "engine/video/S3DVertex.h"
#include "tests/support/SceneBuilder.h"
#include "tools/bdae/CSceneWriter.h"

namespace test
{

using namespace viz;

scene::ISceneNode* buildScene(const tools::bdae::SScene& s, const char* name)
{
    std::vector<uint8_t> bytes = tools::bdae::CSceneWriter::write(s);
    // The file reads straight from the vector, so bytes must stay unchanged until the scene is
    // built.
    io::IReadFile* file =
        io::createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()), name, false);
    scene::ISceneNode* root = collada::CColladaDatabase::constructScene(
        file, true, &collada::CColladaDatabase::DefaultFactory);
    file->drop();
    return root;
}

scene::IColladaMesh* firstColladaMesh(scene::ISceneNode* root)
{
    // The type searched for is what makes the static cast valid.
    auto* node = root ? static_cast<scene::CColladaMeshSceneNode*>(
                            root->getSceneNodeFromType(collada::ESNT_COLLADA_MESH))
                      : nullptr;
    return node ? static_cast<scene::IColladaMesh*>(node->getMesh()) : nullptr;
}

tools::bdae::SScene colouredQuadScene(uint8_t r, uint8_t g, uint8_t b)
{
    // Three shorts of ±1000 scaled back to ±1, two bytes of padding, then
    // the colour's bytes.
    tools::bdae::SScene s = quadScene(true);
    tools::bdae::SGeometry& geometry = s.Geometries[0];
    geometry.Stride = 12;
    tools::bdae::SInterleavedStream colour;
    colour.Offset = 8;
    colour.Type = video::EVCT_UNSIGNED_BYTE;
    geometry.Layout.push_back(colour);
    // The old vertices have a stride of 8, so they are rewritten whole, not extended.
    geometry.VertexData.clear();
    const int16_t corners[4][2] = {{-1000, -1000}, {1000, -1000}, {1000, 1000}, {-1000, 1000}};
    for (const auto& c : corners) {
        for (int16_t v : {c[0], c[1], int16_t(0), int16_t(0)}) {
            // Splitting by hand fixes the order as low byte first, whatever the host's own order.
            geometry.VertexData.push_back(static_cast<uint8_t>(v & 0xFF));
            geometry.VertexData.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        }
        geometry.VertexData.insert(geometry.VertexData.end(), {r, g, b, 255});
    }
    geometry.Buffers[0].Color = 1;
    return s;
}

} // namespace test
