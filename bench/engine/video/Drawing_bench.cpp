// A frame of 1,000 small 2-D images through the driver's batch, and a frame
// of 100 mesh buffers of 1,000 triangles (from client memory and from GL
// buffer objects), each beside OpenGL ES called directly for the same
// geometry. Times are microseconds a frame, GL work finished.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/RawQuads2D.h"
#include "engine/ProcessBuffer.h"
#include "engine/SViriroreCreationParameters.h"
#include "engine/video/SMaterial.h"
#include "engine/video/gles/COpenGLESDriver.h"
#include "tests/support/BenchContext.h"
#include "tests/support/GLDriverTest.h"
#include "tests/support/TestMeshBuffer.h"

using namespace viz;
using namespace viz::video;

namespace
{

// Raw quads use u16 indices, so Images * 4 vertices must stay within 65,536; 1,000 images need
// 4,000, with 3,999 as the highest index.
const int Images = 1000;
const int MeshBuffers = 100;
const int TrianglesPerBuffer = 1000;

typedef test::DeviceGLDriver SDriver;

// Both 2-D benchmarks place their images through this function, so they draw the same geometry. X
// repeats after 460 steps and Y after 300, so the pair repeats only after 6,900 and all 1,000
// positions differ. Image 13 lands at (481 % 460, 689 % 300) = (21, 89).
core::position2d<s32> imagePosition(int i)
{
    return core::position2d<s32>((i * 37) % 460, (i * 53) % 300);
}

void BM_Images2D_Driver(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    SDriver d;
    auto* texture = new test::FakeGLTexture(EDT_OGLES1_DRIVER, core::dimension2d<s32>(64, 64));
    const core::rect<s32> source(0, 0, 16, 16);
    d.Driver->setOrthoOrientation(EOO_270);
    for (auto _ : state) {
        // The 2-D pass is nested inside the scene: it opens after beginScene and must close before
        // endScene.
        d.Driver->beginScene();
        d.Driver->beginScene2D();
        for (int i = 0; i < Images; ++i)
            d.Driver->draw2DImage(texture, imagePosition(i), source, nullptr,
                                  SColor(255, 255, 255, 255), true);
        d.Driver->endScene2D();
        d.Driver->endScene();
        // GL may return before its work is done. Waiting here charges each frame for its own
        // drawing and not just for submitting it.
        platform::gl.glFinish();
    }
    state.counters["draws"] = d.Driver->getDrawCall2DCount();
    texture->drop();
}

// The same quads written into one array each frame and drawn with one call.
void BM_Images2D_RawGL(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    // Both arrays are sized once, outside the timed loop, so a frame pays for writing the quads
    // but not for allocating them.
    std::vector<bench::SQuadVertex> vertices(Images * 4);
    std::vector<u16> indices(Images * 6);
    bench::beginRawQuads2D();
    for (auto _ : state) {
        for (int i = 0; i < Images; ++i) {
            const core::position2d<s32> p = imagePosition(i);
            const f32 x1 = static_cast<f32>(p.X), y1 = static_cast<f32>(p.Y);
            const f32 x2 = x1 + 16.f, y2 = y1 + 16.f;
            bench::SQuadVertex* v = &vertices[i * 4];
            // Corners go (x2, y2), (x2, y1), (x1, y2), (x1, y1), and the indices written below
            // count on four vertices per image. The 0.25 is the driver version's 16-pixel source
            // over its 64-pixel texture.
            v[0] = {x2, y2, 0, 0.25f, 0.25f, 0xFFFFFFFF};
            v[1] = {x2, y1, 0, 0.25f, 0, 0xFFFFFFFF};
            v[2] = {x1, y2, 0, 0, 0.25f, 0xFFFFFFFF};
            v[3] = {x1, y1, 0, 0, 0, 0xFFFFFFFF};
            bench::writeQuadIndices(&indices[i * 6], i);
        }
        bench::setRawQuadArrays(vertices.data());
        platform::gl.glDrawElements(GL_TRIANGLES, Images * 6, GL_UNSIGNED_SHORT, indices.data());
        platform::gl.glFinish();
    }
    bench::endRawQuads2D();
}
BENCHMARK(BM_Images2D_RawGL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Images2D_Driver)->Unit(benchmark::kMicrosecond);

// A strip of 1,000 small triangles as a triangle list, inside the view.
test::TestMeshBuffer* meshBuffer(int index, scene::E_HARDWARE_MAPPING hint)
{
    // The new buffer is handed over with its reference, so the caller must drop it.
    auto* mb = new test::TestMeshBuffer;
    // Index 0 gives y = -0.9, 50 gives 0 and 99 gives 0.882. Strips are 0.018 apart and 0.01 high,
    // so they never overlap.
    const f32 y = -0.9f + 1.8f * static_cast<f32>(index) / MeshBuffers;
    // A strip of n triangles needs n + 2 vertices: 1000 / 2 + 1 = 501 columns of two make 1,002.
    // The last triangle, 999, uses vertices 999, 1000 and 1001, exactly the end of the array.
    const int columns = TrianglesPerBuffer / 2 + 1;
    for (int c = 0; c < columns; ++c) {
        const f32 x = -0.9f + 1.8f * static_cast<f32>(c) / columns;
        const SColor color(255, 40 + index, 80, 160);
        mb->Vertices.push_back(S3DVertex(x, y, 0, 0, 0, 1, color, 0, 0));
        mb->Vertices.push_back(S3DVertex(x, y + 0.01f, 0, 0, 0, 1, color, 0, 1));
    }
    for (int t = 0; t < TrianglesPerBuffer; ++t) {
        const u16 a = static_cast<u16>(t);
        // Neighbouring triangles share two vertices and keep the strip's order, so the winding
        // alternates from one to the next. Back-face culling is switched off below for that
        // reason; with it on, half of them would vanish.
        mb->Indices.insert(mb->Indices.end(),
                           {a, static_cast<u16>(a + 1), static_cast<u16>(a + 2)});
    }
    mb->Material.setFlag(EMF_LIGHTING, false);
    mb->Material.setFlag(EMF_BACK_FACE_CULLING, false);
    mb->VertexHint = hint;
    mb->IndexHint = hint;
    return mb;
}

void BM_MeshBuffers_Driver(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    SDriver d;
    // The hint comes from the Arg values at the registration, so this function runs once with
    // EHM_NEVER and once with EHM_STATIC.
    const auto hint = static_cast<scene::E_HARDWARE_MAPPING>(state.range(0));
    std::vector<test::TestMeshBuffer*> buffers;
    for (int i = 0; i < MeshBuffers; ++i)
        buffers.push_back(meshBuffer(i, hint));
    for (auto _ : state) {
        d.Driver->beginScene();
        for (test::TestMeshBuffer* mb : buffers) {
            d.Driver->setMaterial(mb->Material);
            d.Driver->drawMeshBuffer(mb);
        }
        d.Driver->endScene();
        platform::gl.glFinish();
    }
    state.counters["draws"] = d.Driver->getDrawCallCount();
    // The hardware buffers are removed while the mesh buffers they were made for still exist, and
    // only then are those dropped.
    d.Driver->removeAllHardwareBuffers();
    for (test::TestMeshBuffer* mb : buffers)
        mb->drop();
}

// The same buffers drawn from client memory with GL's arrays set by hand.
void BM_MeshBuffers_RawGL(benchmark::State& state)
{
    if (!test::makeBenchContextCurrent(state))
        return;
    std::vector<test::TestMeshBuffer*> buffers;
    // The hint has no effect here, as the loop below reads only the vertex and index vectors.
    for (int i = 0; i < MeshBuffers; ++i)
        buffers.push_back(meshBuffer(i, scene::EHM_NEVER));
    const auto& gl = platform::gl;
    // Vertices already lie between -0.9 and 0.9, so identity matrices put them inside the view
    // unchanged.
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
    gl.glEnableClientState(GL_VERTEX_ARRAY);
    gl.glEnableClientState(GL_COLOR_ARRAY);
    for (auto _ : state) {
        for (test::TestMeshBuffer* mb : buffers) {
            const S3DVertex* v = mb->Vertices.data();
            // Each mesh buffer owns separate vectors, so both pointers are set again before its
            // draw. Position and colour are interleaved, hence the stride of a whole S3DVertex.
            gl.glVertexPointer(3, GL_FLOAT, sizeof(S3DVertex), &v->Pos);
            gl.glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(S3DVertex), &v->Color);
            gl.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mb->Indices.size()),
                              GL_UNSIGNED_SHORT, mb->Indices.data());
        }
        gl.glFinish();
    }
    gl.glDisableClientState(GL_COLOR_ARRAY);
    for (test::TestMeshBuffer* mb : buffers)
        mb->drop();
}
BENCHMARK(BM_MeshBuffers_RawGL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeshBuffers_Driver)
    ->Arg(scene::EHM_NEVER)
    ->Arg(scene::EHM_STATIC)
    ->Unit(benchmark::kMicrosecond);

} // namespace
