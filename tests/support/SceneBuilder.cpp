/*
 * Describes small scenes as plain records, writes them to bytes and has the engine's Collada
 * loader build nodes from those. quadScene is the base: richScene adds records to it, and
 * colouredQuadScene replaces its interleaved vertices. Records refer to each other by index or by
 * "#name", so the order of entries in the lists and the spelling of names both matter. The
 * buildScene with a manager calls the one without and then hands the root to the scene graph.
 */
#include "tests/support/SceneBuilder.h"

#include <algorithm>

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/EColladaNodeTypes.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/CColladaMeshSceneNode.h"
#include "engine/scene/IColladaMesh.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/S3DVertex.h"
#include "tools/bdae/CSceneWriter.h"

namespace test
{

using namespace tools::bdae;

namespace
{

// Two triangles share the diagonal from corner 0 to corner 2. Both forms hold the same four
// corners in the same order, so the indices and the box serve either one.
SGeometry quadGeometry(bool interleaved16)
{
    SGeometry g;
    g.Name = "quad";
    SMeshBuffer b;
    b.Indices = {0, 1, 2, 0, 2, 3};
    b.FirstVertex = 0;
    b.LastVertex = 3;
    const float box[6] = {-1.f, -1.f, 0.f, 1.f, 1.f, 0.f};
    std::copy(box, box + 6, b.Box);
    std::copy(box, box + 6, g.Box);
    if (!interleaved16) {
        SStream positions;
        positions.Type = 6;
        positions.Values =
            CSceneWriter::floats({-1.f, -1.f, 0.f, 1.f, -1.f, 0.f, 1.f, 1.f, 0.f, -1.f, 1.f, 0.f});
        // Counts single floats, not vertices: 4 corners of 3 coordinates.
        positions.ValueCount = 12;
        g.Streams = {positions};
    } else {
        // Positions stored as shorts of ±1000 scaled back to ±1, each
        // vertex 8 bytes: three shorts and padding.
        g.Interleaved = true;
        g.VertexCount = 4;
        g.Stride = 8;
        SInterleavedStream position;
        position.Type = 2;
        position.HasScaleOffset = true;
        // 1000 times 0.001 is 1, which brings the shorts back to the extent given in the box.
        for (float& s : position.Scale)
            s = 0.001f;
        g.Layout = {position};
        g.VertexData = CSceneWriter::shorts(
            {-1000, -1000, 0, 0, 1000, -1000, 0, 0, 1000, 1000, 0, 0, -1000, 1000, 0, 0});
    }
    g.Buffers = {b};
    return g;
}

} // namespace

SScene quadScene(bool interleaved16)
{
    SScene s;
    SEffect effect;
    effect.Name = "redFx";
    effect.Ambient.Color = {0, 0, 0, 255};
    effect.Diffuse.Color = {0, 0, 0, 255};
    effect.Specular.Color = {0, 0, 0, 255};
    effect.Emissive.Color = {255, 0, 0, 255};
    s.Effects = {effect};
    SMaterial red;
    red.Name = "red";
    red.BackFaceCulling = false;
    s.Materials = {red};
    s.Geometries = {quadGeometry(interleaved16)};

    SNode node;
    node.UID = "quadNode";
    node.Name = "quadNode";
    SInstance instance;
    instance.Kind = 3;
    instance.Url = "#quad";
    // Index 0 is "red", the only material in this scene; richScene keeps it valid by appending its
    // own material after it.
    instance.Bindings = {SBinding{"", "", 0}};
    node.Instances = {instance};
    s.VisualScenes = {SVisualScene{"main", "Main", {node}}};
    s.SceneInstances = {SSceneInstance{6, "#main"}};
    return s;
}

SScene richScene()
{
    SScene s = quadScene(false);
    s.Geometries.push_back(quadGeometry(true));
    // The copy needs a name of its own, as instances find their geometry by name: "#quad" the
    // float form, "#quad16" this one.
    s.Geometries.back().Name = "quad16";
    s.Images = {{"still", "still.bmp"}, {"missing", "missing.png"}};

    SEffect textured;
    textured.Name = "texturedFx";
    textured.ImageSlots = {0, 1};
    textured.SamplerSlots = {0, 1};
    textured.Diffuse.IsTexture = true;
    textured.Diffuse.Textures = {STexture{0, 0.5f, 0.f, 0.3f, 2.f, 1.f}, STexture{1}};
    textured.Ambient.IsTexture = true;
    textured.Ambient.Textures = {STexture{1}};
    textured.Transparency = 0.5f;
    textured.DoubleSided = true;
    s.Effects.push_back(textured);
    SMaterial glass;
    glass.Name = "glass";
    // Index 1 is "texturedFx", appended after "redFx" at 0. The image numbers below count the same
    // way: 0 is "still", 1 is "missing".
    glass.Effect = 1;
    glass.BaseImage = 0;
    glass.ReflectionImage = 1;
    glass.Transparent = 1;
    s.Materials.push_back(glass);

    s.Cameras = {SCamera{"cam", 0, 90.f, 1.f, "#quadNode"}, SCamera{"ortho", 1, 4.f, 2.f, ""}};
    SLight spot;
    spot.Name = "spot";
    spot.Kind = 1;
    s.Lights = {spot};

    SNode camera;
    camera.UID = "camNode";
    camera.Instances = {SInstance{1, "", "#cam", {}, 0}, SInstance{4, "", "#spot", {}, 0}};
    // Moves the camera to negative z, the side the quad faces, 5 units from the parent's origin.
    camera.Position[2] = -5.f;
    SNode board;
    board.UID = "board";
    board.IsBillboard = true;
    board.UserProperty = "kind=board";
    board.Instances = {SInstance{3, "", "#quad16", {SBinding{"", "", 1}}, 3},
                       SInstance{7, "", "#ignored", {}, 0}};
    SNode parent;
    parent.UID = "parent";
    parent.Name = "Parent";
    parent.ScopeID = "scope";
    // Nodes are copied into the list, so board and camera must be complete here; later changes to
    // them would not reach the scene.
    parent.Children = {board, camera};
    s.VisualScenes[0].Nodes.push_back(parent);
    s.VisualScenes.push_back(SVisualScene{"unused", "", {}});
    s.SceneInstances.push_back(SSceneInstance{2, "#unused"});
    return s;
}

viz::scene::ISceneNode* buildScene(const SScene& s, const char* name,
                                   viz::collada::CColladaFactory* factory)
{
    using namespace viz;
    std::vector<uint8_t> bytes = CSceneWriter::write(s);
    // The false leaves the memory with the vector, which is freed at the end of the function,
    // after the file has been dropped.
    io::IReadFile* file =
        io::createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()), name, false);
    scene::ISceneNode* root = collada::CColladaDatabase::constructScene(
        file, true, factory ? factory : &collada::CColladaDatabase::DefaultFactory);
    file->drop();
    return root;
}

viz::scene::ISceneNode* buildScene(viz::scene::ISceneManager* manager, const SScene& s,
                                   const char* name, viz::collada::CColladaFactory* factory)
{
    viz::scene::ISceneNode* root = buildScene(s, name, factory);
    if (root) {
        manager->getRootSceneNode()->addChild(root);
        // The graph holds its own reference after addChild, so the one from construction is given
        // up. The returned pointer is therefore borrowed: the caller must not drop it.
        root->drop();
    }
    return root;
}

viz::scene::IColladaMesh* firstColladaMesh(viz::scene::ISceneNode* root)
{
    using namespace viz;
    // The static cast relies on the search by type returning a Collada mesh node or null. A null
    // root and a tree without such a node both give null.
    auto* node = root ? static_cast<scene::CColladaMeshSceneNode*>(
                            root->getSceneNodeFromType(collada::ESNT_COLLADA_MESH))
                      : nullptr;
    return node ? static_cast<scene::IColladaMesh*>(node->getMesh()) : nullptr;
}

SScene colouredQuadScene(uint8_t r, uint8_t g, uint8_t b)
{
    // Three shorts of ±1000 scaled back to ±1, two bytes of padding, then
    // the colour's bytes.
    SScene s = quadScene(true);
    SGeometry& geometry = s.Geometries[0];
    // 8 bytes of position and padding plus 4 of colour make 12 per vertex, 48 for the quad. The
    // colour therefore starts at offset 8, and the position entry already in the layout stays as
    // it is.
    geometry.Stride = 12;
    SInterleavedStream colour;
    colour.Offset = 8;
    colour.Type = viz::video::EVCT_UNSIGNED_BYTE;
    geometry.Layout.push_back(colour);
    geometry.VertexData.clear();
    const int16_t corners[4][2] = {{-1000, -1000}, {1000, -1000}, {1000, 1000}, {-1000, 1000}};
    for (const auto& c : corners) {
        for (int16_t v : {c[0], c[1], int16_t(0), int16_t(0)}) {
            // Low byte first: 1000 is 0x03E8 and gives E8 03, while -1000 is 0xFC18 and gives 18
            // FC.
            geometry.VertexData.push_back(static_cast<uint8_t>(v & 0xFF));
            geometry.VertexData.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        }
        geometry.VertexData.insert(geometry.VertexData.end(), {r, g, b, 255});
    }
    // Entry 1 of the layout is the colour just appended; entry 0 is the position.
    geometry.Buffers[0].Color = 1;
    return s;
}

} // namespace test
