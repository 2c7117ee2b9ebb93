#pragma once

#include "engine/video/gles/CCommonGLMaterialRenderer.h"

//! The game's own fixed-function renderers. They set their texture
//! environment through the driver's per-unit cache, so the driver's renderers
//! and these never disagree about what GL holds.
class GameMaterialRenderer : public viz::video::CCommonGLMaterialRenderer
{
public:
    using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;

protected:
    //! The environment colour of the active unit; always sent.
    static void sendEnvColor(viz::f32 r, viz::f32 g, viz::f32 b, viz::f32 a);
    //! Sphere-map coordinates on unit 1; off also makes unit 0 active again.
    void reflectionOnUnit1(bool on);
    static void blendByAlpha();
    //! Stages from 2 unbound, the basic states, then layer 0 on stage 0;
    //! true when the renderer's own state is to be applied.
    bool beginAfterStates(const viz::video::SMaterial& material,
                          const viz::video::SMaterial& lastMaterial, bool reset);
    //! Stages from 2 unbound, layers 0 and 1 on stages 0 and 1, then the
    //! basic states; true when the renderer's own state is to be applied.
    bool beginTwoLayers(const viz::video::SMaterial& material,
                        const viz::video::SMaterial& lastMaterial, bool reset);
};

//! A renderer registered twice, opaque and transparent: the flag changes only
//! what isTransparent answers.
class FlaggedRenderer : public GameMaterialRenderer
{
public:
    FlaggedRenderer(viz::video::CCommonGLDriver* driver, bool transparent)
        : GameMaterialRenderer(driver), Transparent(transparent)
    {}

    bool isTransparent() const override { return Transparent; }

protected:
    //! Stage 0 alone bound; unit 0 modulates its texture by source 1 of the
    //! colours (the previous colour or the constant) and its alpha by the
    //! constant, blending by alpha.
    bool beginScaled(const viz::video::SMaterial& material,
                     const viz::video::SMaterial& lastMaterial, bool reset);
    void scaleByConstant(GLint rgbSource1);

    bool Transparent;
};

//! Two textures multiplied into what is drawn: destination × source + destination.
class CustomRenderer : public GameMaterialRenderer
{
public:
    using GameMaterialRenderer::GameMaterialRenderer;

    void onSetMaterial(const viz::video::SMaterial& material,
                       const viz::video::SMaterial& lastMaterial, bool resetAllRenderstates,
                       viz::video::IMaterialRendererServices* services) override;
    void onUnsetMaterial() override;
    viz::u32 getVertexAttributeMask() const override { return 0x37; }
};

//! Layer 1 as a sphere-mapped reflection laid over layer 0 as a decal.
class R_Decal_Reflection_2_Layer : public FlaggedRenderer
{
public:
    using FlaggedRenderer::FlaggedRenderer;

    void onSetMaterial(const viz::video::SMaterial& material,
                       const viz::video::SMaterial& lastMaterial, bool resetAllRenderstates,
                       viz::video::IMaterialRendererServices* services) override;
    void onUnsetMaterial() override;
    viz::u32 getVertexAttributeMask() const override { return 0x37; }
};

//! Texture × vertex colour with the alpha scaled by parameter 1; blends by
//! alpha in both variants.
class R_Alpha_Scale : public FlaggedRenderer
{
public:
    using FlaggedRenderer::FlaggedRenderer;

    void onSetMaterial(const viz::video::SMaterial& material,
                       const viz::video::SMaterial& lastMaterial, bool resetAllRenderstates,
                       viz::video::IMaterialRendererServices* services) override;
    void onUnsetMaterial() override;
    viz::u32 getVertexAttributeMask() const override { return 0x15; }
};

//! The texture scaled channel by channel by parameters 1 to 4 (red, green,
//! blue, alpha); blends by alpha in both variants.
class R_RGBA_Scale : public FlaggedRenderer
{
public:
    using FlaggedRenderer::FlaggedRenderer;

    void onSetMaterial(const viz::video::SMaterial& material,
                       const viz::video::SMaterial& lastMaterial, bool resetAllRenderstates,
                       viz::video::IMaterialRendererServices* services) override;
    void onUnsetMaterial() override;
    viz::u32 getVertexAttributeMask() const override { return 0x15; }
};

//! Blending by the vertex alpha alone.
class OnlyVertexAlpah : public GameMaterialRenderer
{
public:
    using GameMaterialRenderer::GameMaterialRenderer;

    void onSetMaterial(const viz::video::SMaterial& material,
                       const viz::video::SMaterial& lastMaterial, bool resetAllRenderstates,
                       viz::video::IMaterialRendererServices* services) override;
    void onUnsetMaterial() override;
    bool isTransparent() const override { return true; }
    viz::u32 getVertexAttributeMask() const override { return 0x17; }
};

//! One user clip plane, parameters 1 to 4 its equation.
class ClipPlaneMaterial : public GameMaterialRenderer
{
public:
    using GameMaterialRenderer::GameMaterialRenderer;

    void onSetMaterial(const viz::video::SMaterial& material,
                       const viz::video::SMaterial& lastMaterial, bool resetAllRenderstates,
                       viz::video::IMaterialRendererServices* services) override;
    void onUnsetMaterial() override;
    viz::u32 getVertexAttributeMask() const override { return 0x17; }
};

//! Layer 1 × c + layer 0 × (1 − c), c being parameter 1.
class TextureBlend : public GameMaterialRenderer
{
public:
    using GameMaterialRenderer::GameMaterialRenderer;

    void onSetMaterial(const viz::video::SMaterial& material,
                       const viz::video::SMaterial& lastMaterial, bool resetAllRenderstates,
                       viz::video::IMaterialRendererServices* services) override;
    void onUnsetMaterial() override;
    viz::u32 getVertexAttributeMask() const override { return 0x17; }
};

//! Creates the ten renderers and registers them with the driver, which takes
//! its own reference to each; answers the material type of the first
//! ("custom_renderer"), the others following in order, or -1 without a driver.
viz::s32 initializeCustomRenderers(viz::video::CCommonGLDriver* driver);
