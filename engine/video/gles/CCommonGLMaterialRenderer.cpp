/*
 * Translates each material type into fixed-function GL state: bound textures, texture environment,
 * blending and alpha test. Setting a material binds its layers and the basic states every time,
 * but most renderers touch their own state only when the type changes or everything is reset.
 * Unsetting undoes state that the next material would otherwise inherit. The old material must
 * therefore be unset before the new one is set, or the late cleanup would switch off blending just
 * enabled. Texture environment calls act on the active unit, so the order of unit switches matters
 * throughout.
 */
#include "engine/video/gles/CCommonGLMaterialRenderer.h"

#include <cmath>

#include "engine/os.h"
#include "engine/video/SMaterial.h"
#include "engine/video/gles/CCommonGLDriver.h"

namespace viz
{
namespace video
{

// Shared steps ---------------------------------------------------------------

bool CCommonGLMaterialRenderer::typeChanged(const SMaterial& material,
                                            const SMaterial& lastMaterial,
                                            bool resetAllRenderstates)
{
    return resetAllRenderstates || material.MaterialType != lastMaterial.MaterialType;
}

// The texture is bound last because setting it is what leaves unit 0 active for the texEnv calls
// that may follow.
void CCommonGLMaterialRenderer::bindOneStage(const SMaterial& material)
{
    Driver->disableTextures(1);
    Driver->setTexture(0, material.TextureLayer[0].Texture);
}

// Layer 1 goes first so that unit 0 ends active. The light-map renderer depends on this: its first
// texEnv call selects no unit.
void CCommonGLMaterialRenderer::bindTwoStages(const SMaterial& material)
{
    Driver->disableTextures(2);
    Driver->setTexture(1, material.TextureLayer[1].Texture);
    Driver->setTexture(0, material.TextureLayer[0].Texture);
}

// Binding and basic states are not conditional, since two materials of the same type can still
// differ in texture or flags. Only the returned answer depends on the type.
bool CCommonGLMaterialRenderer::beginOneStage(const SMaterial& material,
                                              const SMaterial& lastMaterial, bool reset)
{
    bindOneStage(material);
    Driver->setBasicRenderStates(material, lastMaterial, reset);
    return typeChanged(material, lastMaterial, reset);
}

bool CCommonGLMaterialRenderer::beginTwoStages(const SMaterial& material,
                                               const SMaterial& lastMaterial, bool reset)
{
    bindTwoStages(material);
    Driver->setBasicRenderStates(material, lastMaterial, reset);
    return typeChanged(material, lastMaterial, reset);
}

// GL_INTERPOLATE computes source0 * a + source1 * (1 - a), where a is the alpha of source2. Unit 1
// is still active on return; endStage1Interpolation goes back to unit 0.
void CCommonGLMaterialRenderer::interpolateStage1(GLint source0, GLint source1, GLint source2)
{
    selectUnit(1);
    texEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
    texEnv(GL_COMBINE_ALPHA, GL_REPLACE);
    texEnv(GL_SRC0_ALPHA, GL_PRIMARY_COLOR);
    texEnv(GL_COMBINE_RGB, GL_INTERPOLATE);
    texEnv(GL_SRC0_RGB, source0);
    texEnv(GL_SRC1_RGB, source1);
    texEnv(GL_SRC2_RGB, source2);
    // Has to be set each time, because endStage1Interpolation leaves this operand at GL_SRC_COLOR,
    // which would weight by colour instead of alpha.
    texEnv(GL_OPERAND2_RGB, GL_SRC_ALPHA);
}

// Modulation alone would already make GL ignore the combiner settings; the operand is changed as
// well because it persists until the next use of GL_COMBINE.
void CCommonGLMaterialRenderer::endStage1Interpolation()
{
    if (hasMultitexture()) {
        selectUnit(1);
        texEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
        texEnv(GL_OPERAND2_RGB, GL_SRC_COLOR);
        selectUnit(0);
    }
}

bool CCommonGLMaterialRenderer::hasMultitexture() const
{
    return Driver->queryFeature(EVDF_MULTITEXTURE);
}

void CCommonGLMaterialRenderer::selectUnit(u32 index)
{
    if (CCommonGLExtensionHandler::MultiTextureExtension)
        Driver->setActiveTexture(GL_TEXTURE0 + index);
}

void CCommonGLMaterialRenderer::texEnv(GLenum pname, GLint value)
{
    Driver->setTexEnvi(pname, value);
}

void CCommonGLMaterialRenderer::texEnvScale(GLfloat scale)
{
    Driver->setTexEnvf(GL_RGB_SCALE, scale);
}

// Solid ------------------------------------------------------------------------

void CCommonGLMaterialRenderer_SOLID::onSetMaterial(const SMaterial& material,
                                                    const SMaterial& lastMaterial, bool reset,
                                                    IMaterialRendererServices* services)
{
    if (beginOneStage(material, lastMaterial, reset)) {
        selectUnit(0);
        texEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
}

void CCommonGLMaterialRenderer_SOLID_2_LAYER::onSetMaterial(const SMaterial& material,
                                                            const SMaterial& lastMaterial,
                                                            bool reset,
                                                            IMaterialRendererServices* services)
{
    // Vertex alpha 1 shows the stage 0 result alone and 0 shows layer 1 alone; at 0.25 the mix is
    // a quarter stage 0 and three quarters layer 1.
    if (beginTwoStages(material, lastMaterial, reset) && hasMultitexture())
        interpolateStage1(GL_PREVIOUS, GL_TEXTURE, GL_PRIMARY_COLOR);
}

void CCommonGLMaterialRenderer_SOLID_2_LAYER::onUnsetMaterial()
{
    endStage1Interpolation();
}

void CCommonGLMaterialRenderer_SOLID_2_LAYER_DECAL::onSetMaterial(
    const SMaterial& material, const SMaterial& lastMaterial, bool reset,
    IMaterialRendererServices* services)
{
    // The weight is layer 1's own alpha: at 1 it hides layer 0, at 0 it vanishes, and at 0.25 it
    // contributes a quarter over three quarters of stage 0.
    if (beginTwoStages(material, lastMaterial, reset) && hasMultitexture())
        interpolateStage1(GL_TEXTURE, GL_PREVIOUS, GL_TEXTURE);
}

void CCommonGLMaterialRenderer_SOLID_2_LAYER_DECAL::onUnsetMaterial()
{
    endStage1Interpolation();
}

// Light maps and detail -----------------------------------------------------------

void CCommonGLMaterialRenderer_LIGHTMAP::onSetMaterial(const SMaterial& material,
                                                       const SMaterial& lastMaterial, bool reset,
                                                       IMaterialRendererServices* services)
{
    // One object serves all light-map types, but going from one of them to another still changes
    // MaterialType, so the state below is set anew.
    if (!beginTwoStages(material, lastMaterial, reset))
        return;

    const s32 type = material.MaterialType;
    const bool lit = type == EMT_LIGHTMAP_LIGHTING || type == EMT_LIGHTMAP_LIGHTING_M2 ||
                     type == EMT_LIGHTMAP_LIGHTING_M4;
    // Acts on unit 0, left active by beginTwoStages. GL_REPLACE drops the vertex colour, and with
    // it any lighting result, while GL_MODULATE keeps it for the lit types.
    texEnv(GL_TEXTURE_ENV_MODE, lit ? GL_MODULATE : GL_REPLACE);

    if (hasMultitexture()) {
        selectUnit(1);
        texEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
        // GL_ADD_SIGNED gives previous + texture - 0.5, so a light map value of 0.5 leaves the
        // base colour alone. GL_MODULATE can only darken, until the scale below is applied.
        texEnv(GL_COMBINE_RGB, type == EMT_LIGHTMAP_ADD ? GL_ADD_SIGNED : GL_MODULATE);
        texEnv(GL_SRC0_RGB, GL_PREVIOUS);
        texEnv(GL_SRC1_RGB, GL_TEXTURE);
        texEnv(GL_COMBINE_ALPHA, GL_MODULATE);
        texEnv(GL_SRC0_ALPHA, GL_PREVIOUS);
        // Both alpha sources are the previous stage, which keeps the light map's alpha out of the
        // result.
        texEnv(GL_SRC1_ALPHA, GL_PREVIOUS);
        // The scale multiplies the combined colour before GL clamps it to 1: base 0.8 times light
        // 0.5 is 0.4, and a scale of 2 brings it back to 0.8. The remaining types set 1 explicitly
        // so that no earlier factor stays in effect.
        if (type == EMT_LIGHTMAP_M2 || type == EMT_LIGHTMAP_LIGHTING_M2)
            texEnvScale(2.f);
        else if (type == EMT_LIGHTMAP_M4 || type == EMT_LIGHTMAP_LIGHTING_M4)
            texEnvScale(4.f);
        else
            texEnvScale(1.f);
    }
}

void CCommonGLMaterialRenderer_LIGHTMAP::onUnsetMaterial()
{
    if (!hasMultitexture())
        return;
    selectUnit(1);
    // The scale belongs to unit 1 and acts on whatever GL_COMBINE mode runs there next.
    // interpolateStage1 does not set it, so a leftover 4 would brighten a two-layer material.
    texEnvScale(1.f);
    texEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    selectUnit(0);
    // Needed after the unlit types, whose GL_REPLACE on unit 0 would make the next material ignore
    // its vertex colour.
    texEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void CCommonGLMaterialRenderer_DETAIL_MAP::onSetMaterial(const SMaterial& material,
                                                         const SMaterial& lastMaterial, bool reset,
                                                         IMaterialRendererServices* services)
{
    if (beginTwoStages(material, lastMaterial, reset) && hasMultitexture()) {
        selectUnit(1);
        texEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
        // The result is previous + detail - 0.5: a detail value of 0.5 changes nothing, 0.7
        // brightens by 0.2 and 0.3 darkens by 0.2.
        texEnv(GL_COMBINE_RGB, GL_ADD_SIGNED);
        texEnv(GL_SRC0_RGB, GL_PREVIOUS);
        texEnv(GL_SRC1_RGB, GL_TEXTURE);
        selectUnit(0);
    }
}

void CCommonGLMaterialRenderer_DETAIL_MAP::onUnsetMaterial()
{
    selectUnit(1);
    texEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    selectUnit(0);
}

// Sphere maps and reflections --------------------------------------------------------

void CCommonGLMaterialRenderer_SPHERE_MAP::onSetMaterial(const SMaterial& material,
                                                         const SMaterial& lastMaterial, bool reset,
                                                         IMaterialRendererServices* services)
{
    // Only coordinate generation is switched on; the texture environment of unit 0 stays as it
    // was.
    if (beginOneStage(material, lastMaterial, reset))
        Driver->setTextureGenMode(0, CCommonGLDriver::ETGM_SIMPLE_SPHERE_MAP);
}

// Without this the next material on stage 0 would get generated coordinates instead of its own.
void CCommonGLMaterialRenderer_SPHERE_MAP::onUnsetMaterial()
{
    Driver->setTextureGenMode(0, CCommonGLDriver::ETGM_NONE);
}

namespace
{

// Shared by the opaque and the transparent reflection. Stage 1 adds its texture to the stage 0
// colour, and GL clamps the sum: 0.7 + 0.5 gives 1. Unit 1 is left active until unsetReflection
// runs.
void setReflection(CCommonGLDriver* driver)
{
    if (!driver->queryFeature(EVDF_MULTITEXTURE))
        return;
    if (CCommonGLExtensionHandler::MultiTextureExtension)
        driver->setActiveTexture(GL_TEXTURE1);
    driver->setTexEnvi(GL_TEXTURE_ENV_MODE, GL_COMBINE);
    driver->setTexEnvi(GL_COMBINE_RGB, GL_ADD);
    driver->setTexEnvi(GL_SRC0_RGB, GL_PREVIOUS);
    driver->setTexEnvi(GL_SRC1_RGB, GL_TEXTURE);
    if (CCommonGLExtensionHandler::MultiTextureExtension)
        driver->setTextureGenMode(1, CCommonGLDriver::ETGM_SIMPLE_SPHERE_MAP);
}

// Mirrors setReflection under the same conditions, so what was switched on there is switched off
// here, and ends with unit 0 active.
void unsetReflection(CCommonGLDriver* driver)
{
    if (!driver->queryFeature(EVDF_MULTITEXTURE))
        return;
    if (CCommonGLExtensionHandler::MultiTextureExtension)
        driver->setActiveTexture(GL_TEXTURE1);
    driver->setTexEnvi(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (CCommonGLExtensionHandler::MultiTextureExtension) {
        driver->setTextureGenMode(1, CCommonGLDriver::ETGM_NONE);
        driver->setActiveTexture(GL_TEXTURE0);
    }
}

} // namespace

void CCommonGLMaterialRenderer_REFLECTION_2_LAYER::onSetMaterial(
    const SMaterial& material, const SMaterial& lastMaterial, bool reset,
    IMaterialRendererServices* services)
{
    if (beginTwoStages(material, lastMaterial, reset))
        setReflection(Driver);
}

void CCommonGLMaterialRenderer_REFLECTION_2_LAYER::onUnsetMaterial()
{
    unsetReflection(Driver);
}

void CCommonGLMaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER::onSetMaterial(
    const SMaterial& material, const SMaterial& lastMaterial, bool reset,
    IMaterialRendererServices* services)
{
    if (beginTwoStages(material, lastMaterial, reset)) {
        setReflection(Driver);
        // Each channel becomes source + destination * (1 - source). Black leaves the frame
        // unchanged, and 0.4 over 0.5 gives 0.4 + 0.5 * 0.6 = 0.7, so the sum cannot pass 1.
        platform::gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
        platform::gl.glEnable(GL_BLEND);
    }
}

void CCommonGLMaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER::onUnsetMaterial()
{
    unsetReflection(Driver);
    // Blending is the only state this type adds to the opaque reflection, so it is all that is
    // left to undo.
    platform::gl.glDisable(GL_BLEND);
}

// Transparent types -------------------------------------------------------------------

void CCommonGLMaterialRenderer_TRANSPARENT_ADD_COLOR::onSetMaterial(
    const SMaterial& material, const SMaterial& lastMaterial, bool reset,
    IMaterialRendererServices* services)
{
    if (beginOneStage(material, lastMaterial, reset)) {
        // The frame keeps its full value and gains source * alpha: 0.6 at alpha 0.5 over 0.3 gives
        // 0.6. The result never gets darker, and alpha 0 draws nothing visible.
        platform::gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        selectUnit(0);
        texEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
        platform::gl.glEnable(GL_BLEND);
    }
}

void CCommonGLMaterialRenderer_TRANSPARENT_ADD_COLOR::onUnsetMaterial()
{
    platform::gl.glDisable(GL_BLEND);
}

namespace
{

// Colour from the texture modulated by the previous stage, alpha from the
// texture alone.
void setTextureAlphaCombine(CCommonGLDriver* driver)
{
    // Unit 0 has no stage before it, so GL_PREVIOUS means the vertex colour there. The vertex
    // alpha has no influence, since the alpha is replaced by the texture's.
    if (CCommonGLExtensionHandler::MultiTextureExtension)
        driver->setActiveTexture(GL_TEXTURE0);
    driver->setTexEnvi(GL_TEXTURE_ENV_MODE, GL_COMBINE);
    driver->setTexEnvi(GL_COMBINE_RGB, GL_MODULATE);
    driver->setTexEnvi(GL_SRC0_RGB, GL_TEXTURE);
    driver->setTexEnvi(GL_SRC1_RGB, GL_PREVIOUS);
    driver->setTexEnvi(GL_COMBINE_ALPHA, GL_REPLACE);
    driver->setTexEnvi(GL_SRC0_ALPHA, GL_TEXTURE);
}

} // namespace

void CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL::onSetMaterial(
    const SMaterial& material, const SMaterial& lastMaterial, bool reset,
    IMaterialRendererServices* services)
{
    // beginOneStage has to stay on the left of the ||: it binds the texture and sets the basic
    // states, and short-circuiting would skip it whenever Param1 differs.
    if (beginOneStage(material, lastMaterial, reset) || material.Param1 != lastMaterial.Param1) {
        setTextureAlphaCombine(Driver);
        // The texture alpha set up above becomes the weight: at 0.25 the pixel is a quarter source
        // and three quarters frame.
        platform::gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        platform::gl.glEnable(GL_BLEND);
    }
}

void CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL::onUnsetMaterial()
{
    platform::gl.glDisable(GL_BLEND);
}

void CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF::onSetMaterial(
    const SMaterial& material, const SMaterial& lastMaterial, bool reset,
    IMaterialRendererServices* services)
{
    if (beginOneStage(material, lastMaterial, reset)) {
        setTextureAlphaCombine(Driver);
        // The test keeps or drops whole fragments by the texture alpha passed through above. The
        // comparison and its reference value are not set here, so those in force in GL apply.
        platform::gl.glEnable(GL_ALPHA_TEST);
    }
}

void CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF::onUnsetMaterial()
{
    platform::gl.glDisable(GL_ALPHA_TEST);
}

void CCommonGLMaterialRenderer_TRANSPARENT_VERTEX_ALPHA::onSetMaterial(
    const SMaterial& material, const SMaterial& lastMaterial, bool reset,
    IMaterialRendererServices* services)
{
    if (beginOneStage(material, lastMaterial, reset)) {
        selectUnit(0);
        texEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
        // Alpha comes from the vertex alone; the texture's alpha is ignored, while the colours of
        // both are multiplied below.
        texEnv(GL_COMBINE_ALPHA, GL_REPLACE);
        texEnv(GL_SRC0_ALPHA, GL_PRIMARY_COLOR);
        texEnv(GL_COMBINE_RGB, GL_MODULATE);
        texEnv(GL_SRC0_RGB, GL_PRIMARY_COLOR);
        texEnv(GL_SRC1_RGB, GL_TEXTURE);
        // The source colour is added without being scaled by alpha; only the frame is weakened, by
        // 1 - alpha. Colour 0.2 at alpha 0.25 over 0.8 gives 0.2 + 0.6 = 0.8, so the colour has to
        // carry its alpha factor already for an ordinary blend.
        platform::gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        platform::gl.glEnable(GL_BLEND);
    }
}

// Returns the combiner to texture times previous for colour and alpha, GL's initial setting, so
// that a later GL_COMBINE user that sets only some of the sources finds the usual ones in the
// rest.
void CCommonGLMaterialRenderer_TRANSPARENT_VERTEX_ALPHA::onUnsetMaterial()
{
    texEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    texEnv(GL_COMBINE_ALPHA, GL_MODULATE);
    texEnv(GL_SRC0_ALPHA, GL_TEXTURE);
    texEnv(GL_SRC1_ALPHA, GL_PREVIOUS);
    texEnv(GL_COMBINE_RGB, GL_MODULATE);
    texEnv(GL_SRC0_RGB, GL_TEXTURE);
    texEnv(GL_SRC1_RGB, GL_PREVIOUS);
    platform::gl.glDisable(GL_BLEND);
}

void CCommonGLMaterialRenderer_TRANSPARENT_TEXTURE_VERTEX_ALPHA::onSetMaterial(
    const SMaterial& material, const SMaterial& lastMaterial, bool reset,
    IMaterialRendererServices* services)
{
    if (beginOneStage(material, lastMaterial, reset)) {
        selectUnit(0);
        // Modulation multiplies the alphas too: for a texture with alpha, 0.5 in the texture and
        // 0.5 in the vertex give 0.25, which is the weight in the blend below.
        texEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
        platform::gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        platform::gl.glEnable(GL_BLEND);
    }
}

void CCommonGLMaterialRenderer_TRANSPARENT_TEXTURE_VERTEX_ALPHA::onUnsetMaterial()
{
    platform::gl.glDisable(GL_BLEND);
}

// Unsupported ------------------------------------------------------------------------

void CCommonGLMaterialRenderer_UNSUPPORTED::onSetMaterial(const SMaterial& material,
                                                          const SMaterial& lastMaterial, bool reset,
                                                          IMaterialRendererServices* services)
{
    // Logged on each call. No texture is bound and no state is set, so whatever GL state was in
    // force stays.
    os::Printer::log("Unsupported material renderer", ELL_WARNING);
}

// One-texture blend ----------------------------------------------------------------------

namespace
{

// The position in the table is the code stored in Param1, so reordering entries would change the
// meaning of existing materials. Codes past the end select GL_ZERO.
GLenum blendFactor(u32 code)
{
    static const GLenum factors[] = {GL_ZERO,
                                     GL_ONE,
                                     GL_DST_COLOR,
                                     GL_ONE_MINUS_DST_COLOR,
                                     GL_SRC_COLOR,
                                     GL_ONE_MINUS_SRC_COLOR,
                                     GL_SRC_ALPHA,
                                     GL_ONE_MINUS_SRC_ALPHA,
                                     GL_DST_ALPHA,
                                     GL_ONE_MINUS_DST_ALPHA,
                                     GL_SRC_ALPHA_SATURATE};
    return code < sizeof(factors) / sizeof(factors[0]) ? factors[code] : GL_ZERO;
}

// Codes 6 to 10 are the alpha factors in the table of blendFactor, from GL_SRC_ALPHA to
// GL_SRC_ALPHA_SATURATE; the two must be changed together.
bool usesAlpha(u32 code)
{
    return code >= 6 && code <= 10;
}

// Param1 holds a packed word as a float; anything that is not a word in
// range packs nothing.
u32 packedWord(f32 value)
{
    // Written as a negated comparison so that NaN, which fails every comparison, is caught along
    // with negative values. The upper bound is 2^32, from which on the conversion to u32 would be
    // undefined.
    if (!(value >= 0.f) || value >= 4294967296.f)
        return 0;
    return static_cast<u32>(value);
}

} // namespace

void CCommonGLMaterialRenderer_ONETEXTURE_BLEND::onSetMaterial(const SMaterial& material,
                                                               const SMaterial& lastMaterial,
                                                               bool reset,
                                                               IMaterialRendererServices* services)
{
    // There is no type check here: two materials of this type can differ in Param1, so the state
    // is applied on every call.
    bindOneStage(material);
    Driver->setBasicRenderStates(material, lastMaterial, reset);

    // Param1 = 67079 is 0x010607: destination code 7 is GL_ONE_MINUS_SRC_ALPHA, source code 6 is
    // GL_SRC_ALPHA and the scale is 1. The three fields take up 24 bits, which an f32 holds
    // exactly.
    const u32 packed = packedWord(material.Param1);
    const u32 destination = packed & 0xFF;
    const u32 source = (packed >> 8) & 0xFF;
    const u32 scale = (packed >> 16) & 0xFF;

    texEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
    texEnv(GL_COMBINE_RGB, GL_MODULATE);
    texEnv(GL_SRC0_RGB, GL_TEXTURE);
    // GL accepts only 1, 2 and 4 for GL_RGB_SCALE, so the packed scale has to be one of these.
    texEnvScale(static_cast<GLfloat>(scale));

    platform::gl.glBlendFunc(blendFactor(source), blendFactor(destination));
    platform::gl.glEnable(GL_BLEND);

    // An alpha factor on either side calls for a defined source alpha, which is taken from the
    // texture alone.
    if (usesAlpha(source) || usesAlpha(destination)) {
        texEnv(GL_COMBINE_ALPHA, GL_REPLACE);
        texEnv(GL_SRC0_ALPHA, GL_TEXTURE);
        texEnv(GL_SRC1_RGB, GL_PRIMARY_COLOR);
    } else {
        texEnv(GL_SRC1_RGB, GL_PREVIOUS);
    }
}

void CCommonGLMaterialRenderer_ONETEXTURE_BLEND::onUnsetMaterial()
{
    texEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // The scale outlives the switch to modulation and would act again on the next material that
    // uses GL_COMBINE on this unit.
    texEnvScale(1.f);
    texEnv(GL_SRC1_RGB, GL_PREVIOUS);
    platform::gl.glDisable(GL_BLEND);
}

// 2-D ------------------------------------------------------------------------------------

void CCommonGLMaterialRenderer_2D_ALPHA::onSetMaterial(const SMaterial& material,
                                                       const SMaterial& lastMaterial, bool reset,
                                                       IMaterialRendererServices* services)
{
    // Like the one-texture blend, this is set on every call: the alpha flags can change while the
    // type stays the same.
    platform::gl.glEnable(GL_BLEND);
    platform::gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    Driver->setTexture(0, material.TextureLayer[0].Texture);
    Driver->setBasicRenderStates(material, lastMaterial, reset);

    const bool vertexAlpha = (material.Flags & EMF_USE_2D_VERTEX_ALPHA) != 0;
    const bool textureAlpha = (material.Flags & EMF_USE_2D_TEXTURE_ALPHA) != 0;
    // With exactly one flag set, the combiner picks that alpha alone; the colour is texture times
    // vertex either way. For texture alpha 0.2 and vertex alpha 0.5, the vertex flag alone gives
    // 0.5 and the texture flag alone 0.2. With both flags or neither, plain modulation multiplies
    // them to 0.1.
    if (vertexAlpha != textureAlpha) {
        texEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
        texEnv(GL_COMBINE_ALPHA, GL_REPLACE);
        texEnv(GL_SRC0_ALPHA, vertexAlpha ? GL_PRIMARY_COLOR : GL_TEXTURE);
        texEnv(GL_COMBINE_RGB, GL_MODULATE);
        texEnv(GL_SRC0_RGB, GL_TEXTURE);
        texEnv(GL_SRC1_RGB, GL_PRIMARY_COLOR);
    } else {
        texEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
}

void CCommonGLMaterialRenderer_2D_ALPHA::onUnsetMaterial()
{
    platform::gl.glDisable(GL_BLEND);
    // Leaving GL_COMBINE makes GL ignore the alpha source chosen for this material, so the
    // combiner settings themselves can stay.
    texEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

} // namespace video
} // namespace viz
