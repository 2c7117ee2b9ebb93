#pragma once

#include "engine/video/EDriverFeatures.h"
#include "engine/vizTypes.h"
#include "platform/gl/GLDispatch.h"

namespace viz
{
namespace video
{

//! Positions of the extension names the driver reads in the GL registry's
//! list (the flag numbers of CCommonGLExtensionHandler).
enum E_OPENGL_FEATURES
{
    EOGLF_ARB_multisample = 29,
    EOGLF_ARB_point_sprite = 34,
    EOGLF_ARB_texture_non_power_of_two = 50,
    EOGLF_EXT_framebuffer_object = 100,
    EOGLF_EXT_texture_filter_anisotropic = 143,
    EOGLF_OES_framebuffer_object = 312,
    EOGLF_OES_matrix_palette = 314,
    EOGLF_OES_point_sprite = 316,
    EOGLF_OES_texture_npot = 339,

    //! Length of the registry list.
    EOGLF_COUNT = 357
};

//! An extension name with its position in the registry list.
struct SOpenGLFeatureString
{
    E_OPENGL_FEATURES Feature;
    const c8* Name;
};

//! The names the driver looks for in GL_EXTENSIONS; the rest of the registry
//! list would set flags nobody reads.
extern const SOpenGLFeatureString OpenGLFeatureStrings[];
extern const u32 OpenGLFeatureStringCount;

//! Probes the GL implementation once: version, extensions and limits.
class CCommonGLExtensionHandler
{
public:
    //! Every switch of the active texture unit is guarded by it.
    static const bool MultiTextureExtension = true;

    CCommonGLExtensionHandler();

    //! Reads GL_VERSION, GL_EXTENSIONS and the limits of the current context.
    void initExtensions(bool stencilBuffer);

    //! Answers the driver features by the extension flags.
    bool queryFeature(E_VIDEO_DRIVER_FEATURE feature) const;

    //! Whether extension flag `feature` was found.
    bool queryOpenGLFeature(u32 feature) const
    {
        return feature < EOGLF_COUNT && (ExtensionFlags[feature >> 5] & (1u << (feature & 31)));
    }

    //! Replaces GL_EXTENSIONS for the probes that follow, so that the paths
    //! for present and missing extensions can be tried on any GL; null goes
    //! back to GL's own list. The text must outlive the probes.
    static void setExtensionStringOverride(const c8* extensions);

    //! Reads the version number out of a GL_VERSION text: 100 x major +
    //! tenths rounded up; 0 without a number.
    static s32 parseVersion(const c8* versionText);

    bool StencilBufferRequested;
    bool MultisampleSupported;
    bool AnisotropicFilterSupported;
    //! Texture units the driver uses, at most MATERIAL_MAX_TEXTURES.
    s32 TextureUnitCount;
    s32 LightLimit;
    s32 IndexLimit;
    f32 AnisotropyLimit;
    //! User clip planes; never raised, so none are available.
    u32 UserClipPlaneCount;
    s32 PaletteMatrixLimit;
    s32 VertexUnitLimit;
    //! 100 x major + tenths: 102 for 1.1.
    s32 GLVersion;
    //! The unit last selected with glActiveTexture.
    GLenum ActiveTextureUnit;
    //! The unit last selected with glClientActiveTexture.
    GLenum ClientActiveTextureUnit;
    //! Bit k: name k of the registry list is in GL_EXTENSIONS.
    u32 ExtensionFlags[12];

private:
    void scanExtensions(const c8* extensions);
};

} // namespace video
} // namespace viz
