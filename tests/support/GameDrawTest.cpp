/*
 * Sets up a GL driver with the renderers the game registers, and offers small helpers to make
 * textures, build a material by renderer name, draw a quad and compare pixels. A test draws first
 * and calls finishFrame before it reads pixels.
 */
#include "tests/support/GameDrawTest.h"

#include <cstdlib>
#include <cstring>

#include "engine/video/IMaterialRenderer.h"
#include "game/render/GameMaterialRenderers.h"
#include "swf/render/material_renderer_swf_player.h"
#include "tests/support/ImageBuilder.h"

namespace test
{

using namespace viz;

void GameDrawTest::SetUp()
{
    GLDrawTest::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so the failure has to be asked
    // for here before Driver is used.
    if (HasFatalFailure())
        return;
    video::IMaterialRenderer* swf = VIZ_NEW swfplayer::MaterialRenderer_SwfPlayer(Driver);
    Driver->addMaterialRenderer(swf, "MaterialRenderer_SwfPlayer");
    swf->drop();
    // Types are numbered in order of registration, so the SWF renderer has to go in first for the
    // game's to start at 28.
    ASSERT_EQ(initializeCustomRenderers(Driver), 28);
}

void GameDrawTest::TearDown()
{
    // Driver may be null here when SetUp failed early.
    if (Driver)
        Driver->disableTextures(0);
    GLDrawTest::TearDown();
}

// Searches from type 0 up and returns the first match, passing over renderers without a name.
s32 GameDrawTest::typeOf(const char* name) const
{
    for (u32 i = 0; i < Driver->getMaterialRendererCount(); ++i) {
        const c8* n = Driver->getMaterialRendererName(i);
        if (n && std::strcmp(n, name) == 0)
            return static_cast<s32>(i);
    }
    return -1;
}

video::ITexture* GameDrawTest::solidTexture(const char* name, u32 argb)
{
    return texture2x2(name, {argb, argb, argb, argb});
}

video::ITexture* GameDrawTest::texture2x2(const char* name, std::initializer_list<u32> argb)
{
    Bytes pixels;
    // Each word is stored lowest byte first: 0xFF102030 becomes 30 20 10 FF, that is blue, green,
    // red, alpha.
    for (u32 word : argb)
        for (int i = 0; i < 4; ++i)
            pixels.push_back(static_cast<uint8_t>(word >> (8 * i)));
    Ref<video::CImage> image = imageOf(video::ECF_A8R8G8B8, 2, 2, pixels);
    return Driver->addTexture(name, image.get());
}

video::SMaterial GameDrawTest::gameMaterial(const char* typeName, video::ITexture* layer0,
                                            video::ITexture* layer1)
{
    video::SMaterial material = flatMaterial();
    material.MaterialType = typeOf(typeName);
    material.setTexture(0, layer0);
    material.setTexture(1, layer1);
    return material;
}

void GameDrawTest::drawQuad(const video::SMaterial& material, float x0, float y0, float x1,
                            float y1, video::SColor color)
{
    // The v coordinate is 1 along y0 and 0 along y1, so it falls as y rises.
    const video::S3DVertex vertices[4] = {
        video::S3DVertex(x0, y0, 0.f, 0.f, 0.f, 1.f, color, 0.f, 1.f),
        video::S3DVertex(x1, y0, 0.f, 0.f, 0.f, 1.f, color, 1.f, 1.f),
        video::S3DVertex(x1, y1, 0.f, 0.f, 0.f, 1.f, color, 1.f, 0.f),
        video::S3DVertex(x0, y1, 0.f, 0.f, 0.f, 1.f, color, 0.f, 0.f)};
    // Two triangles share the diagonal from corner 0 to corner 2; both wind counter-clockwise when
    // x0 < x1 and y0 < y1.
    const u16 indices[6] = {0, 1, 2, 0, 2, 3};
    Driver->setMaterial(material);
    Driver->drawVertexPrimitiveList(vertices, indices, 0, 4, 2, video::EVT_STANDARD,
                                    scene::EPT_TRIANGLES, video::EIT_16BIT, nullptr);
}

void GameDrawTest::finishFrame()
{
    Driver->endScene();
    Driver->beginScene();
}

// The bound is inclusive: with tolerance 3, a channel of 252 matches 255 and 251 does not.
bool GameDrawTest::near(const SPixel& p, int r, int g, int b, int tolerance)
{
    return std::abs(p.R - r) <= tolerance && std::abs(p.G - g) <= tolerance &&
           std::abs(p.B - b) <= tolerance;
}

} // namespace test
