#pragma once

#include <initializer_list>

#include "engine/video/S3DVertex.h"
#include "tests/support/GLDrawTest.h"

namespace test
{

//! A GL drawing test with the game's ten material renderers registered after
//! the SWF player's one, as the game's start-up leaves them (types 28 to 37).
class GameDrawTest : public GLDrawTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    //! The material type registered under the name, or -1.
    viz::s32 typeOf(const char* name) const;

    //! A driver texture of 2 × 2 pixels of one A8R8G8B8 colour, owned by the
    //! driver's cache.
    viz::video::ITexture* solidTexture(const char* name, viz::u32 argb);
    //! A driver texture of 2 × 2 pixels given row by row as A8R8G8B8 words.
    viz::video::ITexture* texture2x2(const char* name, std::initializer_list<viz::u32> argb);

    //! flatMaterial() of the type with layer textures 0 and 1.
    viz::video::SMaterial gameMaterial(const char* typeName, viz::video::ITexture* layer0,
                                       viz::video::ITexture* layer1 = nullptr);

    //! Draws the clip-space rectangle (x0, y0)–(x1, y1) at z 0 with the
    //! material, facing +z, in the vertex colour; texture coordinates 0 to 1.
    void drawQuad(const viz::video::SMaterial& material, float x0, float y0, float x1, float y1,
                  viz::video::SColor color = viz::video::SColor(255, 255, 255, 255));

    //! Ends the frame so that the pixels can be read, and begins the next.
    void finishFrame();

    //! Whether each channel of the pixel lies within tolerance of (r, g, b).
    static bool near(const SPixel& p, int r, int g, int b, int tolerance = 3);
};

} // namespace test
