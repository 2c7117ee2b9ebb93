/*
 * Builds small scenes in memory for tests of skinning, morphing and modular characters. Each scene
 * starts from twoMaterialScene, directly or through morphScene, then gets geometries, the
 * controllers that deform them, and nodes whose instances draw the controllers. The links are of
 * two kinds: "#name" strings for geometries and controllers, and plain indices for materials,
 * effects and morph targets. A rename therefore has to reach both ends of a link, and the order of
 * the pushed entries matters.
 */
#include "tests/support/SkinSceneBuilder.h"

#include <cmath>

#include "tests/support/SceneBuilder.h"
#include "tools/bdae/CSceneWriter.h"

namespace test
{

using namespace tools::bdae;

namespace
{

// A geometry of float positions and normals in separate streams, one
// triangle-list buffer over all vertices.
SGeometry geometry(const std::string& name, const std::vector<float>& positions,
                   const std::vector<uint16_t>& indices)
{
    SGeometry g;
    g.Name = name;
    const size_t count = positions.size() / 3;
    std::vector<float> normals;
    for (size_t v = 0; v < count; ++v)
        normals.insert(normals.end(), {0.f, 0.f, -1.f});
    SStream p;
    p.ValueCount = static_cast<int32_t>(positions.size());
    p.Values = CSceneWriter::floats(positions);
    SStream n;
    n.ValueCount = static_cast<int32_t>(normals.size());
    n.Values = CSceneWriter::floats(normals);
    // Positions are stream 0 and normals stream 1, the number that the buffer's Normal holds, so
    // the two must keep this order.
    g.Streams = {p, n};
    SMeshBuffer b;
    b.Normal = 1;
    b.Indices = indices;
    // The last vertex is inclusive: 3 for a quad, 9 for the ten vertices of the bar. Empty
    // positions would give -1.
    b.LastVertex = static_cast<int16_t>(count - 1);
    // The box starts inside out so that the first vertex sets both ends; minima are in 0 to 2,
    // maxima in 3 to 5. quadAt(-1, 0) ends as -1.5, -0.5, 0 and -0.5, 0.5, 0.
    float box[6] = {1e9f, 1e9f, 1e9f, -1e9f, -1e9f, -1e9f};
    for (size_t v = 0; v < count; ++v) {
        for (int a = 0; a < 3; ++a) {
            box[a] = std::fmin(box[a], positions[v * 3 + a]);
            box[a + 3] = std::fmax(box[a + 3], positions[v * 3 + a]);
        }
    }
    std::copy(box, box + 6, b.Box);
    std::copy(box, box + 6, g.Box);
    g.Buffers = {b};
    return g;
}

std::vector<float> translation(float x, float y, float z)
{
    // The offset sits in elements 12 to 14; with x, y and z all 0 this is the identity matrix.
    return {1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, x, y, z, 1.f};
}

// A quad of side 1 centred on (x, y).
std::vector<float> quadAt(float x, float y)
{
    return {x - 0.5f, y - 0.5f, 0.f, x + 0.5f, y - 0.5f, 0.f,
            x + 0.5f, y + 0.5f, 0.f, x - 0.5f, y + 0.5f, 0.f};
}

// Two triangles sharing the diagonal from corner 0 to corner 2, which relies on quadAt listing its
// corners in order round the edge.
const std::vector<uint16_t> QuadIndices = {0, 1, 2, 0, 2, 3};

SInstance controllerInstance(const std::string& url, int32_t material)
{
    SInstance in;
    in.Kind = 2;
    in.Url = url;
    in.Bindings = {SBinding{"", "", material}};
    return in;
}

// A skin of a quad's four vertices moved wholly by one joint.
SController rigidQuadSkin(const std::string& name, const std::string& source,
                          const std::string& joint)
{
    SController skin;
    skin.Name = name;
    skin.Skin.Source = source;
    skin.Skin.Joints = {joint};
    // With an identity inverse bind matrix the vertices take the joint's transform as it is, so a
    // joint at y = 2 lifts the quad by 2.
    skin.Skin.InverseBindMatrices = translation(0.f, 0.f, 0.f);
    skin.Skin.Weights = {1.f};
    skin.Skin.InfluenceCounts = {1, 1, 1, 1};
    // One pair of joint index and weight index per vertex, so eight zeros for four vertices: joint
    // 0 with the weight 1 at index 0.
    skin.Skin.Influences = {0, 0, 0, 0, 0, 0, 0, 0};
    return skin;
}

SNode nodeWith(const std::string& uid, const SInstance& instance)
{
    SNode node;
    node.UID = uid;
    node.Name = uid;
    node.Instances = {instance};
    return node;
}

} // namespace

SScene twoMaterialScene()
{
    SScene s = quadScene();
    s.Geometries.clear();
    s.VisualScenes[0].Nodes.clear();
    SEffect blue = s.Effects[0];
    blue.Name = "blueFx";
    blue.Emissive.Color = {0, 0, 255, 255};
    s.Effects.push_back(blue);
    SMaterial material = s.Materials[0];
    material.Name = "blue";
    // Index 1 is the blue effect pushed above, which holds while quadScene brings a single effect.
    // Callers likewise pass material 0 for red and 1 for blue.
    material.Effect = 1;
    s.Materials.push_back(material);
    return s;
}

SScene skinnedBarScene(float bendDegrees)
{
    SScene s = twoMaterialScene();
    std::vector<float> positions;
    std::vector<uint16_t> indices;
    SController bar;
    bar.Name = "bar";
    bar.Skin.Source = "#barGeometry";
    bar.Skin.Joints = {"joint0", "joint1"};
    // Each matrix undoes its joint's unbent place, in the order of Joints: joint0 stands at x = -1
    // and needs +1, joint1 stands at -1 + 1 = 0 and needs none.
    bar.Skin.InverseBindMatrices = translation(1.f, 0.f, 0.f);
    const std::vector<float> second = translation(0.f, 0.f, 0.f);
    bar.Skin.InverseBindMatrices.insert(bar.Skin.InverseBindMatrices.end(), second.begin(),
                                        second.end());
    bar.Skin.Weights = {1.f};
    for (int i = 0; i <= 4; ++i) {
        const float x = -1.f + 0.5f * static_cast<float>(i);
        positions.insert(positions.end(), {x, -0.1f, 0.f, x, 0.1f, 0.f});
        // The columns lie at -1, -0.5, 0, 0.5 and 1, all exact in float, so the middle one surely
        // goes to joint 0. The bend shows between x = 0 and 0.5.
        const uint16_t joint = x <= 0.f ? 0 : 1;
        bar.Skin.InfluenceCounts.insert(bar.Skin.InfluenceCounts.end(), {1, 1});
        bar.Skin.Influences.insert(bar.Skin.Influences.end(), {joint, 0, joint, 0});
        if (i < 4) {
            // Column i owns vertices 2i (lower) and 2i + 1 (upper). For i = 1 the triangles are 2,
            // 4, 5 and 2, 5, 3; the last column has no right neighbour and adds none.
            const uint16_t v = static_cast<uint16_t>(2 * i);
            indices.insert(indices.end(),
                           {v, static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 3), v,
                            static_cast<uint16_t>(v + 3), static_cast<uint16_t>(v + 1)});
        }
    }
    s.Geometries = {geometry("barGeometry", positions, indices)};
    s.Controllers = {bar};

    SNode joint1;
    joint1.UID = joint1.Name = joint1.ScopeID = "joint1";
    joint1.Position[0] = 1.f;
    // A quaternion takes half the angle, hence 360 and not 180: 90 degrees give 0.785 rad, and z
    // and w both become about 0.707.
    const float half = bendDegrees * 3.14159265f / 360.f;
    joint1.Rotation[2] = std::sin(half);
    joint1.Rotation[3] = std::cos(half);
    SNode joint0;
    joint0.UID = joint0.Name = joint0.ScopeID = "joint0";
    joint0.Position[0] = -1.f;
    joint0.Children = {joint1};
    s.VisualScenes[0].Nodes = {joint0, nodeWith("barNode", controllerInstance("#bar", 0))};
    return s;
}

SScene morphScene(bool animated)
{
    SScene s = twoMaterialScene();
    s.Geometries = {geometry("left", quadAt(-1.f, 0.f), QuadIndices),
                    geometry("right", quadAt(1.f, 0.f), QuadIndices)};
    SController morph;
    morph.Name = "morph";
    morph.Kind = 1;
    morph.Morph.Base = "#left";
    // Targets holds indices into Geometries while Base is a name, so "right" must stay second in
    // the list above.
    morph.Morph.Targets = {1};
    morph.Morph.Weights = {0.f};
    s.Controllers = {morph};
    s.VisualScenes[0].Nodes = {nodeWith("morphNode", controllerInstance("#morph", 0))};
    if (animated)
        s.Animation.Animations = {
            SAnimationLibrary::morphWeights("morph", 0, {0, 1000}, {0.f, 1.f})};
    return s;
}

SScene skinOnMorphScene()
{
    SScene s = morphScene(false);
    s.Controllers[0].Morph.Weights = {0.5f};
    s.Controllers.push_back(rigidQuadSkin("skinOnMorph", "#morph", "lift"));
    // The node now draws the skin, and the morph is reached only as the skin's source. At weight
    // 0.5 the quad's centre comes to x = 0, then the joint takes it to y = 2.
    s.VisualScenes[0].Nodes[0].Instances[0].Url = "#skinOnMorph";
    SNode lift;
    lift.UID = lift.Name = lift.ScopeID = "lift";
    lift.Position[1] = 2.f;
    s.VisualScenes[0].Nodes.push_back(lift);
    return s;
}

void addRigidSkin(SScene& s, const std::string& name, float y)
{
    const std::string mesh = name + "Mesh";
    s.Geometries.push_back(geometry(mesh, quadAt(0.f, y), QuadIndices));
    // The caller has to supply the node for "spine" and an instance that draws the controller.
    s.Controllers.push_back(rigidQuadSkin(name, "#" + mesh, "spine"));
}

SScene modularScene()
{
    SScene s = twoMaterialScene();
    addRigidSkin(s, "redBody", 0.f);
    addRigidSkin(s, "blueBody", 0.f);
    addRigidSkin(s, "redHat", 1.f);
    SInstance character;
    character.Kind = 11;
    // A category holds its name, the module shown and the modules to choose from. Both bodies lie
    // at the same place, so only the colour tells which one is drawn.
    character.Categories = {
        SModularCategory{"body",
                         "#redBody",
                         {controllerInstance("#redBody", 0), controllerInstance("#blueBody", 1)}},
        SModularCategory{"hat", "#redHat", {controllerInstance("#redHat", 0)}}};
    SNode skeleton;
    skeleton.UID = skeleton.Name = "skeleton";
    // The skins find their joint by this ScopeID; the node's UID and Name differ from it.
    skeleton.ScopeID = "spine";
    s.VisualScenes[0].Nodes = {skeleton, nodeWith("character", character)};
    return s;
}

} // namespace test
