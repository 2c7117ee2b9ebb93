/*
 * Draws sprites, filled rectangles and lines in pixel coordinates on top of the batching draw
 * path. beginScene2D saves the transforms and installs a pixel projection, and endScene2D puts
 * them back, so the calls must be paired. The image and rectangle methods first set texture and
 * alpha on the batch material, then meet in the textured draw2DRectangle, which fills the shared
 * Quad and sends it through drawQuads. Waiting quads share one material, so the setters flush
 * before they change it. Lines skip the batch and go straight to GL.
 */
#include "engine/video/gles/CBatchBuffer.h"
#include "engine/video/ITexture.h"
#include "engine/video/gles/CCommonGLDriver.h"

namespace viz
{
namespace video
{

namespace
{

// Flags that make a material unfit for 2-D drawing.
const u32 NON_2D_FLAGS = EMF_LIGHTING | EMF_ZBUFFER | EMF_ZWRITE_ENABLE | EMF_BACK_FACE_CULLING;

// Material type of a 2-D material with or without an alpha source.
s32 type2D(bool alpha)
{
    return alpha ? EMT_2D_ALPHA : EMT_SOLID;
}

} // namespace

// Indexes the vertex order draw2DRectangle writes: 0 bottom right, 1 top right, 2 bottom left, 3
// top left. The two triangles share the edge 1-2 and wind the same way, so a change to either
// order must be matched in the other.
const u16 CCommonGLDriver::QuadIndices[6] = {0, 1, 2, 2, 1, 3};

// The arrays point into this object's own Vertices, so a plain copy of the quad would still read
// the vertices of the original. Components not set here stay null, which setupArrays takes as
// missing.
CCommonGLDriver::S2DQuad::S2DQuad() : Vertices{}, Arrays{}
{
    Arrays.Position = {EVCT_FLOAT, &Vertices[0].X, sizeof(SVertex)};
    Arrays.TexCoord[0].Type = EVCT_FLOAT;
    Arrays.TexCoord[0].Data = &Vertices[0].U;
    Arrays.TexCoord[0].Stride = sizeof(SVertex);
    Arrays.Color = {EVCT_UNSIGNED_BYTE, &Vertices[0].Color, sizeof(SVertex)};
}

// 2-D mode ------------------------------------------------------------------------

bool CCommonGLDriver::beginScene2D()
{
    // Draws batched so far belong to the old matrices and material, so they must go out before
    // either changes.
    flush();
    // Batching is forced on for the 2D scene, and the old setting is kept so that endScene2D
    // switches it off again only if it was off before.
    SavedDynamicBatching = getOption(EVDO_DYNAMIC_BATCHING);
    if (!SavedDynamicBatching)
        CNullDriver::setOption(EVDO_DYNAMIC_BATCHING, true);

    // Saved before the identity matrices below overwrite them. There is one slot for each
    // transform, so a second beginScene2D before endScene2D would lose the outer scene's matrices.
    SavedProjection = getTransform(ETS_PROJECTION);
    SavedWorld = getTransform(ETS_WORLD);
    SavedView = getTransform(ETS_VIEW);
    setTransform(ETS_VIEW, core::IdentityMatrix);
    setTransform(ETS_WORLD, core::IdentityMatrix);
    setTransform(ETS_TEXTURE_0, core::IdentityMatrix);
    setTransform(ETS_TEXTURE_1, core::IdentityMatrix);
    DrawMode = EDM_2D;

    SMaterial material;
    material.HashValue = 1;
    material.MaterialType = EMT_SOLID;
    // The depth-write flag is one of NON_2D_FLAGS, so set2DMaterial takes its clean-up branch,
    // clears the flag again and marks the material dirty.
    material.Flags = EMF_GOURAUD_SHADING | EMF_COLOR_MATERIAL_IN_USE | EMF_ZWRITE_ENABLE;
    material.ZBufferFunc = 3;
    material.AmbientColor = SColor(255, 255, 255, 255);
    material.DiffuseColor = SColor(255, 255, 255, 255);
    material.SpecularColor = SColor(255, 255, 255, 255);
    material.EmissiveColor = SColor(0, 0, 0, 0);
    material.Shininess = 0.f;
    material.Thickness = 1.f;
    material.Param1 = 0.f;
    material.Param2 = 0.f;
    material.Spare1 = 0;
    material.Spare2 = 0;
    material.DirtyFlags = 0xFD;
    set2DMaterial(material);
    // Runs after set2DMaterial because that call edits the material in place, and the states must
    // come from the edited flags.
    setBasicRenderStates(material, AppliedMaterial, true);

    // Pixels from the top left, moved 0.375 of a pixel so that edges fall
    // inside the pixels they cover.
    const core::dimension2d<s32>& size = getCurrentRenderTargetSize();
    const f32 w = static_cast<f32>(size.Width);
    const f32 h = static_cast<f32>(size.Height);
    f32 m[16] = {};
    // Scales pixels to the clip range of -1 to 1, with Y negated because pixel rows count
    // downwards. On a target 480 wide, 480 pixels times 2/480 spans the full width of 2.
    m[0] = 2.f / w;
    m[5] = -2.f / h;
    m[10] = 0.5f;
    // Works out as -1 + 0.75/w, and the next line as 1 - 0.75/h. On a 480 by 320 target, pixel (0,
    // 0) lands at about (-0.9984, 0.9977), just inside the top left corner.
    m[12] = -(w + 0.f) / w + 0.375f * m[0];
    m[13] = -(h + 0.f) / (0.f - h) + 0.375f * m[5];
    m[14] = 0.5f;
    m[15] = 1.f;
    // The constructor option leaves the elements unset, which is fine because setM supplies all
    // sixteen.
    core::CMatrix4<f32> projection(core::CMatrix4<f32>::EM4CONST_NOTHING);
    projection.setM(m);
    setTransform(ETS_PROJECTION, projection);
    return true;
}

bool CCommonGLDriver::endScene2D()
{
    // Must come first: the waiting quads still need the pixel projection and 2D draw mode that the
    // lines below take away.
    flush();
    if (!SavedDynamicBatching)
        CNullDriver::setOption(EVDO_DYNAMIC_BATCHING, false);
    DrawMode = EDM_3D;
    // The next direct draw passes this to applyMatricesChanges, so the 3D matrices are applied
    // again after the 2D scene.
    ForceStateReset = true;
    setTransform(ETS_WORLD, SavedWorld);
    setTransform(ETS_VIEW, SavedView);
    setTransform(ETS_PROJECTION, SavedProjection);
    return true;
}

// Edits the caller's material in place to suit 2D, then makes it current unless the batch material
// is already compatible. A material with none of the unfit flags keeps its type as it is.
void CCommonGLDriver::set2DMaterial(SMaterial& material)
{
    if (material.Flags & NON_2D_FLAGS) {
        // Either alpha source, texture or vertex, is enough to choose the blended type; with
        // neither the material is solid.
        const s32 type =
            type2D(material.Flags & (EMF_USE_2D_TEXTURE_ALPHA | EMF_USE_2D_VERTEX_ALPHA));
        if (material.MaterialType != type) {
            material.MaterialType = type;
            material.DirtyFlags |= EMD_TYPE_AND_FLAGS;
        }
        if (material.Flags & EMF_ZBUFFER) {
            material.Flags &= ~u32(EMF_ZBUFFER);
            material.DirtyFlags |= EMD_OTHER;
        }
        if (material.Flags & EMF_ZWRITE_ENABLE) {
            material.Flags &= ~u32(EMF_ZWRITE_ENABLE);
            material.DirtyFlags |= EMD_OTHER;
        }
        if (material.Flags & EMF_LIGHTING) {
            // With lighting off, colour has to come from the vertices, so the colour material flag
            // is set in the same step.
            material.Flags = (material.Flags & ~u32(EMF_LIGHTING)) | EMF_COLOR_MATERIAL_IN_USE;
            material.DirtyFlags |= EMD_TYPE_AND_FLAGS;
        }
        if (material.Flags & EMF_BACK_FACE_CULLING) {
            material.Flags &= ~u32(EMF_BACK_FACE_CULLING);
            material.DirtyFlags |= EMD_OTHER;
        }
    }

    // The flags may just have changed, and the batch material can be edited in place by the
    // setters below, so both hashes are refreshed before the comparison.
    material.updateHashValue();
    getBatchMaterial().updateHashValue();
    if (!isBatchCompatible(material, getBatchMaterial())) {
        // The flush comes before the switch so that waiting quads are drawn with the material they
        // were added under.
        flush();
        setCurrentMaterial(material);
    }
}

// Changes the texture of the live batch material. Repeated calls with the same texture and alpha
// setting return early, which lets a run of sprites from one texture share a batch.
void CCommonGLDriver::set2DTexture(const ITexture* texture, bool useAlphaChannel)
{
    SMaterial& material = getBatchMaterial();
    const bool textureAlpha = material.Flags & EMF_USE_2D_TEXTURE_ALPHA;
    if (material.TextureLayer[0].Texture == texture && textureAlpha == useAlphaChannel)
        return;
    // Quads already waiting use the old texture, so they are drawn before the material is touched.
    if (getOption(EVDO_DYNAMIC_BATCHING))
        flush();

    const s32 type = type2D(useAlphaChannel || (material.Flags & EMF_USE_2D_VERTEX_ALPHA));
    if (material.MaterialType != type) {
        material.MaterialType = type;
        material.DirtyFlags |= EMD_TYPE_AND_FLAGS;
    }
    if (textureAlpha != useAlphaChannel) {
        // The two values are known to differ here, so a toggle gives the wanted state.
        material.Flags ^= EMF_USE_2D_TEXTURE_ALPHA;
        material.DirtyFlags |= EMD_OTHER;
    }
    ITexture* newTexture = const_cast<ITexture*>(texture);
    ITexture*& layer = material.TextureLayer[0].Texture;
    if (layer != newTexture) {
        material.DirtyFlags |= EMD_TEXTURES;
        // The layer holds one reference to its texture. The new one is grabbed before the old one
        // is dropped, so releasing the old texture cannot take the new one with it. Null on either
        // side is allowed.
        if (newTexture)
            newTexture->grab();
        if (layer)
            layer->drop();
        layer = newTexture;
    }
    // A texture or alpha change can alter which vertex components are needed. The layout is
    // committed after the flush above, when no batched vertices in the old layout are left.
    const u32 mask = materialComponentMask(material);
    if (mask != getBatchComponentMask())
        commitBatchComponentMask(mask);
}

// Works like set2DTexture for the other alpha source: flush, choose the type from both sources,
// toggle the flag, then update the vertex layout.
void CCommonGLDriver::set2DUseVertexAlpha(bool useVertexAlpha)
{
    SMaterial& material = getBatchMaterial();
    const bool vertexAlpha = material.Flags & EMF_USE_2D_VERTEX_ALPHA;
    if (vertexAlpha == useVertexAlpha)
        return;
    if (getOption(EVDO_DYNAMIC_BATCHING))
        flush();

    const s32 type = type2D(useVertexAlpha || (material.Flags & EMF_USE_2D_TEXTURE_ALPHA));
    if (material.MaterialType != type) {
        material.MaterialType = type;
        material.DirtyFlags |= EMD_TYPE_AND_FLAGS;
    }
    material.Flags ^= EMF_USE_2D_VERTEX_ALPHA;
    material.DirtyFlags |= EMD_OTHER;
    const u32 mask = materialComponentMask(material);
    if (mask != getBatchComponentMask())
        commitBatchComponentMask(mask);
}

// 2-D drawing ---------------------------------------------------------------------

void CCommonGLDriver::drawQuads()
{
    // Four vertices and two triangles, with no binding to record. Quad is reused by the next
    // rectangle, so its vertices must be filled in just before this call.
    drawVertexPrimitiveList(&Quad.Arrays, QuadIndices, 0, 4, 2, EVT_COMPONENT_ARRAYS,
                            scene::EPT_TRIANGLES, EIT_16BIT, nullptr);
}

// The common end of the image and rectangle calls. Corner colours run upper left, lower left,
// lower right, upper right, and a null list means white. The source rectangle counts only while
// the batch material has a texture.
void CCommonGLDriver::draw2DRectangle(const core::rect<s32>& destRect,
                                      const core::rect<s32>& sourceRect, const SColor* colors,
                                      const core::rect<s32>* clip)
{
    core::rect<s32> dest = destRect;
    core::rect<f32> tcoords(0.f, 0.f, 0.f, 0.f);
    const ITexture* texture = getBatchMaterial().TextureLayer[0].Texture;
    if (texture) {
        const core::dimension2d<s32>& size = texture->getOriginalSize();
        const f32 w = static_cast<f32>(size.Width);
        const f32 h = static_cast<f32>(size.Height);
        // Turns source pixels into fractions of the original size: a source from 32 to 64 in a
        // texture 128 wide gives 0.25 to 0.5.
        tcoords =
            core::rect<f32>(sourceRect.UpperLeftCorner.X / w, sourceRect.UpperLeftCorner.Y / h,
                            sourceRect.LowerRightCorner.X / w, sourceRect.LowerRightCorner.Y / h);
        // Render targets hold their rows bottom up.
        if (texture->getTextureState() & ETSW_RENDER_TARGET) {
            // A source from 0.25 to 0.5 becomes 0.75 to 0.5. This comes before clipping, so clip()
            // works on the coordinates that will be drawn.
            tcoords.UpperLeftCorner.Y = 1.f - tcoords.UpperLeftCorner.Y;
            tcoords.LowerRightCorner.Y = 1.f - tcoords.LowerRightCorner.Y;
        }
        // Clipping has to trim the texture coordinates along with the rectangle, or the image
        // would be squeezed into the visible part. The explicit this is needed because the
        // parameter hides the method's name.
        if (clip && !this->clip(dest, tcoords, *clip, nullptr))
            return;
    } else if (clip) {
        core::position2d<s32>& ul = dest.UpperLeftCorner;
        core::position2d<s32>& lr = dest.LowerRightCorner;
        lr.X = core::min_(lr.X, clip->LowerRightCorner.X);
        lr.Y = core::min_(lr.Y, clip->LowerRightCorner.Y);
        // Limiting the upper left to the lower right collapses a rectangle outside the clip to
        // zero size instead of turning it inside out. With a clip of 20 to 40, 10 to 50 becomes 20
        // to 40, and 60 to 80 becomes 40 to 40.
        ul.X = core::min_(core::max_(ul.X, clip->UpperLeftCorner.X), lr.X);
        ul.Y = core::min_(core::max_(ul.Y, clip->UpperLeftCorner.Y), lr.Y);
    }

    static const SColor White(255, 255, 255, 255);
    const SColor corner[4] = {colors ? colors[0] : White, colors ? colors[1] : White,
                              colors ? colors[2] : White, colors ? colors[3] : White};
    const f32 x1 = static_cast<f32>(dest.UpperLeftCorner.X);
    const f32 y1 = static_cast<f32>(dest.UpperLeftCorner.Y);
    const f32 x2 = static_cast<f32>(dest.LowerRightCorner.X);
    const f32 y2 = static_cast<f32>(dest.LowerRightCorner.Y);
    const f32 u1 = tcoords.UpperLeftCorner.X;
    const f32 v1 = tcoords.UpperLeftCorner.Y;
    const f32 u2 = tcoords.LowerRightCorner.X;
    const f32 v2 = tcoords.LowerRightCorner.Y;
    // Vertices follow the order QuadIndices expects, while colours run round the rectangle, hence
    // the corner order 2, 3, 1, 0.
    Quad.Vertices[0] = {x2, y2, 0.f, u2, v2, corner[2]};
    Quad.Vertices[1] = {x2, y1, 0.f, u2, v1, corner[3]};
    Quad.Vertices[2] = {x1, y2, 0.f, u1, v2, corner[1]};
    Quad.Vertices[3] = {x1, y1, 0.f, u1, v1, corner[0]};
    drawQuads();
}

void CCommonGLDriver::draw2DImage(const ITexture* texture, const core::position2d<s32>& destPos,
                                  const core::rect<s32>& sourceRect,
                                  const core::rect<s32>* clipRect, SColor color,
                                  bool useAlphaChannelOfTexture)
{
    set2DTexture(texture, useAlphaChannelOfTexture);
    // The absolute size lets a reversed source mirror the image: X from 64 to 32 still gives a
    // destination 32 wide, with the texture coordinates running backwards.
    const s32 w = core::abs_(sourceRect.LowerRightCorner.X - sourceRect.UpperLeftCorner.X);
    const s32 h = core::abs_(sourceRect.LowerRightCorner.Y - sourceRect.UpperLeftCorner.Y);
    const core::rect<s32> dest(destPos.X, destPos.Y, destPos.X + w, destPos.Y + h);
    const SColor colors[4] = {color, color, color, color};
    draw2DRectangle(dest, sourceRect, colors, clipRect);
}

// Stretches the source to the destination rectangle. Null colours draw the image untinted, since
// the rectangle call then uses white.
void CCommonGLDriver::draw2DImage(const ITexture* texture, const core::rect<s32>& destRect,
                                  const core::rect<s32>& sourceRect,
                                  const core::rect<s32>* clipRect, const SColor* colors,
                                  bool useAlphaChannelOfTexture)
{
    if (!texture)
        return;
    set2DTexture(texture, useAlphaChannelOfTexture);
    draw2DRectangle(destRect, sourceRect, colors, clipRect);
}

// Draws a row of images from one texture, such as the letters of a text. All share one texture
// setting, so they can collect in one batch.
void CCommonGLDriver::draw2DImage(const ITexture* texture, const core::position2d<s32>& pos,
                                  const core::array<core::rect<s32>>& sourceRects,
                                  const core::array<s32>& indices, const core::rect<s32>* clipRect,
                                  SColor color, bool useAlphaChannelOfTexture)
{
    if (!texture)
        return;
    set2DTexture(texture, useAlphaChannelOfTexture);
    const SColor colors[4] = {color, color, color, color};
    s32 x = pos.X;
    for (u32 i = 0; i < indices.size(); ++i) {
        // A bad index or reversed rectangle ends the row; images before it have already been
        // submitted.
        if (indices[i] < 0 || static_cast<u32>(indices[i]) >= sourceRects.size())
            return;
        const core::rect<s32>& r = sourceRects[static_cast<u32>(indices[i])];
        if (r.LowerRightCorner.X < r.UpperLeftCorner.X ||
            r.LowerRightCorner.Y < r.UpperLeftCorner.Y)
            return;
        const core::rect<s32> dest(x, pos.Y, x + core::abs_(r.getWidth()),
                                   pos.Y + core::abs_(r.getHeight()));
        draw2DRectangle(dest, r, colors, clipRect);
        // Each image starts where the last one ended: from x = 10, widths 8 and 5 put the images
        // at 10 and 18.
        x += r.getWidth();
    }
}

void CCommonGLDriver::draw2DRectangle(SColor color, const core::rect<s32>& pos,
                                      const core::rect<s32>* clip)
{
    // Clearing the texture makes the shared rectangle method ignore the empty source rectangle
    // passed below. The vertex alpha flag is left alone, so a translucent colour blends only if
    // set2DUseVertexAlpha turned it on.
    set2DTexture(nullptr, false);
    const SColor colors[4] = {color, color, color, color};
    draw2DRectangle(pos, core::rect<s32>(0, 0, 0, 0), colors, clip);
}

void CCommonGLDriver::draw2DRectangle(const core::rect<s32>& pos, SColor colorLeftUp,
                                      SColor colorLeftDown, SColor colorRightUp,
                                      SColor colorRightDown, const core::rect<s32>* clip)
{
    set2DTexture(nullptr, false);
    // The textured form takes its corners round the rectangle.
    const SColor colors[4] = {colorLeftUp, colorLeftDown, colorRightDown, colorRightUp};
    draw2DRectangle(pos, core::rect<s32>(0, 0, 0, 0), colors, clip);
}

void CCommonGLDriver::draw2DLine(const core::position2d<s32>& start,
                                 const core::position2d<s32>& end, SColor color)
{
    set2DTexture(nullptr, false);
    // Drawn at once: what waits in the batch was drawn before and goes first.
    flush();
    setRenderStates2DMode();
    // This path does not pass through drawVertexPrimitiveList, so it has to count its own draw.
    ++DrawCalls2D;
    applyMatricesChanges(false);
    // Leaves colour and texture arrays off, so the constant colour set below applies to both ends.
    setupArrayEnables(EVCM_POSITION);
    platform::gl.glColor4ub(color.getRed(), color.getGreen(), color.getBlue(), color.getAlpha());
    const GLfloat line[6] = {static_cast<f32>(start.X), static_cast<f32>(start.Y), 0.f,
                             static_cast<f32>(end.X),   static_cast<f32>(end.Y),   0.f};
    // The pointer refers to a local array, which is fine because glDrawArrays reads client memory
    // before it returns. Later draws must set their own pointer.
    platform::gl.glVertexPointer(3, GL_FLOAT, 0, line);
    platform::gl.glDrawArrays(GL_LINES, 0, 2);
}

} // namespace video
} // namespace viz
