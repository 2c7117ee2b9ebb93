/*
 * Sets and undoes the fixed-function GL state behind the game's material types, and registers the
 * renderers with the driver. Each onSetMaterial starts with a begin helper that binds textures and
 * sends the basic states on every call. The renderer's own blending, texture environment or clip
 * plane follows when the helper reports a change or, in the two scaled renderers, when a parameter
 * differs. Those parameters come out of the material through MaterialParams. The texture
 * environment belongs to the active unit, so the order of unit selection and writes matters
 * throughout.
 */
#include "game/render/GameMaterialRenderers.h"

#include "engine/VizMemory.h"
#include "engine/video/gles/CCommonGLDriver.h"
#include "game/render/MaterialParams.h"

using namespace viz;
using video::CCommonGLDriver;
using video::CCommonGLExtensionHandler;
using video::SMaterial;

// Shared steps ----------------------------------------------------------------

void GameMaterialRenderer::sendEnvColor(f32 r, f32 g, f32 b, f32 a)
{
    const GLfloat color[4] = {r, g, b, a};
    platform::gl.glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color);
}

void GameMaterialRenderer::reflectionOnUnit1(bool on)
{
    // Without multitexturing there is no unit 1 to switch, and the active unit stays as it was.
    if (!CCommonGLExtensionHandler::MultiTextureExtension)
        return;
    Driver->setTextureGenMode(1,
                              on ? CCommonGLDriver::ETGM_SPHERE_MAP : CCommonGLDriver::ETGM_NONE);
    if (!on)
        Driver->setActiveTexture(GL_TEXTURE0);
}

void GameMaterialRenderer::blendByAlpha()
{
    // A source alpha of 0.25 gives a quarter of the new colour plus three quarters of what is
    // already drawn.
    platform::gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    platform::gl.glEnable(GL_BLEND);
}

bool GameMaterialRenderer::beginAfterStates(const SMaterial& material,
                                            const SMaterial& lastMaterial, bool reset)
{
    Driver->disableTextures(2);
    Driver->setBasicRenderStates(material, lastMaterial, reset);
    Driver->setTexture(0, material.TextureLayer[0].Texture);
    // Textures and basic states were refreshed above even if this answers false, since two
    // materials of one type can still differ in them.
    return typeChanged(material, lastMaterial, reset);
}

bool GameMaterialRenderer::beginTwoLayers(const SMaterial& material, const SMaterial& lastMaterial,
                                          bool reset)
{
    Driver->disableTextures(2);
    Driver->setTexture(0, material.TextureLayer[0].Texture);
    Driver->setTexture(1, material.TextureLayer[1].Texture);
    Driver->setBasicRenderStates(material, lastMaterial, reset);
    return typeChanged(material, lastMaterial, reset);
}

namespace
{

bool paramDiffers(const SMaterial& a, const SMaterial& b, u32 index)
{
    // An exact comparison: any change of value counts, however small, and a NaN differs even from
    // itself, so it is sent again each time.
    return MaterialParams::get(a, index) != MaterialParams::get(b, index);
}

} // namespace

// Custom ------------------------------------------------------------------------

void CustomRenderer::onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                                   bool reset, video::IMaterialRendererServices*)
{
    if (!beginTwoLayers(material, lastMaterial, reset))
        return;
    // The source can brighten but not darken: 0.4 drawn over 0.5 gives 0.4 × 0.5 + 0.5 = 0.7, and
    // a black source leaves the picture as it was.
    platform::gl.glBlendFunc(GL_DST_COLOR, GL_ONE);
    platform::gl.glEnable(GL_BLEND);
}

void CustomRenderer::onUnsetMaterial()
{
    if (hasMultitexture()) {
        selectUnit(1);
        texEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
        reflectionOnUnit1(false);
    }
    platform::gl.glDisable(GL_BLEND);
}

// Decal reflection --------------------------------------------------------------

void R_Decal_Reflection_2_Layer::onSetMaterial(const SMaterial& material,
                                               const SMaterial& lastMaterial, bool reset,
                                               video::IMaterialRendererServices*)
{
    if (!beginTwoLayers(material, lastMaterial, reset))
        return;
    if (hasMultitexture()) {
        selectUnit(1);
        // Decal mode mixes layer 1 over the result of unit 0 by layer 1's own alpha and passes
        // unit 0's alpha on unchanged, so the reflection does not alter how transparent the
        // surface is.
        texEnv(GL_TEXTURE_ENV_MODE, GL_DECAL);
        reflectionOnUnit1(true);
    }
    // Here the flag also picks the blending. The opaque variant turns it off explicitly instead of
    // relying on what was set before.
    if (Transparent)
        blendByAlpha();
    else
        platform::gl.glDisable(GL_BLEND);
}

void R_Decal_Reflection_2_Layer::onUnsetMaterial()
{
    if (!hasMultitexture())
        return;
    selectUnit(1);
    // The environment goes back before the reflection is switched off, because switching it off
    // makes unit 0 active and a later write would miss unit 1.
    texEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    reflectionOnUnit1(false);
    if (Transparent)
        platform::gl.glDisable(GL_BLEND);
}

// Scaled renderers ------------------------------------------------------------------
// Unit 0 is selected first: unbinding stage 1 can leave unit 1 active while
// stage 0 keeps its texture, and the environment must reach the unit that draws.

void FlaggedRenderer::scaleByConstant(GLint rgbSource1)
{
    // On unit 0, GL_PREVIOUS means the incoming vertex colour, so that source gives texture ×
    // vertex colour, while GL_CONSTANT gives texture × constant and leaves the vertex colour out.
    // Alpha is texture alpha × constant alpha either way: 0.8 with a constant of 0.5 becomes 0.4,
    // which then drives the blending.
    texEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
    texEnv(GL_COMBINE_RGB, GL_MODULATE);
    texEnv(GL_SRC0_RGB, GL_TEXTURE);
    texEnv(GL_SRC1_RGB, rgbSource1);
    texEnv(GL_COMBINE_ALPHA, GL_MODULATE);
    texEnv(GL_SRC0_ALPHA, GL_TEXTURE);
    texEnv(GL_SRC1_ALPHA, GL_CONSTANT);
    blendByAlpha();
}

bool FlaggedRenderer::beginScaled(const SMaterial& material, const SMaterial& lastMaterial,
                                  bool reset)
{
    // Unbinding from stage 1 up keeps a second texture of the previous material out of the result.
    Driver->disableTextures(1);
    Driver->setTexture(0, material.TextureLayer[0].Texture);
    Driver->setBasicRenderStates(material, lastMaterial, reset);
    return typeChanged(material, lastMaterial, reset);
}

void R_Alpha_Scale::onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                                  bool reset, video::IMaterialRendererServices*)
{
    // The begin helper must stay the first operand: it binds the textures, and the short circuit
    // would skip it if the parameter test came first. That test lets a parameter animated from 0.3
    // to 0.4 take effect while the type stays the same.
    if (!beginScaled(material, lastMaterial, reset) && !paramDiffers(material, lastMaterial, 0))
        return;
    selectUnit(0);
    const f32 p = MaterialParams::get(material, 0);
    // The fourth value is the one that counts, since the colour half reads GL_PREVIOUS and not the
    // constant.
    sendEnvColor(p, p, p, p);
    scaleByConstant(GL_PREVIOUS);
}

void R_Alpha_Scale::onUnsetMaterial()
{
    selectUnit(0);
    // In plain modulate mode GL ignores the combine settings, so this line alone brings back
    // texture × colour.
    texEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    texEnv(GL_COMBINE_RGB, GL_MODULATE);
    texEnv(GL_COMBINE_ALPHA, GL_REPLACE);
    platform::gl.glDisable(GL_BLEND);
}

void R_RGBA_Scale::onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                                 bool reset, video::IMaterialRendererServices*)
{
    bool changed = beginScaled(material, lastMaterial, reset);
    // The parameters are compared only when the type itself gave no reason to send the state, and
    // the search ends at the first difference.
    for (u32 i = 0; i < 4 && !changed; ++i)
        changed = paramDiffers(material, lastMaterial, i);
    if (!changed)
        return;
    selectUnit(0);
    // Values of 1, 0.5, 0.5, 1 keep red and alpha and halve green and blue.
    sendEnvColor(MaterialParams::get(material, 0), MaterialParams::get(material, 1),
                 MaterialParams::get(material, 2), MaterialParams::get(material, 3));
    scaleByConstant(GL_CONSTANT);
}

void R_RGBA_Scale::onUnsetMaterial()
{
    selectUnit(0);
    texEnv(GL_TEXTURE_ENV_MODE, GL_MODULATE);
    Driver->setTexEnvf(GL_ALPHA_SCALE, 1.f);
    platform::gl.glDisable(GL_BLEND);
}

// Vertex alpha and clip plane ----------------------------------------------------------

void OnlyVertexAlpah::onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                                    bool reset, video::IMaterialRendererServices*)
{
    if (beginAfterStates(material, lastMaterial, reset))
        blendByAlpha();
}

void OnlyVertexAlpah::onUnsetMaterial()
{
    platform::gl.glDisable(GL_BLEND);
}

void ClipPlaneMaterial::onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                                      bool reset, video::IMaterialRendererServices*)
{
    if (!beginAfterStates(material, lastMaterial, reset))
        return;
    // GL takes the plane through the model-view matrix current now.
    const GLfloat equation[4] = {MaterialParams::get(material, 0), MaterialParams::get(material, 1),
                                 MaterialParams::get(material, 2),
                                 MaterialParams::get(material, 3)};
    // Points where a·x + b·y + c·z + d is 0 or more are kept: 0, 1, 0, -2 keeps y from 2 upwards,
    // in the object space of that matrix. The matrix therefore has to be loaded before this
    // material is set.
    platform::gl.glEnable(GL_CLIP_PLANE0);
    platform::gl.glClipPlanef(GL_CLIP_PLANE0, equation);
}

void ClipPlaneMaterial::onUnsetMaterial()
{
    platform::gl.glDisable(GL_CLIP_PLANE0);
}

// Texture blend ----------------------------------------------------------------------

void TextureBlend::onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                                 bool reset, video::IMaterialRendererServices*)
{
    const bool changed = beginAfterStates(material, lastMaterial, reset);
    // The helper binds stage 0 alone, so layer 1 is bound here, ahead of the early return, to
    // follow a texture change within the same type.
    Driver->setTexture(1, material.TextureLayer[1].Texture);
    if (!changed)
        return;
    const f32 c = MaterialParams::get(material, 0);
    sendEnvColor(c, c, c, c);
    selectUnit(1);
    texEnv(GL_TEXTURE_ENV_MODE, GL_COMBINE);
    sendEnvColor(c, c, c, c);
    // Interpolation computes source 0 × source 2 + source 1 × (1 − source 2). Source 2 is the
    // constant's alpha, c, so c = 0.25 shows a quarter of layer 1 and three quarters of what unit
    // 0 passed on.
    texEnv(GL_COMBINE_RGB, GL_INTERPOLATE);
    texEnv(GL_SRC0_RGB, GL_TEXTURE);
    texEnv(GL_SRC1_RGB, GL_PREVIOUS);
    texEnv(GL_SRC2_RGB, GL_CONSTANT);
    texEnv(GL_OPERAND2_RGB, GL_SRC_ALPHA);
}

void TextureBlend::onUnsetMaterial()
{
    endStage1Interpolation();
}

// Registration --------------------------------------------------------------------------

namespace
{

void add(CCommonGLDriver* driver, video::IMaterialRenderer* renderer, const c8* name, s32* first)
{
    const s32 type = driver->addMaterialRenderer(renderer, name);
    // Gives up the creator's reference; the one the driver took keeps the renderer alive.
    renderer->drop();
    // Records the first type number that is not negative; later registrations leave it alone.
    if (*first < 0)
        *first = type;
}

} // namespace

s32 initializeCustomRenderers(CCommonGLDriver* driver)
{
    if (!driver)
        return -1;
    s32 first = -1;
    // The order of these calls fixes the order of the type numbers, so inserting or moving one
    // shifts those after it for code that counts from the first.
    add(driver, VIZ_NEW CustomRenderer(driver), "custom_renderer", &first);
    add(driver, VIZ_NEW R_Decal_Reflection_2_Layer(driver, false), "R_Decal_Reflection_2_Layer",
        &first);
    add(driver, VIZ_NEW R_Decal_Reflection_2_Layer(driver, true),
        "R_Transparent_Decal_Reflection_2_Layer", &first);
    add(driver, VIZ_NEW R_Alpha_Scale(driver, false), "R_Alpha_Scale", &first);
    add(driver, VIZ_NEW R_Alpha_Scale(driver, true), "R_Transparent_Alpha_Scale", &first);
    add(driver, VIZ_NEW R_RGBA_Scale(driver, false), "R_RGBA_Scale", &first);
    add(driver, VIZ_NEW R_RGBA_Scale(driver, true), "R_Transparent_RGBA_Scale", &first);
    add(driver, VIZ_NEW OnlyVertexAlpah(driver), "Only_Transparent_RGBA", &first);
    add(driver, VIZ_NEW ClipPlaneMaterial(driver), "clip_plane_material", &first);
    add(driver, VIZ_NEW TextureBlend(driver), "texture_blend_material", &first);
    return first;
}
