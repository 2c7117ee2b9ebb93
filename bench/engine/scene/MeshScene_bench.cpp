// A frame of 500 mesh nodes, cubes and spheres, half of them solid and half
// additive-transparent, drawn through the scene manager and the OpenGL ES
// driver, beside OpenGL ES called directly with the same buffers, matrices,
// states and draw order. Times are microseconds a frame, GL work finished.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/IMesh.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/IMeshSceneNode.h"
#include "engine/video/SMaterial.h"
#include "engine/video/gles/COpenGLESDriver.h"
#include "tests/support/BenchContext.h"
#include "tests/support/GLTest.h"

using namespace viz;
using namespace viz::scene;

namespace
{

const int Columns = 25;
const int Rows = 20;

// The driver the way the device makes it, and the 500 nodes in front of a camera.
struct SScene
{
    SScene()
    {
        Manager = new CSceneManager(Driver, nullptr, nullptr, nullptr, nullptr);
        ISceneManager* scene = Manager;
        Camera = scene->addCameraSceneNode(nullptr, core::vector3df(0, 0, -60),
                                           core::vector3df(0, 0, 0));
        for (int r = 0; r < Rows; ++r) {
            for (int c = 0; c < Columns; ++c) {
                const int i = r * Columns + c;
                // The grid is centred on the origin: x runs from -26.4 to 26.4 and y from -20.9 to
                // 20.9. The remainder by 7 spreads the depths from 0 to 1.8.
                const core::vector3df at(-26.4f + 2.2f * c, -20.9f + 2.2f * r, 0.3f * (i % 7));
                // Odd nodes are spheres 1.6 across and even ones cubes of the same width, so the
                // 2.2 spacing leaves gaps of 0.6.
                IMeshSceneNode* node = i % 2 ? scene->addSphereSceneNode(0.8f, 12, nullptr, i, at)
                                             : scene->addCubeSceneNode(1.6f, nullptr, i, at);
                node->setMaterialFlag(video::EMF_LIGHTING, false);
                // Materials change every two nodes while shapes alternate every one, so each shape
                // gets both: 0 and 1 are solid, 2 and 3 transparent. Of the 500 nodes, 250 are
                // transparent.
                if ((i / 2) % 2)
                    node->setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
                Nodes.push_back(node);
            }
        }
        Manager->update(0.0f);
    }
    // The body runs before the members are destroyed, so the manager lets go of the driver while
    // Device still exists.
    ~SScene() { Manager->drop(); }

    void frame()
    {
        test::drawSceneFrame(Driver, Manager);
    }

    // Device must stay declared above Driver: members are initialised in declaration order, and
    // Driver reads its pointer from Device.
    test::DeviceGLDriver Device;
    video::COpenGLESDriver* Driver = Device.Driver;
    CSceneManager* Manager;
    ICameraSceneNode* Camera;
    std::vector<IMeshSceneNode*> Nodes;
};

void BM_MeshNodes_SceneManager(benchmark::State& state)
{
    // The context has to be current before SScene sets up its driver, so a failure returns before
    // anything is built.
    if (!test::makeBenchContextCurrent(state))
        return;
    SScene s;
    for (auto _ : state)
        s.frame();
    state.counters["draws"] = s.Driver->getDrawCallCount();
}

// One node's draw as the raw program issues it.
struct SRawDraw
{
    core::matrix4 ModelView;
    // Points into a mesh that the scene owns, so a draw list must not outlive its SScene.
    const IMeshBuffer* Buffer;
    bool Transparent;
};

void BM_MeshNodes_RawGL(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    SScene s;
    s.frame(); // lets the camera compute its matrices
    const core::matrix4 projection = s.Camera->getProjectionMatrix();
    const core::matrix4& view = s.Camera->getViewMatrix();

    // Solid nodes first, then the transparent ones from far to near.
    std::vector<SRawDraw> draws;
    for (IMeshSceneNode* node : s.Nodes) {
        // View times world matrix, worked out here once per node. The timed loop only loads the
        // result, so neither this product nor the sort counts towards the raw time.
        core::matrix4 modelView = view;
        modelView *= node->getAbsoluteTransformation();
        const bool transparent = node->getMaterial(0)->MaterialType != video::EMT_SOLID;
        draws.push_back(SRawDraw{modelView, node->getMesh()->getMeshBuffer(0), transparent});
    }
    // Two solid nodes compare as equal, and the stable sort then keeps them in creation order.
    std::stable_sort(draws.begin(), draws.end(), [&](const SRawDraw& a, const SRawDraw& b) {
        if (a.Transparent != b.Transparent)
            return !a.Transparent;
        if (!a.Transparent)
            return false;
        // Elements 12 to 14 are the node's origin in view space, where the camera sits at zero, so
        // their length is the distance to the camera. Squared lengths sort the same way without a
        // root: 60 units (3,600) comes before 58 (3,364).
        const core::vector3df pa(a.ModelView[12], a.ModelView[13], a.ModelView[14]);
        const core::vector3df pb(b.ModelView[12], b.ModelView[13], b.ModelView[14]);
        return pa.getLengthSQ() > pb.getLengthSQ();
    });

    const auto& gl = platform::gl;
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadMatrixf(projection.pointer());
    // Modelview stays the selected matrix mode, so each glLoadMatrixf in the loop replaces the
    // modelview and leaves the projection alone.
    gl.glMatrixMode(GL_MODELVIEW);
    test::setRawColouredDrawState();
    gl.glEnable(GL_CULL_FACE);
    for (auto _ : state) {
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.glDisable(GL_BLEND);
        gl.glDepthMask(GL_TRUE);
        bool blending = false;
        for (const SRawDraw& d : draws) {
            // The sort puts every solid draw first, so this switch happens once a frame and holds
            // for the remaining draws.
            if (d.Transparent && !blending) {
                gl.glEnable(GL_BLEND);
                // Adds the source, scaled by its alpha, to what is there: 0.25 at full alpha over
                // 0.5 gives 0.75.
                gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                gl.glDepthMask(GL_FALSE);
                blending = true;
            }
            gl.glLoadMatrixf(d.ModelView.pointer());
            // Positions and colours are interleaved in one array, hence the stride of a whole
            // vertex. The cast needs buffers of the plain S3DVertex type.
            const auto* v = static_cast<const video::S3DVertex*>(d.Buffer->getVertices());
            gl.glVertexPointer(3, GL_FLOAT, sizeof(video::S3DVertex), &v->Pos);
            gl.glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(video::S3DVertex), &v->Color);
            gl.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.Buffer->getIndexCount()),
                              GL_UNSIGNED_SHORT, d.Buffer->getIndices());
        }
        // Waits for the queued drawing to complete, so that it falls inside the measured time.
        gl.glFinish();
    }
    // Puts these three states back to their GL defaults for the next user of the context.
    gl.glDisable(GL_BLEND);
    gl.glDepthMask(GL_TRUE);
    gl.glDisableClientState(GL_COLOR_ARRAY);
    state.counters["draws"] = static_cast<double>(draws.size());
}

BENCHMARK(BM_MeshNodes_RawGL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeshNodes_SceneManager)->Unit(benchmark::kMicrosecond);

} // namespace
