/*
 * Sends small vertex and index arrays through the driver and checks what reaches GL. The outcome
 * is read in three ways: from the draw calls that GLCallRecorder keeps, from pixels read back off
 * the screen, and from GL state queried after a draw. Material, transform and options are set
 * first, since the draw works from them. With dynamic batching on, a draw can wait in the batch
 * until a flush, so a recorder that is still empty right after the call means the draw was
 * batched. The sphere map test swaps a GL entry point for a hook and shares globals with it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/GLCallRecorder.h"
#include "tests/support/GLDrawTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestMeshBuffer.h"

using namespace viz;
using namespace viz::video;

namespace
{

class CommonGLDriverDraw : public test::GLDrawTest
{
protected:
    // n vertices on a fan around the screen centre, coloured c.
    static std::vector<S3DVertex> vertices(u32 n, SColor c = SColor(255, 255, 0, 0))
    {
        std::vector<S3DVertex> out;
        // x follows odd and even and y is low at multiples of 3, so the positions are corners of a
        // square: (-0.5,-0.5), (0.5,0.5), (-0.5,0.5), (0.5,-0.5), after which vertices 4 and 5
        // repeat 2 and 1. The tests using them look at GL calls, not at shapes on the screen.
        for (u32 i = 0; i < n; ++i)
            out.push_back(S3DVertex(i % 2 ? 0.5f : -0.5f, i % 3 ? 0.5f : -0.5f, 0.f, 0.f, 0.f, 1.f,
                                    c, 0.f, 0.f));
        return out;
    }
};

// What an untouched pixel reads as; its alpha is 0, while drawn red has 255.
const test::SPixel DrawBlack{0, 0, 0, 0};

// The texture coordinates GL was last pointed at, read at the call when they
// are in client memory.
decltype(platform::gl.glTexCoordPointer) RealTexCoordPointer = nullptr;
// Written on every hooked call, while TexCoords changes only when the data could be read, so the
// two may stem from different calls.
GLsizei TexCoordStride = 0;
std::vector<GLfloat> TexCoords;
// Has the signature of glTexCoordPointer so that it can take its place in the function table, and
// passes the call on so that the draw still gets its array. RealTexCoordPointer must be set before
// the hook is installed.
void GL_APIENTRY captureTexCoordPointer(GLint size, GLenum type, GLsizei stride,
                                        const void* pointer)
{
    // With a buffer bound to GL_ARRAY_BUFFER the pointer is a byte offset into that buffer, not an
    // address, and must not be read.
    GLint arrayBuffer = 0;
    platform::gl.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    TexCoordStride = stride;
    const GLfloat* p = static_cast<const GLfloat*>(pointer);
    // Two floats are the coordinates of the first vertex, enough to tell generated ones from the
    // 0, 0 that vertices() stores.
    if (!arrayBuffer && p && type == GL_FLOAT)
        TexCoords.assign(p, p + 2);
    RealTexCoordPointer(size, type, stride, pointer);
}
const test::SPixel DrawRed{255, 0, 0, 255};

TEST_F(CommonGLDriverDraw, TooManyPrimitivesOrNoneDrawNothing)
{
    const std::vector<S3DVertex> v = vertices(3);
    const u16 indices[3] = {0, 1, 2};
    test::LogCapture log;
    test::GLCallRecorder calls;

    // One more than the limit. The call has to be refused before the indices are read, as the
    // array holds just three.
    Driver->drawVertexPrimitiveList(v.data(), indices, 0, 3, 65536, EVT_STANDARD,
                                    scene::EPT_TRIANGLES, EIT_16BIT, nullptr);
    EXPECT_EQ(log.count("Could not draw triangles, too many primitives(65536), maxium is 65535.",
                        ELL_ERROR),
              1u);
    // Vertices from 2 to 2 make an empty range; the call after this one has a full range but zero
    // primitives.
    Driver->drawVertexPrimitiveList(v.data(), indices, 2, 2, 1, EVT_STANDARD, scene::EPT_TRIANGLES,
                                    EIT_16BIT, nullptr);
    Driver->drawVertexPrimitiveList(v.data(), indices, 0, 3, 0, EVT_STANDARD, scene::EPT_TRIANGLES,
                                    EIT_16BIT, nullptr);
    EXPECT_TRUE(calls.Draws.empty());

    // The largest count passes the check.
    std::vector<u16> many(65535 * 3, 0);
    // All indices are 0, so the triangles have no area and only their number matters: 65535 * 3 =
    // 196605 indices in one draw.
    Driver->drawVertexPrimitiveList(v.data(), many.data(), 0, 3, 65535, EVT_STANDARD,
                                    scene::EPT_TRIANGLES, EIT_16BIT, nullptr);
    ASSERT_EQ(calls.Draws.size(), 1u);
    EXPECT_EQ(calls.Draws[0].Count, 65535 * 3);
    // The refused calls must leave the counters alone: one draw and 65535 primitives, all from the
    // accepted call.
    Driver->endScene();
    EXPECT_EQ(Driver->getDrawCallCount(), 1u);
    EXPECT_EQ(Driver->getPrimitiveCountDrawn(), 65535u);
}

TEST_F(CommonGLDriverDraw, EveryVertexFormatDraws)
{
    const SColor red(255, 255, 0, 0);
    const u16 indices[3] = {0, 1, 2};
    // Takes a plain S3DVertex reference, so for the two larger formats it fills just the base
    // part. The corners (-1,-1), (3,-1) and (-1,3) form one triangle that contains the whole
    // square from -1 to 1, so the centre pixel is covered.
    auto place = [&](S3DVertex& v, int i) {
        v = S3DVertex(i == 1 ? 3.f : -1.f, i == 2 ? 3.f : -1.f, 0, 0, 0, 1, red, 0, 0);
    };
    S3DVertex standard[3];
    S3DVertex2TCoords twoCoords[3];
    S3DVertexTangents tangents[3];
    for (int i = 0; i < 3; ++i) {
        place(standard[i], i);
        place(twoCoords[i], i);
        place(tangents[i], i);
    }
    // For this format the draw gets the address of the descriptor instead of a vertex array; the
    // descriptor refers to the standard vertices, which have to outlive the draw.
    S3DVertexComponentArrays arrays{};
    arrays.assign(standard, EVT_STANDARD);

    const std::vector<std::pair<const void*, E_VERTEX_TYPE>> formats = {
        {standard, EVT_STANDARD},
        {twoCoords, EVT_2TCOORDS},
        {tangents, EVT_TANGENTS},
        {&arrays, EVT_COMPONENT_ARRAYS}};
    for (const auto& format : formats) {
        // Without clearing, red left by the format before would let a format that draws nothing
        // pass.
        clearScreen();
        Driver->drawVertexPrimitiveList(format.first, indices, 0, 3, 1, format.second,
                                        scene::EPT_TRIANGLES, EIT_16BIT, nullptr);
        EXPECT_EQ(readPixel(Width / 2, Height / 2), DrawRed) << format.second;
    }
}

TEST_F(CommonGLDriverDraw, SixteenBitPositionsAreScaledAndOffset)
{
    // One projection unit a pixel, origin at the screen centre.
    core::CMatrix4<f32> projection;
    // GL's visible range is 2 units wide, from -1 to 1, so 2 / Width maps one unit to one pixel.
    projection.setScale(core::vector3d<f32>(2.f / Width, 2.f / Height, 1.f));
    Driver->setTransform(ETS_PROJECTION, projection);

    // Position and colour are interleaved: three s16 take 6 bytes, the colour follows at offset 6,
    // and both components below step by sizeof(SRaw) to reach the next vertex.
    struct SRaw
    {
        s16 X, Y, Z;
        u8 Color[4];
    };
    const SRaw raw[3] = {
        {0, 0, 0, {255, 0, 0, 255}}, {20, 0, 0, {255, 0, 0, 255}}, {0, 20, 0, {255, 0, 0, 255}}};
    S3DVertexComponentArrays arrays{};
    arrays.Position = {EVCT_SHORT, const_cast<SRaw*>(raw), sizeof(SRaw)};
    arrays.Color = {EVCT_UNSIGNED_BYTE, const_cast<u8*>(raw[0].Color), sizeof(SRaw)};
    // The scale is applied before the offset: x = 20 becomes 20 * 2 + 1 = 41, where the other
    // order would give 42. The y and z offsets stay 0.
    for (f32& s : arrays.PositionScale)
        s = 2.f;
    arrays.PositionOffset[0] = 1.f;
    const u16 indices[3] = {0, 1, 2};
    Driver->drawVertexPrimitiveList(&arrays, indices, 0, 3, 1, EVT_COMPONENT_ARRAYS,
                                    scene::EPT_TRIANGLES, EIT_16BIT, nullptr);
    Driver->endScene();

    // The triangle spans x from 1 to 41 and y from 0 to 40 units.
    EXPECT_EQ(readPixel(Width / 2 + 30, Height / 2 - 5), DrawRed);
    // Five right and 30 up lies inside the slanted edge, and beyond the 20 units the raw positions
    // would reach without scaling.
    EXPECT_EQ(readPixel(Width / 2 + 5, Height / 2 - 30), DrawRed);
    // This column lies left of x = 1, so it would be red if the offset were lost. The next check,
    // at 45, lies past the right end at 41.
    EXPECT_EQ(readPixel(Width / 2, Height / 2 - 5), DrawBlack);
    EXPECT_EQ(readPixel(Width / 2 + 45, Height / 2 - 5), DrawBlack);
    // The decoding matrix was popped again.
    EXPECT_EQ(getInteger(GL_MODELVIEW_STACK_DEPTH), 1);
}

// A draw is batched if the recorder is still empty after the call. The first three cases are
// accepted; each later one breaks a condition: too many vertices, 32-bit indices, or a type that
// is not triangles, strip or fan.
TEST_F(CommonGLDriverDraw, OnlySmallSixteenBitTriangleDrawsAreBatched)
{
    struct Case
    {
        u32 Vertices;
        E_INDEX_TYPE IndexType;
        scene::E_PRIMITIVE_TYPE Type;
        u32 Primitives;
        bool Batched;
    };
    // The primitive counts fit the vertices: 15 vertices give 15 / 3 = 5 triangles, but 15 - 2 =
    // 13 in a strip or fan. Sixteen vertices are just too many to batch, even with the same five
    // triangles.
    const std::vector<Case> cases = {
        {15, EIT_16BIT, scene::EPT_TRIANGLES, 5, true},
        {15, EIT_16BIT, scene::EPT_TRIANGLE_STRIP, 13, true},
        {15, EIT_16BIT, scene::EPT_TRIANGLE_FAN, 13, true},
        {16, EIT_16BIT, scene::EPT_TRIANGLES, 5, false},
        {15, EIT_32BIT, scene::EPT_TRIANGLES, 5, false},
        {15, EIT_16BIT, scene::EPT_LINES, 7, false},
        {15, EIT_16BIT, scene::EPT_POINTS, 15, false},
        {12, EIT_16BIT, scene::EPT_QUADS, 3, false},
    };
    Driver->setOption(EVDO_DYNAMIC_BATCHING, true);
    const std::vector<S3DVertex> v = vertices(16);
    std::vector<u16> narrow(64);
    std::vector<u32> wide(64);
    // The modulo keeps indices inside the vertex range. The quads case has 12 vertices but reads
    // only 3 * 4 = 12 indices, so it stops at 11.
    for (u32 i = 0; i < 64; ++i)
        narrow[i] = static_cast<u16>(wide[i] = i % 15);

    for (const Case& c : cases) {
        test::GLCallRecorder calls;
        const void* indices =
            c.IndexType == EIT_32BIT ? static_cast<const void*>(wide.data()) : narrow.data();
        Driver->drawVertexPrimitiveList(v.data(), indices, 0, c.Vertices, c.Primitives,
                                        EVT_STANDARD, c.Type, c.IndexType, nullptr);
        EXPECT_EQ(calls.Draws.empty(), c.Batched) << c.Vertices << " " << c.Type;
        // Sends what was batched, which proves the draw was delayed and not lost, and leaves the
        // batch empty for the next case.
        Driver->flush();
        EXPECT_FALSE(calls.Draws.empty());
    }
}

TEST_F(CommonGLDriverDraw, LitMaterialsDrawTheirDiffuseColourUnlitOnesTheVertexColours)
{
    // The vertices are red and the lit material is blue, so the result tells which of the two
    // colours was used.
    const std::vector<S3DVertex> v = {S3DVertex(-1, -1, 0, 0, 0, 1, SColor(255, 255, 0, 0), 0, 0),
                                      S3DVertex(3, -1, 0, 0, 0, 1, SColor(255, 255, 0, 0), 0, 0),
                                      S3DVertex(-1, 3, 0, 0, 0, 1, SColor(255, 255, 0, 0), 0, 0)};
    const u16 indices[3] = {0, 1, 2};
    auto draw = [&] {
        Driver->drawVertexPrimitiveList(v.data(), indices, 0, 3, 1, EVT_STANDARD,
                                        scene::EPT_TRIANGLES, EIT_16BIT, nullptr);
    };

    SMaterial lit = flatMaterial();
    lit.DiffuseColor = SColor(255, 0, 0, 255);
    lit.setFlag(EMF_COLOR_MATERIAL, false);
    lit.setFlag(EMF_LIGHTING, true);
    // With this flag left on, the colours would come from the vertices and the checks below would
    // test the wrong path.
    ASSERT_EQ(lit.Flags & EMF_COLOR_MATERIAL_IN_USE, 0u);
    Driver->setMaterial(lit);
    draw();
    // The array and material states are still in place after the draw, so they can be queried
    // here.
    EXPECT_FALSE(isEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(isEnabled(GL_COLOR_MATERIAL));
    GLfloat diffuse[4] = {};
    platform::gl.glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    EXPECT_EQ(std::vector<GLfloat>(diffuse, diffuse + 4),
              (std::vector<GLfloat>{0.f, 0.f, 1.f, 1.f}));

    Driver->setMaterial(flatMaterial());
    draw();
    EXPECT_TRUE(isEnabled(GL_COLOR_ARRAY));
    Driver->endScene();
    EXPECT_EQ(readPixel(Width / 2, Height / 2), DrawRed);
}

TEST_F(CommonGLDriverDraw, MissingComponentsWarnAndTheDrawGoesOn)
{
    SMaterial lit = flatMaterial();
    lit.setFlag(EMF_LIGHTING, true);
    Driver->setMaterial(lit);
    // Three tightly packed floats per vertex, hence the stride of 12 bytes. The other components
    // stay zeroed, so lighting asks for normals that are not there.
    const f32 positions[9] = {-1, -1, 0, 1, -1, 0, -1, 1, 0};
    S3DVertexComponentArrays arrays{};
    arrays.Position = {EVCT_FLOAT, const_cast<f32*>(positions), 12};
    const u16 indices[3] = {0, 1, 2};

    test::LogCapture log;
    test::GLCallRecorder calls;
    Driver->drawVertexPrimitiveList(&arrays, indices, 0, 3, 1, EVT_COMPONENT_ARRAYS,
                                    scene::EPT_TRIANGLES, EIT_16BIT, nullptr);
    EXPECT_EQ(log.count("missing normal component", ELL_WARNING), 1u);
    EXPECT_EQ(calls.Draws.size(), 1u);
    EXPECT_FALSE(isEnabled(GL_NORMAL_ARRAY));
    // With the normal array disabled GL uses the current normal for every vertex, so it has to
    // hold a known value rather than one left by an earlier draw.
    EXPECT_EQ(getFloats(GL_CURRENT_NORMAL, 3), (std::vector<GLfloat>{0.f, 0.f, 1.f}));
}

TEST_F(CommonGLDriverDraw, ComponentArraysWithoutPositionsDrawNothing)
{
    // Storage a deforming mesh did not get leaves its arrays without
    // positions, which GL would read from address 0.
    S3DVertexComponentArrays arrays{};
    // Type and stride are valid, so the null pointer alone has to stop the draw.
    arrays.Position = {EVCT_FLOAT, nullptr, 12};
    const u16 indices[3] = {0, 1, 2};
    // Covers both the direct and the batched path; the flush brings out a draw that was merely put
    // off.
    for (bool batching : {false, true}) {
        Driver->setOption(EVDO_DYNAMIC_BATCHING, batching);
        test::GLCallRecorder calls;
        Driver->drawVertexPrimitiveList(&arrays, indices, 0, 3, 1, EVT_COMPONENT_ARRAYS,
                                        scene::EPT_TRIANGLES, EIT_16BIT, nullptr);
        Driver->flush();
        EXPECT_TRUE(calls.Draws.empty()) << batching;
    }
}

TEST_F(CommonGLDriverDraw, PrimitiveTypesBecomeTheirGLDraws)
{
    // Modes and Counts list the expected GL draws in order, one entry for each call.
    struct Case
    {
        scene::E_PRIMITIVE_TYPE Type;
        u32 Primitives;
        u32 MaterialFlag;
        std::vector<GLenum> Modes;
        std::vector<GLsizei> Counts;
    };
    // OpenGL ES has no quad modes, so a quad becomes a fan of 4 and a quad strip a triangle strip.
    // Wireframe splits quads and triangles into one loop each, while point clouds send all
    // vertices at once: 2 quads are 8 points. A line strip of 3 lines needs 4 vertices, a closed
    // loop of 3 only 3.
    const std::vector<Case> cases = {
        {scene::EPT_QUADS, 1, 0, {GL_TRIANGLE_FAN}, {4}},
        {scene::EPT_QUADS, 2, EMF_POINTCLOUD, {GL_POINTS}, {8}},
        {scene::EPT_QUADS, 2, EMF_WIREFRAME, {GL_LINE_LOOP, GL_LINE_LOOP}, {4, 4}},
        {scene::EPT_QUAD_STRIP, 1, 0, {GL_TRIANGLE_STRIP}, {4}},
        {scene::EPT_TRIANGLES, 2, EMF_WIREFRAME, {GL_LINE_LOOP, GL_LINE_LOOP}, {3, 3}},
        {scene::EPT_TRIANGLE_STRIP, 2, EMF_POINTCLOUD, {GL_POINTS}, {4}},
        {scene::EPT_LINE_STRIP, 3, 0, {GL_LINE_STRIP}, {4}},
        {scene::EPT_LINE_LOOP, 3, 0, {GL_LINE_LOOP}, {3}},
        {scene::EPT_LINES, 2, 0, {GL_LINES}, {4}},
        {scene::EPT_POLYGON, 5, EMF_WIREFRAME, {GL_LINE_LOOP}, {5}},
        {scene::EPT_POINTS, 6, EMF_WIREFRAME, {GL_POINTS}, {6}},
    };
    const std::vector<S3DVertex> v = vertices(8);
    const u16 indices[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    for (const Case& c : cases) {
        SMaterial material = flatMaterial();
        material.Flags |= c.MaterialFlag;
        Driver->setMaterial(material);
        test::GLCallRecorder calls;
        Driver->drawVertexPrimitiveList(v.data(), indices, 0, 8, c.Primitives, EVT_STANDARD, c.Type,
                                        EIT_16BIT, nullptr);
        // Comparing whole vectors also catches a wrong number of draws, without indexing past the
        // end.
        std::vector<GLenum> modes;
        std::vector<GLsizei> counts;
        for (const auto& draw : calls.Draws) {
            modes.push_back(draw.Mode);
            counts.push_back(draw.Count);
        }
        EXPECT_EQ(modes, c.Modes) << c.Type;
        EXPECT_EQ(counts, c.Counts) << c.Type;
    }
}

TEST_F(CommonGLDriverDraw, WireframeReadsIndicesInTheirOwnType)
{
    SMaterial material = flatMaterial();
    material.Flags |= EMF_WIREFRAME;
    Driver->setMaterial(material);
    const std::vector<S3DVertex> v = vertices(6);
    // The values run backwards so that they differ from their positions. Reading the 32-bit array
    // as 16-bit would mix in zeros from the upper halves.
    const u32 wide[6] = {5, 4, 3, 2, 1, 0};
    const u16 narrow[6] = {5, 4, 3, 2, 1, 0};

    for (E_INDEX_TYPE type : {EIT_16BIT, EIT_32BIT}) {
        test::GLCallRecorder calls;
        const void* indices = type == EIT_32BIT ? static_cast<const void*>(wide) : narrow;
        Driver->drawVertexPrimitiveList(v.data(), indices, 0, 6, 2, EVT_STANDARD,
                                        scene::EPT_QUAD_STRIP, type, nullptr);
        ASSERT_EQ(calls.Draws.size(), 2u);
        EXPECT_EQ(calls.Draws[0].Type, type == EIT_32BIT ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT);
        // The outline of strip quad k goes through index positions 2k, 2k+1, 2k+3, 2k+2. For k = 0
        // these are 0, 1, 3, 2, which hold 5, 4, 2, 3.
        EXPECT_EQ(calls.Draws[0].Indices, (std::vector<GLuint>{5, 4, 2, 3}));
        EXPECT_EQ(calls.Draws[1].Indices, (std::vector<GLuint>{3, 2, 0, 1}));

        // A fan shows its rim and the spokes from its centre.
        calls.clear();
        Driver->drawVertexPrimitiveList(v.data(), indices, 0, 6, 4, EVT_STANDARD,
                                        scene::EPT_TRIANGLE_FAN, type, nullptr);
        // The rim loop passes through the centre and so already draws the edges to the first and
        // last outer vertices. That leaves the three inner ones, 6 - 3: spokes from 5 to 3, 2 and
        // 1.
        ASSERT_EQ(calls.Draws.size(), 4u);
        EXPECT_EQ(calls.Draws[0].Mode, GLenum(GL_LINE_LOOP));
        EXPECT_EQ(calls.Draws[0].Count, 6);
        EXPECT_EQ(calls.Draws[1].Indices, (std::vector<GLuint>{5, 3}));
        EXPECT_EQ(calls.Draws[3].Indices, (std::vector<GLuint>{5, 1}));
    }
}

TEST_F(CommonGLDriverDraw, SphereMapCoordinatesAreGeneratedForClientMemoryOnly)
{
    auto* texture = new test::FakeGLTexture;
    SMaterial material = flatMaterial();
    material.setTexture(0, texture);
    // The material holds its own reference by now; dropping the texture before setTexture would
    // delete it.
    texture->drop();
    Driver->setMaterial(material);
    Driver->setTextureGenMode(0, CCommonGLDriver::ETGM_SIMPLE_SPHERE_MAP);
    const std::vector<S3DVertex> v = vertices(3);
    const u16 indices[3] = {0, 1, 2};

    RealTexCoordPointer = platform::gl.glTexCoordPointer;
    platform::gl.glTexCoordPointer = captureTexCoordPointer;
    TexCoords.clear();
    Driver->drawVertexPrimitiveList(v.data(), indices, 0, 3, 1, EVT_STANDARD, scene::EPT_TRIANGLES,
                                    EIT_16BIT, nullptr);
    // Two packed floats make 8 bytes, so the pointer went to a separate generated array and not
    // into the vertices.
    EXPECT_EQ(TexCoordStride, 8);
    // The normals are (0, 0, 1), with no tilt in x or y, which maps to the middle of the sphere
    // map.
    EXPECT_EQ(TexCoords, (std::vector<GLfloat>{0.5f, 0.5f}));

    // From a buffer object the coordinates stay as they are.
    test::LogCapture log;
    test::TestMeshBuffer* mb = test::TestMeshBuffer::quad(-1, -1, 1, 1, 0, SColor());
    // The static hint puts the vertices into a buffer object, where the driver does not generate
    // coordinates from them.
    mb->VertexHint = scene::EHM_STATIC;
    Driver->drawMeshBuffer(mb);
    // Restored before the ASSERT below, which could leave the test early with the hook still
    // installed.
    platform::gl.glTexCoordPointer = RealTexCoordPointer;
    // The step of a full vertex: 12 bytes position, 12 normal, 4 colour and 8 texture coordinates.
    EXPECT_EQ(TexCoordStride, 36);
    ASSERT_EQ(log.count("CCommonGLDriver::drawVertexPrimitiveList", ELL_WARNING), 1u);
    for (const auto& line : log.lines()) {
        if (line.Text == "CCommonGLDriver::drawVertexPrimitiveList") {
            EXPECT_EQ(line.Hint, "software texgen from VBO not supported");
        }
    }
    Driver->removeHardwareBuffer(mb);
    mb->drop();
    Driver->setTextureGenMode(0, CCommonGLDriver::ETGM_NONE);
}

TEST_F(CommonGLDriverDraw, ThreeDLinesDrawOverWhatIsBatched)
{
    Driver->setOption(EVDO_DYNAMIC_BATCHING, true);
    const std::vector<S3DVertex> v = vertices(3);
    const u16 indices[3] = {0, 1, 2};
    test::GLCallRecorder calls;
    Driver->drawVertexPrimitiveList(v.data(), indices, 0, 3, 1, EVT_STANDARD, scene::EPT_TRIANGLES,
                                    EIT_16BIT, nullptr);
    EXPECT_TRUE(calls.Draws.empty());
    // The line is not batched, so the waiting triangle has to be flushed first; otherwise the line
    // would reach GL ahead of a draw that was issued before it.
    Driver->draw3DLine(core::vector3d<f32>(-1, 0, 0), core::vector3d<f32>(1, 0, 0),
                       SColor(255, 0, 255, 0));
    ASSERT_EQ(calls.Draws.size(), 2u);
    EXPECT_EQ(calls.Draws[0].Mode, GLenum(GL_TRIANGLES));
    EXPECT_EQ(calls.Draws[1].Mode, GLenum(GL_LINES));
}

} // namespace
