#pragma once

// OpenGL ES called directly for 2-D quads, the baseline of the driver's, the
// GUI's and the SWF player's 2-D benchmarks: one vertex layout, the state of a
// 480 × 320 picture (or a movie's twips) with blending, and the indices of a
// quad.

#include "engine/vizTypes.h"
#include "platform/gl/GLDispatch.h"

namespace bench
{

struct SQuadVertex
{
    viz::f32 X, Y, Z, U, V;
    viz::u32 Color;
};

//! Projection of a width × height picture, y down, the three arrays on,
//! blending on.
inline void beginRawQuads2D(float width = 480, float height = 320)
{
    const auto& gl = platform::gl;
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    gl.glOrthof(0, width, height, 0, -1, 1);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
    gl.glEnableClientState(GL_VERTEX_ARRAY);
    gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.glEnableClientState(GL_COLOR_ARRAY);
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

//! The same over a movie of width × height twips shown in the whole
//! 480 × 320 viewport, as the SWF render handler shows one.
inline void beginRawMovieQuads(float width, float height)
{
    platform::gl.glViewport(0, 0, 480, 320);
    beginRawQuads2D(width, height);
}

//! Points the arrays at the vertices.
inline void setRawQuadArrays(const SQuadVertex* vertices)
{
    const auto& gl = platform::gl;
    gl.glVertexPointer(3, GL_FLOAT, sizeof(SQuadVertex), &vertices->X);
    gl.glTexCoordPointer(2, GL_FLOAT, sizeof(SQuadVertex), &vertices->U);
    gl.glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(SQuadVertex), &vertices->Color);
}

//! Puts back what beginRawQuads2D changed beyond the vertex array.
inline void endRawQuads2D()
{
    const auto& gl = platform::gl;
    gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.glDisableClientState(GL_COLOR_ARRAY);
    gl.glDisable(GL_BLEND);
}

//! The six indices of quad i, whose vertices start at 4 i.
inline void writeQuadIndices(viz::u16* q, int i)
{
    const viz::u16 base = static_cast<viz::u16>(i * 4);
    q[0] = base;
    q[1] = q[4] = static_cast<viz::u16>(base + 1);
    q[2] = q[3] = static_cast<viz::u16>(base + 2);
    q[5] = static_cast<viz::u16>(base + 3);
}

} // namespace bench
