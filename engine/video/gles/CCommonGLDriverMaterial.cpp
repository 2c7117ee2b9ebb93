/*
 * Turns materials into fixed-function GL state while avoiding calls that would change nothing. A
 * new material is first compared with the batch's, which it replaces after a flush if the two
 * cannot share a batch. Later, entering a render mode compares the batch material with the last
 * applied one and lets the material renderers send the difference. Colours, depth mask, texture
 * bindings and texture environment each have a shadow of what GL holds. Those shadows are what the
 * skipping relies on, so the state must be changed through these methods.
 */
#include "engine/os.h"
#include "engine/video/IMaterialRenderer.h"
#include "engine/video/ITexture.h"
#include "engine/video/gles/CCommonGLDriver.h"

namespace viz
{
namespace video
{

namespace
{

// GL's comparison for each of the material's depth functions 0 to 7.
const GLenum ZBufferFuncMap[8] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                  GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};

void sendMaterialColor(GLenum pname, SColor color)
{
    // Scales each channel from 0..255 to 0..1, so 255 becomes 1.0 and 51 becomes 0.2.
    const GLfloat rgba[4] = {color.getRed() / 255.f, color.getGreen() / 255.f,
                             color.getBlue() / 255.f, color.getAlpha() / 255.f};
    platform::gl.glMaterialfv(GL_FRONT_AND_BACK, pname, rgba);
}

void enableIf(GLenum cap, bool on)
{
    if (on)
        platform::gl.glEnable(cap);
    else
        platform::gl.glDisable(cap);
}

bool sameTextureMatrix(const SMaterialLayer& a, const SMaterialLayer& b)
{
    // A missing matrix on either side counts as equal, so only two present matrices can differ.
    // The identity flags then spare the element comparison, which is exact and without tolerance.
    if (a.TextureMatrix == b.TextureMatrix || !a.TextureMatrix || !b.TextureMatrix)
        return true;
    if (a.TextureMatrix->getDefinitelyIdentityMatrix() &&
        b.TextureMatrix->getDefinitelyIdentityMatrix())
        return true;
    for (u32 i = 0; i < 16; ++i)
        if ((*a.TextureMatrix)[i] != (*b.TextureMatrix)[i])
            return false;
    return true;
}

// The fields that decide both batching and re-application, apart from the
// diffuse colour and the texture matrices.
bool sameSettings(const SMaterial& a, const SMaterial& b)
{
    // The hash comes first as a cheap rejection, and the fields follow because different settings
    // can share a hash. Both hashes must be current, which is why callers in this driver run
    // updateHashValue before comparing.
    return a.HashValue == b.HashValue && a.MaterialType == b.MaterialType &&
           a.AmbientColor == b.AmbientColor && a.EmissiveColor == b.EmissiveColor &&
           a.SpecularColor == b.SpecularColor && a.Shininess == b.Shininess &&
           a.Thickness == b.Thickness && a.Flags == b.Flags && a.ZBufferFunc == b.ZBufferFunc &&
           a.Param1 == b.Param1 && a.Param2 == b.Param2 && a.Spare1 == b.Spare1 &&
           a.Spare2 == b.Spare2;
}

} // namespace

// Material ----------------------------------------------------------------------

bool CCommonGLDriver::isBatchCompatible(const SMaterial& a, const SMaterial& b)
{
    // Equal settings include equal flags, so testing the flags of one material below speaks for
    // both.
    if (!sameSettings(a, b))
        return false;
    // With colour material in use the diffuse colour comes from the vertices, so materials that
    // differ only there can still share a batch.
    if (!(a.Flags & EMF_COLOR_MATERIAL_IN_USE) && a.DiffuseColor != b.DiffuseColor)
        return false;
    for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
        if (a.TextureLayer[i].Texture != b.TextureLayer[i].Texture)
            return false;
    return true;
}

// Stricter than isBatchCompatible: a diffuse colour or texture matrix that differs counts here as
// well, since this decides whether state is applied again.
bool CCommonGLDriver::materialsDiffer(const SMaterial& a, const SMaterial& b)
{
    if (!sameSettings(a, b) || a.DiffuseColor != b.DiffuseColor)
        return true;
    for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
        if (a.TextureLayer[i].Texture != b.TextureLayer[i].Texture ||
            !sameTextureMatrix(a.TextureLayer[i], b.TextureLayer[i]))
            return true;
    return false;
}

u32 CCommonGLDriver::materialComponentMask(const SMaterial& material)
{
    // A type without a renderer needs nothing of the vertices.
    IMaterialRenderer* renderer = material.MaterialType >= 0
                                      ? getMaterialRenderer(static_cast<u32>(material.MaterialType))
                                      : nullptr;
    u32 mask = renderer ? renderer->getVertexAttributeMask() : 0;
    // Lighting needs normals. It drops the vertex colours unless colour material feeds them into
    // the lighting, as the material's own colours are used instead.
    if (material.Flags & EMF_LIGHTING) {
        mask |= EVCM_NORMAL;
        if (!(material.Flags & EMF_COLOR_MATERIAL_IN_USE))
            mask &= ~static_cast<u32>(EVCM_COLOR);
    }
    for (u32 j = 0; j < 28; ++j) {
        const u32 bit = static_cast<u32>(EVCM_TCOORD0) << j;
        // Drops coordinate sets that have no texture to serve: if sets 0 and 1 are requested but
        // only layer 0 has a texture, set 1 is removed. The range test must stay first, as it
        // keeps j from indexing past the layers.
        if ((mask & bit) && (j >= MATERIAL_MAX_TEXTURES || !material.TextureLayer[j].Texture))
            mask &= ~bit;
    }
    return mask;
}

void CCommonGLDriver::setMaterial(const SMaterial& material)
{
    setCurrentMaterial(material);
}

void CCommonGLDriver::setCurrentMaterial(const SMaterial& material)
{
    // This is a reference into the batch, so writing to it changes the material that pending
    // geometry is drawn with. The flush therefore has to come before the assignment.
    SMaterial& batchMaterial = getBatchMaterial();
    if (getOption(EVDO_DYNAMIC_BATCHING)) {
        material.updateHashValue();
        batchMaterial.updateHashValue();
        if (!isBatchCompatible(material, batchMaterial))
            flush();
    }

    // A caller may pass the batch's own material back in, in which case there is nothing to copy.
    if (&material != &batchMaterial)
        batchMaterial = material;

    // Computed after the copy, and committed only on a change, so materials needing the same
    // vertex components leave the batch layout alone.
    const u32 mask = materialComponentMask(batchMaterial);
    if (mask != getBatchComponentMask())
        commitBatchComponentMask(mask);

    updateBatchThreshold();

    const u32 batchMask = getBatchComponentMask();
    for (u32 j = 0; j < MATERIAL_MAX_TEXTURES; ++j) {
        // A stage whose coordinates are not in the batch keeps its old matrix, since nothing would
        // be transformed by it.
        if (!(batchMask & (static_cast<u32>(EVCM_TCOORD0) << j)))
            continue;
        const E_TRANSFORMATION_STATE state = static_cast<E_TRANSFORMATION_STATE>(ETS_TEXTURE_0 + j);
        const SMaterialLayer& layer = material.TextureLayer[j];
        // A layer's own matrix is passed on as it is. Without one, a matrix left by an earlier
        // material is reset to the identity, and a stage already at the identity is skipped unless
        // it shows a render target.
        if (layer.TextureMatrix) {
            setTransform(state, *layer.TextureMatrix);
        } else if (!TransformMatrices[state].getDefinitelyIdentityMatrix()) {
            setTransform(state, core::CMatrix4<f32>());
        } else if (layer.Texture && (layer.Texture->getTextureState() & ETSW_RENDER_TARGET)) {
            // Stored as not the identity, so that the flip is sent.
            setTransform(state, core::CMatrix4<f32>());
        }
    }
}

void CCommonGLDriver::setRenderStates3DMode()
{
    // Coming from another mode, blending is put into a known state, the transforms are marked for
    // resending, and the forced reset makes applyRenderStates skip its comparison and apply the
    // material in full.
    if (DrawMode != EDM_3D) {
        platform::gl.glDisable(GL_BLEND);
        platform::gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
        TransformDirty |= ETD_VIEW | ETD_WORLD | ETD_PROJECTION;
        ForceStateReset = true;
    }
    applyRenderStates(getBatchMaterial());
    DrawMode = EDM_3D;
}

void CCommonGLDriver::setRenderStates2DMode()
{
    // Applies the batch material only; the transform flags and DrawMode are left as they are.
    applyRenderStates(getBatchMaterial());
}

void CCommonGLDriver::applyRenderStates(const SMaterial& material)
{
    // A forced reset makes the comparison pointless, so the hashes are updated only when it is
    // needed.
    bool changed = ForceStateReset;
    if (!changed) {
        material.updateHashValue();
        AppliedMaterial.updateHashValue();
        changed = materialsDiffer(material, AppliedMaterial);
    }

    // Types without a registered renderer draw with whatever state GL has.
    const u32 count = getMaterialRendererCount();
    const bool hasRenderer =
        material.MaterialType >= 0 && static_cast<u32>(material.MaterialType) < count;

    if (changed) {
        const s32 lastType = AppliedMaterial.MaterialType;
        // The old renderer is told to clean up only when the type changes. Going from type 0 to 5
        // calls onUnsetMaterial on 0 and then onSetMaterial on 5, while a new colour within type 5
        // calls only the latter.
        if (lastType != material.MaterialType && lastType >= 0 &&
            static_cast<u32>(lastType) < count)
            getMaterialRenderer(static_cast<u32>(lastType))->onUnsetMaterial();
        if (hasRenderer)
            getMaterialRenderer(static_cast<u32>(material.MaterialType))
                ->onSetMaterial(material, AppliedMaterial, ForceStateReset, this);
        // Stored after onSetMaterial, which needs the previous material to work out what changed.
        AppliedMaterial = material;
        ForceStateReset = false;
    }

    // Runs on every call, even when the material is unchanged, so a renderer can refresh state
    // that does not depend on it.
    if (hasRenderer)
        getMaterialRenderer(static_cast<u32>(material.MaterialType))->onRender(this, EVT_STANDARD);
}

void CCommonGLDriver::setBasicRenderStates(const SMaterial& material, const SMaterial& last,
                                           bool reset)
{
    // Colours are compared with what was last sent, not with the previous material, because unlit
    // materials normally skip this block. After lit red, unlit blue and lit blue, the last two
    // materials agree although GL still holds red; SentDiffuse shows the difference.
    if (reset || (material.Flags & EMF_LIGHTING)) {
        if (SentAmbient != material.AmbientColor) {
            sendMaterialColor(GL_AMBIENT, material.AmbientColor);
            SentAmbient = material.AmbientColor;
        }
        if (material.Flags & EMF_COLOR_MATERIAL_IN_USE) {
            if (!ColorMaterialEnabled) {
                platform::gl.glEnable(GL_COLOR_MATERIAL);
                ColorMaterialEnabled = true;
            }
            // GL takes the diffuse colour from the vertices.
            SentDiffuse = material.DiffuseColor;
        } else {
            // While GL_COLOR_MATERIAL is still enabled, GL keeps replacing this value with the
            // current colour. That is why the block below disables it first and then sends both
            // colours again.
            if (SentDiffuse != material.DiffuseColor) {
                sendMaterialColor(GL_DIFFUSE, material.DiffuseColor);
                SentDiffuse = material.DiffuseColor;
            }
            if (ColorMaterialEnabled) {
                // Colour material overwrote both colours in GL.
                platform::gl.glDisable(GL_COLOR_MATERIAL);
                sendMaterialColor(GL_AMBIENT, SentAmbient);
                sendMaterialColor(GL_DIFFUSE, SentDiffuse);
                ColorMaterialEnabled = false;
            }
        }
        if (material.Shininess != SentShininess) {
            platform::gl.glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, material.Shininess);
            SentShininess = material.Shininess;
        }
        // Without shininess the specular colour is held back and its shadow left alone, so a
        // pending change is still noticed once shininess is nonzero.
        if (material.Shininess != 0.f && SentSpecular != material.SpecularColor) {
            sendMaterialColor(GL_SPECULAR, material.SpecularColor);
            SentSpecular = material.SpecularColor;
        }
        if (SentEmission != material.EmissiveColor) {
            sendMaterialColor(GL_EMISSION, material.EmissiveColor);
            SentEmission = material.EmissiveColor;
        }
    }

    const u32 flags = material.Flags;
    // Exclusive or leaves just the flags that differ. If lighting was on and is now off, its bit
    // is set here, and the new flags then select glDisable.
    const u32 changedFlags = flags ^ last.Flags;
    if (reset || (changedFlags & EMF_GOURAUD_SHADING))
        platform::gl.glShadeModel((flags & EMF_GOURAUD_SHADING) ? GL_SMOOTH : GL_FLAT);
    if (reset || (changedFlags & EMF_LIGHTING))
        enableIf(GL_LIGHTING, flags & EMF_LIGHTING);
    if (reset || (changedFlags & EMF_ZBUFFER))
        enableIf(GL_DEPTH_TEST, flags & EMF_ZBUFFER);
    // Only the low three bits count, which keeps the table index within 0 to 7; a value of 3
    // selects GL_LEQUAL.
    if (reset || ((material.ZBufferFunc ^ last.ZBufferFunc) & 7))
        platform::gl.glDepthFunc(ZBufferFuncMap[material.ZBufferFunc & 7]);

    bool depthWrite = (flags & EMF_ZWRITE_ENABLE) != 0;
    // Transparent materials do not write depth unless the driver option allows it, so that
    // surfaces behind them can still be drawn afterwards.
    if (depthWrite && !getOption(EVDO_TRANSPARENT_DEPTH_WRITE) && material.MaterialType >= 0) {
        IMaterialRenderer* renderer = getMaterialRenderer(static_cast<u32>(material.MaterialType));
        if (renderer && renderer->isTransparent())
            depthWrite = false;
    }
    // Compared with a shadow of its own because the result also depends on the option and the
    // renderer, which the material flags do not show.
    if (depthWrite != DepthMaskEnabled) {
        platform::gl.glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
        DepthMaskEnabled = depthWrite;
    }

    // The two flags share one GL setting, so a change in either means working out both again. With
    // both set, GL discards all polygons but still draws points and lines.
    if (reset || (changedFlags & (EMF_FRONT_FACE_CULLING | EMF_BACK_FACE_CULLING))) {
        const bool front = (flags & EMF_FRONT_FACE_CULLING) != 0;
        const bool back = (flags & EMF_BACK_FACE_CULLING) != 0;
        if (front || back) {
            platform::gl.glCullFace(front && back ? GL_FRONT_AND_BACK
                                                  : (front ? GL_FRONT : GL_BACK));
            platform::gl.glEnable(GL_CULL_FACE);
        } else {
            platform::gl.glDisable(GL_CULL_FACE);
        }
    }
    if (reset || (changedFlags & EMF_FOG_ENABLE))
        enableIf(GL_FOG, flags & EMF_FOG_ENABLE);
    if (reset || (changedFlags & EMF_NORMALIZE_NORMALS))
        enableIf(GL_NORMALIZE, flags & EMF_NORMALIZE_NORMALS);
    if (reset || material.Thickness != last.Thickness) {
        platform::gl.glPointSize(material.Thickness);
        platform::gl.glLineWidth(material.Thickness);
    }

    // Leaves the first unit active, so that texture calls which follow without choosing a unit
    // have a known target.
    setActiveTexture(GL_TEXTURE0);
}

// Texture stages -----------------------------------------------------------------

bool CCommonGLDriver::setTexture(u32 stage, const ITexture* texture)
{
    // Stages beyond the units in use are refused, which also protects the array access below.
    if (stage >= static_cast<u32>(TextureUnitCount))
        return false;

    const GLenum unit = GL_TEXTURE0 + stage;
    // The same texture needs no new bind, but its parameters may have changed since. The unit is
    // activated first because GL sets parameters on the texture bound to the active unit.
    if (BoundTextures[stage] == texture) {
        if (texture && (texture->getTextureState() & ETSW_BIND_DIRTY)) {
            setActiveTexture(unit);
            updateTextureParameters(texture);
        }
        return true;
    }

    setActiveTexture(unit);
    BoundTextures[stage] = texture;

    if (!texture) {
        platform::gl.glDisable(GL_TEXTURE_2D);
        return true;
    }

    // A texture of another driver type has no usable GL name here. The shadow goes back to null to
    // match the disabled unit, so a second attempt fails again and is not taken for an existing
    // binding.
    if (texture->getDriverType() != getDriverType()) {
        BoundTextures[stage] = nullptr;
        platform::gl.glDisable(GL_TEXTURE_2D);
        os::Printer::log("Fatal Error: Tried to set a texture not owned by this driver.",
                         ELL_ERROR);
        return false;
    }

    ++TextureBindings;
    platform::gl.glEnable(GL_TEXTURE_2D);

    // The bias belongs to the texture unit and not to the texture, so it is cached per unit and
    // sent when the new texture wants another value. The index comes from the unit that is really
    // active, which stays put without multitexturing.
    const u32 index = ActiveTextureUnit - GL_TEXTURE0;
    if (index < MATERIAL_MAX_TEXTURES && TexEnvCache[index].LODBias != texture->getLODBias()) {
        platform::gl.glTexEnvf(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT,
                               texture->getLODBias());
        TexEnvCache[index].LODBias = texture->getLODBias();
    }

    platform::gl.glBindTexture(GL_TEXTURE_2D, getTextureGLName(texture));

    // Has to follow glBindTexture, or the parameters would land on the texture bound before.
    if (texture->getTextureState() & ETSW_BIND_DIRTY)
        updateTextureParameters(texture);
    return true;
}

bool CCommonGLDriver::disableTextures(u32 fromStage)
{
    bool result = true;
    // A failing stage does not end the loop; the result is true only if each stage succeeded.
    // Starting at or beyond the unit count does nothing and returns true.
    for (u32 stage = fromStage; stage < static_cast<u32>(TextureUnitCount); ++stage)
        result &= setTexture(stage, nullptr);
    return result;
}

const ITexture* CCommonGLDriver::getCurrentTexture(u32 stage) const
{
    return stage < MATERIAL_MAX_TEXTURES ? BoundTextures[stage] : nullptr;
}

void CCommonGLDriver::removeTextureFromShadows(const ITexture* texture)
{
    // Null marks an empty stage in the shadow, so there is nothing to look for.
    if (!texture)
        return;
    // GL unbinds a deleted texture by itself; a later texture at the same
    // address must not be taken for the one still bound.
    for (const ITexture*& bound : BoundTextures)
        if (bound == texture)
            bound = nullptr;
    // The size is cleared together with the target, so no dimensions remain from a texture that is
    // gone.
    if (CurrentRenderTarget == texture) {
        CurrentRenderTarget = nullptr;
        RenderTargetSize = core::dimension2d<s32>(0, 0);
    }
}

void CCommonGLDriver::setActiveTexture(GLenum unit)
{
    // Without the extension the recorded unit does not move either, so code that derives an index
    // from it still addresses the right cache entry.
    if (MultiTextureExtension && unit != ActiveTextureUnit) {
        platform::gl.glActiveTexture(unit);
        ActiveTextureUnit = unit;
    }
}

void CCommonGLDriver::setTexEnvi(GLenum pname, GLint value)
{
    // The setting goes to the active unit, so callers must select that first. GL_TEXTURE2 gives
    // index 2; units beyond the cache, and parameters it does not hold, are sent on each call.
    const u32 index = ActiveTextureUnit - GL_TEXTURE0;
    GLint* cached =
        index < MATERIAL_MAX_TEXTURES ? TexEnvCache[index].intParameter(pname) : nullptr;
    if (cached && *cached == value)
        return;
    platform::gl.glTexEnvi(GL_TEXTURE_ENV, pname, value);
    if (cached)
        *cached = value;
}

void CCommonGLDriver::setTexEnvf(GLenum pname, GLfloat value)
{
    const u32 index = ActiveTextureUnit - GL_TEXTURE0;
    GLfloat* cached =
        index < MATERIAL_MAX_TEXTURES ? TexEnvCache[index].floatParameter(pname) : nullptr;
    // GL takes only the scales 1, 2 and 4; anything else would leave the
    // cache out of step with GL.
    if ((pname == GL_RGB_SCALE || pname == GL_ALPHA_SCALE) && value != 1.f && value != 2.f &&
        value != 4.f)
        return;
    // Reached by a scale only after the check above: 3.0 has already returned and left both GL and
    // the cache at the old value, while 2.0 is compared and sent if new.
    if (cached && *cached == value)
        return;
    platform::gl.glTexEnvf(GL_TEXTURE_ENV, pname, value);
    if (cached)
        *cached = value;
}

void CCommonGLDriver::setTextureGenMode(u32 stage, u32 mode)
{
    if (stage >= MATERIAL_MAX_TEXTURES)
        return;
    // Only records the mode and makes no GL call. The bit mask shows at a glance which stages
    // generate coordinates: stages 0 and 2 give binary 101, or 5.
    TextureGenMode[stage] = mode;
    if (mode != ETGM_NONE)
        TextureGenStages |= 1u << stage;
    else
        TextureGenStages &= ~(1u << stage);
}

u32 CCommonGLDriver::getTextureGenMode(u32 stage) const
{
    // A stage out of range reads as having no generation, matching the setter, which ignores such
    // stages.
    return stage < MATERIAL_MAX_TEXTURES ? TextureGenMode[stage] : static_cast<u32>(ETGM_NONE);
}

} // namespace video
} // namespace viz
