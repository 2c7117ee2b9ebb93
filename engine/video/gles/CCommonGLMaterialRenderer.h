#pragma once

#include "engine/video/IMaterialRenderer.h"
#include "platform/gl/GLDispatch.h"

namespace viz
{
namespace video
{

class CCommonGLDriver;

//! Base of the built-in fixed-function renderers: they talk to their driver
//! directly, not through the services argument. The driver owns them, so
//! they hold no reference to it.
class CCommonGLMaterialRenderer : public IMaterialRenderer
{
public:
    explicit CCommonGLMaterialRenderer(CCommonGLDriver* driver) : Driver(driver) {}

protected:
    //! The renderer's own state is applied when the type changes or every
    //! state is reset.
    static bool typeChanged(const SMaterial& material, const SMaterial& lastMaterial,
                            bool resetAllRenderstates);
    //! Binds layer 0 alone, or layers 1 and 0, switching off the other stages;
    //! unit 0 ends active.
    void bindOneStage(const SMaterial& material);
    void bindTwoStages(const SMaterial& material);
    //! Binds the layers and sets the driver's basic states; true when the
    //! renderer's own state is to be applied.
    bool beginOneStage(const SMaterial& material, const SMaterial& lastMaterial, bool reset);
    bool beginTwoStages(const SMaterial& material, const SMaterial& lastMaterial, bool reset);
    //! Stage 1 mixes source0 and source1 by the alpha of source2, its alpha
    //! taken from the vertex colour; the end form returns stage 1 to
    //! modulation, with unit 0 active.
    void interpolateStage1(GLint source0, GLint source1, GLint source2);
    void endStage1Interpolation();
    bool hasMultitexture() const;
    //! Makes unit GL_TEXTURE0 + index active, when units can be switched.
    void selectUnit(u32 index);
    void texEnv(GLenum pname, GLint value);
    void texEnvScale(GLfloat scale);

    CCommonGLDriver* Driver;
};

//! One texture modulated by the vertex colour.
class CCommonGLMaterialRenderer_SOLID : public CCommonGLMaterialRenderer
{
public:
    using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;

    void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                       bool resetAllRenderstates, IMaterialRendererServices* services) override;
    u32 getVertexAttributeMask() const override { return 0x15; }
};

//! Two layers blended by the vertex alpha.
class CCommonGLMaterialRenderer_SOLID_2_LAYER : public CCommonGLMaterialRenderer
{
public:
    using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;

    void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                       bool resetAllRenderstates, IMaterialRendererServices* services) override;
    void onUnsetMaterial() override;
    u32 getVertexAttributeMask() const override { return 0x35; }
};

//! Layer 1 laid over layer 0 by its own alpha.
class CCommonGLMaterialRenderer_SOLID_2_LAYER_DECAL : public CCommonGLMaterialRenderer
{
public:
    using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;

    void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                       bool resetAllRenderstates, IMaterialRendererServices* services) override;
    void onUnsetMaterial() override;
    u32 getVertexAttributeMask() const override { return 0x35; }
};

//! Layer 1 as a light map; one object serves the seven light-map types,
//! told apart by the material type.
class CCommonGLMaterialRenderer_LIGHTMAP : public CCommonGLMaterialRenderer
{
public:
    using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;

    void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                       bool resetAllRenderstates, IMaterialRendererServices* services) override;
    void onUnsetMaterial() override;
    u32 getVertexAttributeMask() const override { return 0x35; }
};

//! Layer 1 added signed as detail.
class CCommonGLMaterialRenderer_DETAIL_MAP : public CCommonGLMaterialRenderer
{
public:
    using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;

    void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                       bool resetAllRenderstates, IMaterialRendererServices* services) override;
    void onUnsetMaterial() override;
    u32 getVertexAttributeMask() const override { return 0x35; }
};

//! Layer 0 sphere-mapped from the normals.
class CCommonGLMaterialRenderer_SPHERE_MAP : public CCommonGLMaterialRenderer
{
public:
    using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;

    void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                       bool resetAllRenderstates, IMaterialRendererServices* services) override;
    void onUnsetMaterial() override;
    u32 getVertexAttributeMask() const override { return 0x17; }
};

//! Layer 1 sphere-mapped and added.
class CCommonGLMaterialRenderer_REFLECTION_2_LAYER : public CCommonGLMaterialRenderer
{
public:
    using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;

    void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                       bool resetAllRenderstates, IMaterialRendererServices* services) override;
    void onUnsetMaterial() override;
    u32 getVertexAttributeMask() const override { return 0x37; }
};

//! Added to what is drawn.
class CCommonGLMaterialRenderer_TRANSPARENT_ADD_COLOR : public CCommonGLMaterialRenderer
{
public:
    using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;

    void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                       bool resetAllRenderstates, IMaterialRendererServices* services) override;
    void onUnsetMaterial() override;
    bool isTransparent() const override { return true; }
    u32 getVertexAttributeMask() const override { return 0x15; }
};

//! Blended by the texture's alpha.
class CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL : public CCommonGLMaterialRenderer
{
public:
    using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;

    void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                       bool resetAllRenderstates, IMaterialRendererServices* services) override;
    void onUnsetMaterial() override;
    bool isTransparent() const override { return true; }
    u32 getVertexAttributeMask() const override { return 0x15; }
};

//! Cut out by the texture's alpha; not blended, so sorted with the solids.
class CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF : public CCommonGLMaterialRenderer
{
public:
    using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;

    void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                       bool resetAllRenderstates, IMaterialRendererServices* services) override;
    void onUnsetMaterial() override;
    u32 getVertexAttributeMask() const override { return 0x15; }
};

//! Blended by the vertex alpha.
class CCommonGLMaterialRenderer_TRANSPARENT_VERTEX_ALPHA : public CCommonGLMaterialRenderer
{
public:
    using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;

    void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                       bool resetAllRenderstates, IMaterialRendererServices* services) override;
    void onUnsetMaterial() override;
    bool isTransparent() const override { return true; }
    u32 getVertexAttributeMask() const override { return 0x15; }
};

//! The reflection, blended by its colour.
class CCommonGLMaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER : public CCommonGLMaterialRenderer
{
public:
    using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;

    void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                       bool resetAllRenderstates, IMaterialRendererServices* services) override;
    void onUnsetMaterial() override;
    bool isTransparent() const override { return true; }
    u32 getVertexAttributeMask() const override { return 0x37; }
};

//! The normal-map and parallax-map types, which this driver cannot draw:
//! one object for all six.
class CCommonGLMaterialRenderer_UNSUPPORTED : public CCommonGLMaterialRenderer
{
public:
    using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;

    void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                       bool resetAllRenderstates, IMaterialRendererServices* services) override;
    u32 getVertexAttributeMask() const override { return 0; }
    s32 getRenderCapability() const override { return 1; }
};

//! One texture with the blend factors and colour scale packed in Param1.
class CCommonGLMaterialRenderer_ONETEXTURE_BLEND : public CCommonGLMaterialRenderer
{
public:
    using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;

    void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                       bool resetAllRenderstates, IMaterialRendererServices* services) override;
    void onUnsetMaterial() override;
    u32 getVertexAttributeMask() const override { return 0x15; }
};

//! The texture modulated and blended by its alpha.
class CCommonGLMaterialRenderer_TRANSPARENT_TEXTURE_VERTEX_ALPHA : public CCommonGLMaterialRenderer
{
public:
    using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;

    void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                       bool resetAllRenderstates, IMaterialRendererServices* services) override;
    void onUnsetMaterial() override;
    bool isTransparent() const override { return true; }
    u32 getVertexAttributeMask() const override { return 0x15; }
};

//! 2-D drawing with texture or vertex alpha.
class CCommonGLMaterialRenderer_2D_ALPHA : public CCommonGLMaterialRenderer
{
public:
    using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;

    void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                       bool resetAllRenderstates, IMaterialRendererServices* services) override;
    void onUnsetMaterial() override;
    bool isTransparent() const override { return true; }
    u32 getVertexAttributeMask() const override { return 0x15; }
};

} // namespace video
} // namespace viz
