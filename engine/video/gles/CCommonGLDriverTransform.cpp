/*
 * Keeps the driver's matrices and sends them to GL only when needed. setTransform stores a matrix
 * and marks it in TransformDirty; applyMatricesChanges later loads what is marked and clears the
 * marks. Batched vertices already contain their world and texture transforms, so a batch flush
 * loads the view alone and identity texture matrices, and the next ordinary draw must bring the
 * others back. FlushStateApplied remembers which of the two states GL holds. Between calls GL is
 * left in modelview matrix mode, which other code counts on.
 */
#include <cmath>

#include "engine/video/ITexture.h"
#include "engine/video/gles/CCommonGLDriver.h"

namespace viz
{
namespace video
{

namespace
{

// How far from the identity's elements a texture matrix may stray and still
// be loaded as the identity.
const f32 IDENTITY_TOLERANCE = 1e-6f;

bool isNearIdentity(const core::CMatrix4<f32>& m)
{
    for (u32 i = 0; i < 16; ++i) {
        const f32 x = m[i];
        // Elements 0, 5, 10 and 15 form the diagonal and must be close to 1, the rest close to 0.
        // Both tests are written as negated comparisons so that a NaN fails them.
        if (i % 5 == 0) {
            if (!(x + IDENTITY_TOLERANCE >= 1.f && x - IDENTITY_TOLERANCE <= 1.f))
                return false;
        } else if (!(std::fabs(x) <= IDENTITY_TOLERANCE)) {
            return false;
        }
    }
    return true;
}

} // namespace

void CCommonGLDriver::setTransform(E_TRANSFORMATION_STATE state, const core::CMatrix4<f32>& mat)
{
    switch (state) {
    case ETS_VIEW:
        // Batched vertices still need the old view, so they are drawn before it is replaced.
        flush();
        TransformDirty |= ETD_VIEW;
        TransformMatrices[ETS_VIEW] = mat;
        break;
    case ETS_WORLD:
        // Batched vertices carry the world matrix already, and 2-D drawing
        // always uses the identity.
        TransformMatrices[ETS_WORLD] = mat;
        if (DrawMode != EDM_2D)
            TransformDirty |= ETD_WORLD;
        break;
    case ETS_PROJECTION:
        flush();
        TransformMatrices[ETS_PROJECTION] = mat;
        TransformDirty |= ETD_PROJECTION;
        // The new matrix does not contain the 2-D turn, so foldOrthoOrientation may add it once
        // more.
        ProjectionOrientationFolded = false;
        break;
    case ETS_TEXTURE_0:
    case ETS_TEXTURE_1:
    case ETS_TEXTURE_2:
    case ETS_TEXTURE_3: {
        const u32 stage = state - ETS_TEXTURE_0;
        const bool needsFlip = stageNeedsFlip(stage);
        core::CMatrix4<f32>& stored = TransformMatrices[state];
        stored = mat;
        // The caller's matrix learns that it is (nearly) the identity too.
        const bool isIdentity = mat.getDefinitelyIdentityMatrix() || isNearIdentity(mat);
        if (isIdentity)
            mat.setDefinitelyIdentityMatrix(true);
        // A stage that needs the flip must not count as the identity, or applyMatricesChanges
        // would take its identity branch and leave the flip out.
        stored.setDefinitelyIdentityMatrix(isIdentity && !needsFlip);
        TransformDirty |= static_cast<u16>(1u << state);
        break;
    }
    default:
        break;
    }
}

const core::CMatrix4<f32>& CCommonGLDriver::getTransform(E_TRANSFORMATION_STATE state) const
{
    return TransformMatrices[state];
}

void CCommonGLDriver::setOrthoOrientation(E_ORTHO_ORIENTATION orientation)
{
    OrthoOrientation = orientation;
}

E_ORTHO_ORIENTATION CCommonGLDriver::getOrthoOrientation() const
{
    return OrthoOrientation;
}

void CCommonGLDriver::setOrientation3D(E_ORTHO_ORIENTATION orientation)
{
    Orientation3D = orientation;
}

E_ORTHO_ORIENTATION CCommonGLDriver::getOrientation3D() const
{
    return Orientation3D;
}

bool CCommonGLDriver::stageNeedsFlip(u32 stage) const
{
    if (stage >= MATERIAL_MAX_TEXTURES)
        return false;
    // The answer follows the batch material's texture at the time of the call, so it can differ
    // between storing a matrix and sending it.
    const ITexture* texture = getBatchMaterial().TextureLayer[stage].Texture;
    return texture && (texture->getTextureState() & ETSW_RENDER_TARGET);
}

void CCommonGLDriver::foldOrthoOrientation()
{
    // A projection that carries the turn already would be turned again.
    if (ProjectionOrientationFolded)
        return;

    // This alters the stored projection itself, so getTransform returns the turned matrix until a
    // new one is set. The translation of -1 and 1 puts the point (0, 0) at the top left corner of
    // GL's clip space.
    core::CMatrix4<f32>& projection = TransformMatrices[ETS_PROJECTION];
    projection[12] = -1.f;
    projection[13] = 1.f;
    projection[14] = 0.f;

    const core::dimension2d<s32>& size = getCurrentRenderTargetSize();
    const f32 w = static_cast<f32>(size.Width);
    const f32 h = static_cast<f32>(size.Height);

    f32 angle = 0.f;
    f32 tx = 0.f;
    f32 ty = 0.f;
    // The translation brings the turned picture back onto the target. On one 480 by 320, EOO_90
    // takes (10, 20) to (20, 310), EOO_180 to (470, 300) and EOO_270 to (460, 10), in step with
    // the rectangles in setScissor.
    switch (OrthoOrientation) {
    case EOO_90:
        angle = -1.5707964f;
        ty = h;
        break;
    case EOO_180:
        angle = 3.1415927f;
        tx = w;
        ty = h;
        break;
    case EOO_270:
        angle = 1.5707964f;
        tx = w;
        break;
    default:
        return;
    }

    const f32 c = static_cast<f32>(std::cos(static_cast<f64>(angle)));
    const f32 s = static_cast<f32>(std::sin(static_cast<f64>(angle)));
    const f32 r[16] = {c, s, -0.f, 0.f, -s, c, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, tx, ty, 0.f, 1.f};
    core::CMatrix4<f32> rotation;
    rotation.setM(r);

    // The rotation stands on the right so that it acts on pixel coordinates before the projection
    // scales them.
    projection = projection * rotation;
    projection.setDefinitelyIdentityMatrix(false);
    ProjectionOrientationFolded = true;
}

void CCommonGLDriver::applyMatricesChanges(bool force)
{
    // Going into a flush calls for the view alone. Coming out of it, the modelview is reloaded
    // only if the world matrix is not the identity, since otherwise view and product are equal.
    if (FlushingBatch != FlushStateApplied) {
        if (FlushingBatch)
            TransformDirty |= ETD_VIEW;
        else if (!TransformMatrices[ETS_WORLD].getDefinitelyIdentityMatrix())
            TransformDirty |= ETD_VIEW | ETD_WORLD;
        FlushStateApplied = FlushingBatch;
    }

    if (!force && !(TransformDirty & ETD_PENDING))
        return;

    const core::CMatrix4<f32>& view = TransformMatrices[ETS_VIEW];
    const core::CMatrix4<f32>& world = TransformMatrices[ETS_WORLD];
    // A new world matrix during a flush causes no load, because the batched vertices contain
    // theirs already.
    if (force || (TransformDirty & ETD_VIEW) || ((TransformDirty & ETD_WORLD) && !FlushingBatch)) {
        if (FlushingBatch) {
            platform::gl.glLoadMatrixf(view.pointer());
        } else if (view.getDefinitelyIdentityMatrix()) {
            platform::gl.glLoadMatrixf(world.getDefinitelyIdentityMatrix() ? view.pointer()
                                                                           : world.pointer());
        } else if (world.getDefinitelyIdentityMatrix()) {
            platform::gl.glLoadMatrixf(view.pointer());
        } else {
            // The world matrix stands on the right, so vertices go through it first and then
            // through the view.
            const core::CMatrix4<f32> modelView = view * world;
            platform::gl.glLoadMatrixf(modelView.pointer());
        }
        // Clearing the world mark during a flush loses nothing: the switch back above sets it
        // again for a world matrix that is not the identity.
        TransformDirty &= static_cast<u16>(~(ETD_VIEW | ETD_WORLD));

        // GL keeps clip planes in the eye space of the modelview at the call.
        for (u32 i = 0; i < ClipPlaneEnabled.size(); ++i)
            if (ClipPlaneEnabled[i])
                sendClipPlane(i);
    }

    if (force || (TransformDirty & ETD_PROJECTION)) {
        // The turn belongs to 2-D drawing only and must be in the projection before it is loaded
        // below.
        if (DrawMode == EDM_2D && OrthoOrientation != EOO_0)
            foldOrthoOrientation();
        platform::gl.glMatrixMode(GL_PROJECTION);
        platform::gl.glLoadMatrixf(TransformMatrices[ETS_PROJECTION].pointer());
        platform::gl.glMatrixMode(GL_MODELVIEW);
        TransformDirty &= static_cast<u16>(~ETD_PROJECTION);
    }

    if (FlushingBatch) {
        // Batched texture coordinates are transformed already.
        if (!force && (TransformDirty & ETD_FLUSH_TEXTURES))
            return;
        platform::gl.glMatrixMode(GL_TEXTURE);
        for (s32 u = 0; u < TextureUnitCount; ++u) {
            setActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u));
            platform::gl.glLoadIdentity();
        }
        TransformDirty |= ETD_FLUSH_TEXTURES;
        TransformDirty &= static_cast<u16>(~ETD_TEXTURES);
        platform::gl.glMatrixMode(GL_MODELVIEW);
        return;
    }

    if (force || (TransformDirty & ETD_FLUSH_TEXTURES)) {
        // The flush replaced the matrices of the units, so the stored ones are all marked for
        // sending again.
        TransformDirty |= ETD_TEXTURES;
        TransformDirty &= static_cast<u16>(~ETD_FLUSH_TEXTURES);
    }
    if (!(TransformDirty & ETD_TEXTURES))
        return;

    platform::gl.glMatrixMode(GL_TEXTURE);
    for (s32 u = 0; u < TextureUnitCount; ++u) {
        // This must be the bit that setTransform sets with 1 << state, or a changed texture matrix
        // would never be sent.
        const u16 bit = static_cast<u16>(ETD_VIEW << (ETS_TEXTURE_0 + u));
        if (!(TransformDirty & bit))
            continue;
        const bool needsFlip = stageNeedsFlip(static_cast<u32>(u));
        setActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u));

        const core::CMatrix4<f32>& stored = TransformMatrices[ETS_TEXTURE_0 + u];
        if (stored.getDefinitelyIdentityMatrix()) {
            platform::gl.glLoadIdentity();
        } else {
            // The flip is applied to what is loaded, not to the stored matrix,
            // so that sending the matrix again does not flip it back.
            core::CMatrix4<f32> t = stored;
            if (needsFlip && !RenderTargetFlipMatrix.getDefinitelyIdentityMatrix())
                t = t * RenderTargetFlipMatrix;
            // A 2-D texture transform keeps its translation in M[8] and M[9].
            const GLfloat m[16] = {t[0], t[1], 0.f, 0.f, t[4], t[5], 0.f, 0.f,
                                   0.f,  0.f,  1.f, 0.f, t[8], t[9], 0.f, 1.f};
            // Elements 12 and 13 are where GL takes the translation from, so a t[8] of 0.25 shifts
            // the first coordinate by 0.25.
            platform::gl.glLoadMatrixf(m);
        }
        TransformDirty &= static_cast<u16>(~bit);
    }
    platform::gl.glMatrixMode(GL_MODELVIEW);
    TransformDirty &= static_cast<u16>(~ETD_TEXTURES);
}

} // namespace video
} // namespace viz
