// Skins 100,000 vertices a frame (four skins of 25,000 vertices of a written scene: positions
// and normals, four influences each, 64 joints turning every frame) into storage a processor
// stand-in of the driver lends, beside a raw loop doing the same matrix rebuild and products over
// flat arrays of the same values. Then blends two morphs of 25,000 vertices with two targets
// each beside the raw blend. Allocations are counted at the C heap once the frames are warm.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/CountingAllocations.h"
#include "engine/collada/CColladaMorphingMesh.h"
#include "engine/collada/CMeshBufferProxy.h"
#include "engine/collada/CResFileManager.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/scene/CColladaSkinnedMesh.h"
#include "engine/scene/CSceneManager.h"
#include "tests/support/MeshDrawRecorder.h"
#include "tests/support/SceneBuilder.h"
#include "tools/bdae/CSceneWriter.h"

using namespace viz;
namespace bdae = tools::bdae;

namespace
{

// Four skins of 25,000 vertices make 100,000 skinned vertices a frame, and two morphs make 50,000
// blended ones.
const int Skins = 4;
const int Vertices = 25000;
const int Influences = 4;
const int Joints = 64;
const int Morphs = 2;
// Weights of a vertex's four pairs; their sum is exactly 1.
const float PairWeights[Influences] = {0.5f, 0.25f, 0.125f, 0.125f};

// The same values for the scene and the raw loop.
struct SData
{
    // Lays the vertices on a grid 250 wide and 100 high, 0.01 apart. Vertex 251, for example,
    // falls in column 1 of row 1, at x = 0.01 and y = 0.01.
    SData()
    {
        for (int v = 0; v < Vertices; ++v) {
            const float x = static_cast<float>(v % 250) * 0.01f;
            const float y = static_cast<float>(v / 250) * 0.01f;
            Positions.insert(Positions.end(), {x, y, 0.1f * x * y});
            // Scales the vector (x, 0, 1) to unit length; at x = 0 the normal is (0, 0, 1).
            const float n = 1.f / std::sqrt(1.f + x * x);
            Normals.insert(Normals.end(), {x * n, 0.f, n});
            Counts.push_back(Influences);
            // Each influence is a pair: a joint's index, then an index into PairWeights. Vertex 10
            // gets joints 6, 19, 32 and 45. The four joints of a vertex always differ, as their
            // offsets 0, 13, 26 and 39 are distinct and below 64.
            for (int k = 0; k < Influences; ++k)
                Pairs.insert(Pairs.end(), {static_cast<uint16_t>((v * 7 + k * 13) % Joints),
                                           static_cast<uint16_t>(k)});
        }
        for (int j = 0; j < Joints; ++j) {
            // Stored by columns, with the translation in elements 12 to 14. It undoes the joint's
            // place along x: joint 10 stands at 0.2 and has -0.2 here, so a joint that is not
            // turned leaves its vertices where they are.
            const float ib[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.02f * j, 0, 0, 1};
            InverseBind.insert(InverseBind.end(), ib, ib + 16);
        }
    }
    std::vector<float> Positions, Normals, InverseBind;
    std::vector<uint8_t> Counts;
    std::vector<uint16_t> Pairs;
};

const SData& data()
{
    // Built once, on first use, and shared by the scenes and the raw loops, so both sides work on
    // equal values.
    static const SData d;
    return d;
}

// Makes a geometry from the shared data with its positions moved by shift along x. The shift tells
// the morph targets apart from their base; the normals stay the same for all.
bdae::SGeometry geometry(const std::string& name, float shift)
{
    bdae::SGeometry g;
    g.Name = name;
    // A copy, because the shared positions must stay unshifted for the other geometries and the
    // raw loops.
    std::vector<float> positions = data().Positions;
    for (size_t i = 0; i < positions.size(); i += 3)
        positions[i] += shift;
    bdae::SStream p, n;
    p.ValueCount = static_cast<int32_t>(positions.size());
    p.Values = bdae::CSceneWriter::floats(positions);
    n.ValueCount = static_cast<int32_t>(data().Normals.size());
    n.Values = bdae::CSceneWriter::floats(data().Normals);
    g.Streams = {p, n};
    bdae::SMeshBuffer b;
    // The normals' place in Streams, after the positions at 0; it must follow the order of that
    // list.
    b.Normal = 1;
    // One triangle is all the buffer draws, yet its vertex range runs on to 24,999, the end of the
    // streams.
    b.Indices = {0, 1, 2};
    b.LastVertex = Vertices - 1;
    g.Buffers = {b};
    return g;
}

// Takes the quad scene as a frame and replaces its geometries, controllers and the nodes of its
// first visual scene.
bdae::SScene benchScene()
{
    bdae::SScene s = test::quadScene();
    // The order matters: the morph names its targets by index, 2 and 3 being "a" and "b", while
    // the skin's source and the morph's base are found by name.
    s.Geometries = {geometry("skinned", 0.f), geometry("base", 0.f), geometry("a", 1.f),
                    geometry("b", 2.f)};
    bdae::SController skin;
    skin.Name = "skin";
    skin.Skin.Source = "#skinned";
    // These names must match the UID and ScopeID given to the joint nodes below.
    for (int j = 0; j < Joints; ++j)
        skin.Skin.Joints.push_back("j" + std::to_string(j));
    skin.Skin.InverseBindMatrices = data().InverseBind;
    skin.Skin.Weights.assign(PairWeights, PairWeights + Influences);
    skin.Skin.InfluenceCounts = data().Counts;
    skin.Skin.Influences = data().Pairs;
    bdae::SController morph;
    morph.Kind = 1;
    morph.Name = "morph";
    morph.Morph.Base = "#base";
    morph.Morph.Method = 1;
    morph.Morph.Targets = {2, 3};
    // Starting weights; morphFrame replaces one of them each frame.
    morph.Morph.Weights = {0.3f, 0.6f};
    s.Controllers = {skin, morph};

    std::vector<bdae::SNode> nodes;
    for (int j = 0; j < Joints; ++j) {
        bdae::SNode joint;
        joint.UID = joint.ScopeID = "j" + std::to_string(j);
        // The same 0.02 step as in the inverse bind matrices; changing one without the other would
        // displace the skinned vertices.
        joint.Position[0] = 0.02f * j;
        nodes.push_back(joint);
    }
    // Users 0 to 3 instance the skin and users 4 and 5 the morph, so each group shares a single
    // controller and source geometry.
    for (int k = 0; k < Skins + Morphs; ++k) {
        bdae::SNode node;
        node.UID = "user" + std::to_string(k);
        node.Instances = {bdae::SInstance{2, "", k < Skins ? "#skin" : "#morph", {{"", "", 0}}, 0}};
        nodes.push_back(node);
    }
    s.VisualScenes[0].Nodes = nodes;
    return s;
}

// The scene built through a cache without a device under a scene manager
// over the stand-in, whose storage is warm after the first frames.
struct SSkinnedScene
{
    SSkinnedScene()
        : Driver(new test::MeshDrawRecorder),
          Smgr(new scene::CSceneManager(Driver, nullptr, nullptr, nullptr, nullptr)),
          Cache(new collada::CResFileManager(nullptr))
    {
        Driver->Recording = false;
        Driver->KeepPositions = false;
        Root = static_cast<collada::CRootSceneNode*>(
            test::buildScene(Smgr, benchScene(), "bench.bdae"));
        // With a skin or morph missing, a frame would do less work than the item count reported
        // for it.
        if (!Root || Root->SkinnedMeshes.size() != Skins || Root->MorphMeshes.size() != Morphs)
            std::abort();
        // Looked up once here, so that the timed frames do no search by name. The scene keeps the
        // nodes alive; these pointers are not to be used after the destructor clears it.
        for (int j = 0; j < Joints; ++j)
            JointNodes.push_back(Root->getSceneNodeFromUID(("j" + std::to_string(j)).c_str()));
    }
    ~SSkinnedScene()
    {
        // The nodes go first, while the cache and the driver are still held. The driver goes last
        // because the scene manager was built on it.
        Smgr->clear();
        Smgr->drop();
        Cache->drop();
        Driver->drop();
    }

    // Turns every joint by the frame's angle, as an animation would.
    void moveJoints(u32 frame)
    {
        // Half the angle, as a quaternion takes it: frame 500 gives 0.5, a turn of 1 radian about
        // z. The angle starts again from zero every 1,000 frames.
        const float half = 0.001f * static_cast<float>(frame % 1000);
        for (scene::ISceneNode* joint : JointNodes) {
            joint->setRotation(core::quaternion(0.f, 0.f, std::sin(half), std::cos(half)));
            // No scene traversal runs in this benchmark, so the absolute transformation has to be
            // refreshed here after the rotation is set.
            joint->updateAbsolutePosition(false);
        }
    }
    // The order is fixed: the joints move first, then each mesh animates, prepares its buffer and
    // gives the storage back. Each prepare needs its release before the next frame.
    void skinFrame(u32 frame)
    {
        moveJoints(frame);
        for (u32 i = 0; i < Root->SkinnedMeshes.size(); ++i) {
            scene::CColladaSkinnedMesh* mesh = Root->SkinnedMeshes[i];
            mesh->onAnimate(frame);
            mesh->onPrepareBufferForRendering(scene::EPBS_DRAW, Driver, 0);
            // Read between prepare and release, while the mesh still holds the storage it wrote
            // to.
            benchmark::DoNotOptimize(mesh->getProxy(0)->Arrays.Position.Data);
            mesh->releaseProcessBuffer(Driver, 0);
        }
    }
    void morphFrame(u32 frame)
    {
        for (u32 i = 0; i < Root->MorphMeshes.size(); ++i) {
            collada::CColladaMorphingMesh* mesh = Root->MorphMeshes[i];
            // Gives successive frames different blends: the weight climbs from 0.1 by 0.001 a
            // frame, reaching 0.35 at frame 250, and falls back to 0.1 at frame 1,000.
            mesh->Targets[1].Weight = 0.1f + 0.001f * static_cast<float>(frame % 1000);
            mesh->onPrepareBufferForRendering(scene::EPBS_DRAW, Driver, 0);
            benchmark::DoNotOptimize(mesh->getMeshBuffer(0));
            mesh->releaseProcessBuffer(Driver, 0);
        }
    }

    // Members are initialised in the order declared here, so Driver must stay ahead of Smgr, whose
    // initialiser passes it on.
    test::MeshDrawRecorder* Driver;
    scene::CSceneManager* Smgr;
    collada::CResFileManager* Cache;
    collada::CRootSceneNode* Root;
    std::vector<scene::ISceneNode*> JointNodes;
};

// Runs any of the four frame functions under the same conditions, with items as the vertices
// handled per frame. The clock goes up by one each call, so scene and raw loop see the same
// sequence of angles and weights.
template <class Frame> void runFrames(benchmark::State& state, Frame frame, long items)
{
    u32 clock = 0;
    // Three untimed frames let buffers reach their size; the allocation count is read only after
    // them.
    for (int i = 0; i < 3; ++i)
        frame(++clock);
    const long before = bench::Allocations.load();
    for (auto _ : state) {
        frame(++clock);
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::Allocations.load() - before) /
        static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * items);
}

void BM_SkinMeshes(benchmark::State& state)
{
    SSkinnedScene scene;
    runFrames(
        state, [&scene](u32 frame) { scene.skinFrame(frame); }, Skins * Vertices);
}
BENCHMARK(BM_SkinMeshes)->Unit(benchmark::kMillisecond);

// The same per frame over flat arrays: each joint's matrix rebuilt as
// absolute × inverse bind, then per vertex the weighted products of
// position and normal, the weight sum checked and the result written as
// interleaved position and normal.
void BM_SkinRawLoop(benchmark::State& state)
{
    const SData& d = data();
    std::vector<float> weights(PairWeights, PairWeights + Influences);
    std::vector<float> absolute(Joints * 16), matrices(Joints * 16);
    std::vector<float> out(static_cast<size_t>(Vertices) * 6);
    auto frame = [&](u32 clock) {
        const float half = 0.001f * static_cast<float>(clock % 1000);
        // The matrix below is built from the half angle: 1 - 2s² is the cosine of the full angle
        // and 2sc its sine. For a half angle of 0.5 they are about 0.540 and 0.841, the values for
        // 1 radian, matching moveJoints.
        const float s = std::sin(half), c = std::cos(half);
        for (int j = 0; j < Joints; ++j) {
            // The joint's absolute transformation: a turn about z at its place.
            const float turn[16] = {
                1 - 2 * s * s, 2 * s * c, 0, 0, -2 * s * c, 1 - 2 * s * s, 0, 0, 0, 0, 1, 0,
                0.02f * j,     0,         0, 1};
            std::memcpy(&absolute[j * 16], turn, sizeof(turn));
            const float* a = &absolute[j * 16];
            const float* b = &d.InverseBind[j * 16];
            float* m = &matrices[j * 16];
            // Both matrices end in the row 0, 0, 0, 1, so three rows are multiplied and the
            // joint's own translation enters in the last column alone. For joint 10 at angle zero,
            // that column's x is -0.2 + 0.2 = 0.
            for (int col = 0; col < 4; ++col) {
                for (int row = 0; row < 3; ++row)
                    m[col * 4 + row] = a[row] * b[col * 4] + a[4 + row] * b[col * 4 + 1] +
                                       a[8 + row] * b[col * 4 + 2] + (col == 3 ? a[12 + row] : 0.f);
                m[col * 4 + 3] = col == 3 ? 1.f : 0.f;
            }
        }
        for (int k = 0; k < Skins; ++k) {
            // Starts over for each skin, as all four read the same influences.
            const uint16_t* pairs = d.Pairs.data();
            for (int v = 0; v < Vertices; ++v) {
                const float* p = &d.Positions[v * 3];
                const float* n = &d.Normals[v * 3];
                float px = 0, py = 0, pz = 0, nx = 0, ny = 0, nz = 0, sum = 0;
                const int count = d.Counts[v];
                for (int i = 0; i < count; ++i) {
                    const float w = weights[pairs[2 * i + 1]];
                    // PairWeights holds no zero, so here the test costs its comparison without
                    // skipping an influence.
                    if (w == 0.f)
                        continue;
                    const float* m = &matrices[pairs[2 * i] * 16];
                    px += w * (m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12]);
                    py += w * (m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13]);
                    pz += w * (m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]);
                    // Normals are directions and leave out the translation in elements 12 to 14.
                    // The joints only turn and move, so the same matrix serves without an inverse
                    // transpose.
                    nx += w * (m[0] * n[0] + m[4] * n[1] + m[8] * n[2]);
                    ny += w * (m[1] * n[0] + m[5] * n[1] + m[9] * n[2]);
                    nz += w * (m[2] * n[0] + m[6] * n[1] + m[10] * n[2]);
                    sum += w;
                }
                // Steps by the vertex's own count, two values a pair, so the counts could differ
                // between vertices.
                pairs += 2 * count;
                // The weights add up to exactly 1, so the rescaling is not entered with this data.
                // The test against zero keeps a vertex without weight from dividing by zero.
                if (sum != 1.f && sum != 0.f) {
                    const float scale = 1.f / sum;
                    px *= scale, py *= scale, pz *= scale, nx *= scale, ny *= scale, nz *= scale;
                }
                // Six floats a vertex. The four skins write over the same 600,000 bytes in turn.
                float* o = &out[static_cast<size_t>(v) * 6];
                o[0] = px, o[1] = py, o[2] = pz, o[3] = nx, o[4] = ny, o[5] = nz;
            }
            // Inside the loop over the skins, so the compiler must treat each skin's result as
            // used, even though the next one overwrites it.
            benchmark::DoNotOptimize(out.data());
        }
    };
    runFrames(state, frame, Skins * Vertices);
}
BENCHMARK(BM_SkinRawLoop)->Unit(benchmark::kMillisecond);

void BM_MorphMeshes(benchmark::State& state)
{
    SSkinnedScene scene;
    runFrames(
        state, [&scene](u32 frame) { scene.morphFrame(frame); }, Morphs * Vertices);
}
BENCHMARK(BM_MorphMeshes)->Unit(benchmark::kMillisecond);

// The relative blend of the base and two targets, positions and normals,
// into interleaved storage: the base copied, each target added scaled.
void BM_MorphRawBlend(benchmark::State& state)
{
    const SData& d = data();
    // Both begin as the base positions and are then moved by 1 and 2 along x, like the scene's
    // geometries "a" and "b".
    std::vector<float> targets[2] = {d.Positions, d.Positions};
    for (int t = 0; t < 2; ++t)
        for (size_t i = 0; i < targets[t].size(); i += 3)
            targets[t][i] += static_cast<float>(t + 1);
    std::vector<float> out(static_cast<size_t>(Vertices) * 6);
    auto frame = [&](u32 clock) {
        const float weights[2] = {0.1f + 0.001f * static_cast<float>(clock % 1000), 0.6f};
        for (int k = 0; k < Morphs; ++k) {
            for (int v = 0; v < Vertices; ++v)
                for (int c = 0; c < 3; ++c) {
                    // The base is assigned, which clears the previous frame's result, before the
                    // targets are added. At clock 250 vertex 0 ends at x = 0 + 0.35 × 1 + 0.6 × 2
                    // = 1.55.
                    out[v * 6 + c] = d.Positions[v * 3 + c];
                    out[v * 6 + 3 + c] = d.Normals[v * 3 + c];
                }
            for (int t = 0; t < 2; ++t)
                for (int v = 0; v < Vertices; ++v)
                    for (int c = 0; c < 3; ++c) {
                        out[v * 6 + c] += weights[t] * targets[t][v * 3 + c];
                        // The targets have the base's normals, so the sum only lengthens them, to
                        // 1.95 times at clock 250; they are not brought back to unit length.
                        out[v * 6 + 3 + c] += weights[t] * d.Normals[v * 3 + c];
                    }
            benchmark::DoNotOptimize(out.data());
        }
    };
    runFrames(state, frame, Morphs * Vertices);
}
BENCHMARK(BM_MorphRawBlend)->Unit(benchmark::kMillisecond);

} // namespace
