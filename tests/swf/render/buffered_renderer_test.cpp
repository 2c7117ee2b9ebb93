/*
 * Tests how BufferedRenderer gathers primitives into shared arrays and when it turns them into GL
 * draws. Vertices builds the input, queue() hands it to the batch, a GLCallRecorder counts the
 * draws that result and readPixel() checks what reached the screen. A second fixture draws through
 * the same batch with the SWF material renderer and compares the blended colour with a known
 * background. A material must be set before anything is queued, and flush() sends out whatever is
 * still pending.
 */
#include "swf/render/buffered_renderer.h"

#include <vector>

#include "engine/video/IImage.h"
#include "engine/video/ITexture.h"
#include "swf/render/material_renderer_swf_player.h"
#include "tests/support/GLCallRecorder.h"
#include "tests/support/GLDrawTest.h"

using namespace viz;
using namespace viz::video;
using swfplayer::BufferedRenderer;

namespace
{

// Three parallel arrays with one entry per vertex: three floats of position, two of texture
// coordinates and four colour bytes. add() extends all of them together so that they stay in step.
struct Vertices
{
    std::vector<core::vector3d<float>> Positions;
    std::vector<float> TexCoords;
    std::vector<unsigned char> Colors;

    void add(float x, float y, const unsigned char (&c)[4], float u = 0, float v = 0)
    {
        Positions.emplace_back(x, y, 0.f);
        TexCoords.push_back(u);
        TexCoords.push_back(v);
        Colors.insert(Colors.end(), c, c + 4);
    }
    // The result points into the vectors, so it holds only until the next add() and while this
    // object lives.
    S3DVertexComponentArrays arrays()
    {
        S3DVertexComponentArrays a{};
        // Strides are in bytes: 12 for three floats, 8 for two floats and 4 for the colour bytes.
        a.Position = {EVCT_FLOAT, Positions.data(), 12};
        a.TexCoord[0].Type = EVCT_FLOAT;
        a.TexCoord[0].Data = TexCoords.data();
        a.TexCoord[0].Stride = 8;
        a.Color = {EVCT_UNSIGNED_BYTE, Colors.data(), 4};
        return a;
    }
};

const unsigned char White[4] = {255, 255, 255, 255};
const unsigned char Red[4] = {255, 0, 0, 255};

//! A quad as a strip over clip-space x0..x1, y0..y1.
Vertices quad(float x0, float y0, float x1, float y1, const unsigned char (&c)[4])
{
    Vertices v;
    v.add(x0, y0, c, 0, 0);
    v.add(x1, y0, c, 1, 0);
    v.add(x0, y1, c, 0, 1);
    v.add(x1, y1, c, 1, 1);
    return v;
}

class BufferedRendererTest : public test::GLDrawTest
{
protected:
    void queue(BufferedRenderer& batch, Vertices& v, scene::E_PRIMITIVE_TYPE type)
    {
        S3DVertexComponentArrays a = v.arrays();
        // The vertex count is taken from Positions, which is why the other arrays must be just as
        // long.
        batch.queueBuffer(a, static_cast<int>(v.Positions.size()), 0, type);
    }
    SMaterial plain()
    {
        SMaterial m = flatMaterial();
        return m;
    }
};

} // namespace

TEST_F(BufferedRendererTest, TwoStripsBecomeOneDrawOfElevenSlots)
{
    BufferedRenderer batch(Driver, 1024);
    SMaterial m = plain();
    batch.setMaterial(m);
    Vertices a = quad(-1, -1, 0, 1, Red);
    Vertices b = quad(0, -1, 1, 1, Red);
    test::GLCallRecorder calls;
    queue(batch, a, scene::EPT_TRIANGLE_STRIP);
    queue(batch, b, scene::EPT_TRIANGLE_STRIP);
    // The first strip takes its 4 vertices and a closing copy, 5 slots. The second takes an
    // opening copy, 4 vertices and a closing copy, 6 more. The repeated vertices make triangles
    // without area, which join the strips invisibly.
    EXPECT_EQ(batch.getEnd(), 11);
    EXPECT_TRUE(calls.Draws.empty());
    batch.flush();
    ASSERT_EQ(calls.Draws.size(), 1u);
    EXPECT_EQ(calls.Draws[0].Mode, GLenum(GL_TRIANGLE_STRIP));
    EXPECT_EQ(calls.Draws[0].Count, 11);
    EXPECT_EQ(batch.getEnd(), 0);
    EXPECT_EQ(readPixel(10, 10), (test::SPixel{255, 0, 0, 255}));
    // One pixel from each half of the screen shows that both quads were painted by the single
    // draw.
    EXPECT_EQ(readPixel(Width - 10, Height - 10), (test::SPixel{255, 0, 0, 255}));
}

TEST_F(BufferedRendererTest, ListAfterStripFlushesTheStripAndGetsNoCopies)
{
    BufferedRenderer batch(Driver, 1024);
    SMaterial m = plain();
    batch.setMaterial(m);
    Vertices strip = quad(-1, -1, 0, 0, Red);
    Vertices list;
    list.add(0, 0, Red);
    list.add(1, 0, Red);
    list.add(0, 1, Red);
    test::GLCallRecorder calls;
    queue(batch, strip, scene::EPT_TRIANGLE_STRIP);
    queue(batch, list, scene::EPT_TRIANGLES);
    // Strips and lists cannot share a draw, so queuing the list sends the strip out first.
    ASSERT_EQ(calls.Draws.size(), 1u);
    EXPECT_EQ(calls.Draws[0].Mode, GLenum(GL_TRIANGLE_STRIP));
    // A list needs no joining copies, so its 3 vertices take exactly 3 slots.
    EXPECT_EQ(batch.getEnd(), 3);
    batch.flush();
    ASSERT_EQ(calls.Draws.size(), 2u);
    EXPECT_EQ(calls.Draws[1].Mode, GLenum(GL_TRIANGLES));
    EXPECT_EQ(calls.Draws[1].Count, 3);
}

TEST_F(BufferedRendererTest, AnOversizedPrimitiveGrowsTheArrays)
{
    BufferedRenderer batch(Driver, 16);
    SMaterial m = plain();
    batch.setMaterial(m);
    Vertices a = quad(-1, -1, 0, 1, Red);
    queue(batch, a, scene::EPT_TRIANGLE_STRIP);
    Vertices big;
    for (int i = 0; i < 30; ++i)
        big.add(i % 2 ? 0.5f : 0.f, i / 30.f, Red);
    queue(batch, big, scene::EPT_TRIANGLE_STRIP);
    // The pending strip was drawn, then the arrays made room for 0 + 2 + 30.
    EXPECT_EQ(batch.getCapacity(), 32);
    // Room is made for an opening and a closing copy, but the first strip in an empty batch uses
    // only the closing one: 30 + 1.
    EXPECT_EQ(batch.getEnd(), 31);
}

TEST_F(BufferedRendererTest, AnEqualMaterialAddsNoDrawAChangedOneFlushes)
{
    BufferedRenderer batch(Driver, 1024);
    SMaterial m = plain();
    batch.setMaterial(m);
    Vertices a = quad(-1, -1, 0, 1, Red);
    test::GLCallRecorder calls;
    queue(batch, a, scene::EPT_TRIANGLE_STRIP);
    SMaterial same = plain();
    // A separate object with equal contents shows that materials are compared by value and not by
    // address.
    batch.setMaterial(same);
    EXPECT_TRUE(calls.Draws.empty());
    // The pending strip is still whole: 4 vertices and its closing copy.
    EXPECT_EQ(batch.getEnd(), 5);
    SMaterial other = plain();
    other.Thickness = 2.f;
    other.DirtyFlags |= EMD_OTHER;
    batch.setMaterial(other);
    EXPECT_EQ(calls.Draws.size(), 1u);
    EXPECT_EQ(batch.getEnd(), 0);
}

TEST_F(BufferedRendererTest, PrimitivesBeyondSixteenBitIndicesGoInPieces)
{
    // More than 16-bit indices can reach, and not a multiple of 3, so the list case also has two
    // vertices left over.
    const int n = 70001;
    for (scene::E_PRIMITIVE_TYPE type : {scene::EPT_TRIANGLE_STRIP, scene::EPT_TRIANGLES}) {
        BufferedRenderer batch(Driver, 1024);
        SMaterial m = plain();
        batch.setMaterial(m);
        Vertices big;
        for (int i = 0; i < n; ++i)
            big.add((i % 2) * 0.01f, i * 1e-5f, Red);
        test::GLCallRecorder calls;
        queue(batch, big, type);
        batch.flush();
        ASSERT_EQ(calls.Draws.size(), 2u);
        for (const auto& draw : calls.Draws) {
            ASSERT_EQ(draw.Indices.size(), size_t(draw.Count));
            // Indices start again at 0 in each piece, which keeps them within 16 bits.
            for (size_t i = 0; i < draw.Indices.size(); ++i)
                ASSERT_EQ(draw.Indices[i], i);
        }
        if (type == scene::EPT_TRIANGLE_STRIP) {
            // 65534 vertices and a closing copy, then the rest from vertex
            // 65532 on: the pieces overlap by two, so no triangle is lost.
            EXPECT_EQ(calls.Draws[0].Count, 65535);
            // The second piece has 70001 - 65532 = 4469 vertices and a closing copy, 4470.
            // Starting at an even vertex keeps the winding of the strip's triangles.
            EXPECT_EQ(calls.Draws[1].Count, n - 65532 + 1);
        } else {
            EXPECT_EQ(calls.Draws[0].Count, 65532);
            // 65532 is a multiple of 3, so no triangle is split. Of the 4469 vertices left, 4467
            // make whole triangles and the last two are dropped.
            EXPECT_EQ(calls.Draws[1].Count, (n - 65532) / 3 * 3);
        }
    }
}

TEST_F(BufferedRendererTest, WireFrameDrawsUntexturedInTheSolidMaterial)
{
    BufferedRenderer batch(Driver, 1024);
    SMaterial m = plain();
    m.MaterialType = EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA;
    batch.setMaterial(m);
    batch.setWireFrame(true);
    Vertices a = quad(-1, -1, 1, 1, Red);
    queue(batch, a, scene::EPT_TRIANGLE_STRIP);
    batch.flush();
    // The textured type set above must have been replaced for the wireframe draw.
    EXPECT_EQ(batch.getMaterial().MaterialType, EMT_SOLID);
    EXPECT_TRUE(batch.getMaterial().Flags & EMF_WIREFRAME);
    EXPECT_FALSE(batch.getMaterial().Flags & EMF_ZBUFFER);
    // Only the outline is drawn: the centre stays clear.
    EXPECT_EQ(readPixel(Width / 3, Height / 2), (test::SPixel{0, 0, 0, 0}));
}

namespace
{

// Draws a one-texel texture over a known background, with the blend mode passed to the material
// renderer in Param1.
class SwfBlendModes : public BufferedRendererTest
{
protected:
    ITexture* texel(unsigned char value)
    {
        IImage* image = Driver->createImage(ECF_A8R8G8B8, core::dimension2d<s32>(1, 1));
        unsigned char* p = static_cast<unsigned char*>(image->lock());
        // The three colour bytes are equal, so their order in memory does not matter; the fourth
        // is an opaque alpha.
        p[0] = p[1] = p[2] = value;
        p[3] = 255;
        image->unlock();
        ITexture* t = Driver->addTexture(value ? "white" : "black", image);
        image->drop();
        return t;
    }
    //! Draws a full-screen quad over a background and answers the centre.
    test::SPixel blend(int mode, unsigned char texelValue)
    {
        platform::gl.glClearColor(100 / 255.f, 150 / 255.f, 200 / 255.f, 1.f);
        platform::gl.glClear(GL_COLOR_BUFFER_BIT);
        const s32 type = Driver->addMaterialRenderer(
            new swfplayer::MaterialRenderer_SwfPlayer(Driver), "MaterialRenderer_SwfPlayer");
        // Gives up the reference from new. The renderer is still used through its type number
        // below, so the driver has to hold its own.
        Driver->getMaterialRenderer(static_cast<u32>(type))->drop();
        BufferedRenderer batch(Driver, 64);
        SMaterial m = plain();
        m.MaterialType = type;
        m.Param1 = static_cast<float>(mode);
        ITexture* t = texel(texelValue);
        m.setTexture(0, t);
        batch.setMaterial(m);
        Vertices q = quad(-1, -1, 1, 1, White);
        queue(batch, q, scene::EPT_TRIANGLE_STRIP);
        batch.flush();
        SMaterial back = plain();
        // Drawing with a plain material makes the driver leave the blend renderer, which the test
        // for unsetting depends on. The line lies outside clip space and is transparent, so the
        // pixel read next is not disturbed.
        Driver->setMaterial(back);
        Driver->draw3DLine(core::vector3d<f32>(2, 2, 0), core::vector3d<f32>(3, 3, 0),
                           SColor(0, 0, 0, 0));
        const test::SPixel p = readPixel(Width / 2, Height / 2);
        // The material lets go of the texture before the driver removes it.
        m.setTexture(0, nullptr);
        Driver->removeTexture(t);
        return p;
    }
};

// Allows a difference of 2 either way for rounding in the blend.
int near(int a, int b)
{
    return a - b <= 2 && b - a <= 2;
}

} // namespace

TEST_F(SwfBlendModes, MultiplyWithWhiteAndScreenWithBlackLeaveTheBackground)
{
    const test::SPixel background{100, 150, 200, 255};
    EXPECT_EQ(blend(3, 255), background);
    EXPECT_EQ(blend(4, 0), background);
    // The opposite texels do change it.
    const test::SPixel multiplied = blend(3, 0);
    EXPECT_EQ(multiplied.R, 0);
    const test::SPixel screened = blend(4, 255);
    EXPECT_EQ(screened.B, 255);
    const test::SPixel overlay = blend(13, 255);
    // Overlay doubles the product for dark channels and the inverse product for bright ones. With
    // a white texel, red 100 gives 2 * 100 = 200, while green 150 gives 255 - 2 * 105 * 0 = 255.
    EXPECT_TRUE(near(overlay.R, 200)) << overlay;
    EXPECT_EQ(overlay.G, 255);
}

TEST_F(SwfBlendModes, UnsettingPutsBlendingAndUnitOneBack)
{
    blend(3, 255);
    // blend() has already switched back to a plain material, so this state is what the renderer
    // left behind.
    EXPECT_FALSE(isEnabled(GL_BLEND));
    EXPECT_EQ(texEnvi(GL_TEXTURE1, GL_TEXTURE_ENV_MODE), GL_MODULATE);
    EXPECT_EQ(texEnvi(GL_TEXTURE0, GL_TEXTURE_ENV_MODE), GL_MODULATE);
}
