/*
 * Finds out what the GL implementation offers and keeps the answers for the driver to consult. The
 * probe parses the version text, turns the extension list into a bit set and then reads the
 * limits, so it needs a current GL context. Feature queries made before the probe see an empty bit
 * set. The extension text can be replaced through one pointer shared by all handler objects, while
 * the version and the limits still come from GL.
 */
#include "engine/video/gles/CCommonGLExtensionHandler.h"

#include <cmath>
#include <cstring>

#include "engine/core/fast_atof.h"
#include "engine/core/vizString.h"
#include "engine/os.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace video
{

const SOpenGLFeatureString OpenGLFeatureStrings[] = {
    {EOGLF_ARB_multisample, "GL_ARB_multisample"},
    {EOGLF_ARB_point_sprite, "GL_ARB_point_sprite"},
    {EOGLF_ARB_texture_non_power_of_two, "GL_ARB_texture_non_power_of_two"},
    {EOGLF_EXT_framebuffer_object, "GL_EXT_framebuffer_object"},
    {EOGLF_EXT_texture_filter_anisotropic, "GL_EXT_texture_filter_anisotropic"},
    {EOGLF_OES_framebuffer_object, "GL_OES_framebuffer_object"},
    {EOGLF_OES_matrix_palette, "GL_OES_matrix_palette"},
    {EOGLF_OES_point_sprite, "GL_OES_point_sprite"},
    {EOGLF_OES_texture_npot, "GL_OES_texture_npot"},
};

// Counted here because the header declares the array without a size, so other sources cannot apply
// sizeof to it.
const u32 OpenGLFeatureStringCount = sizeof(OpenGLFeatureStrings) / sizeof(OpenGLFeatureStrings[0]);

namespace
{

const c8* ExtensionStringOverride = nullptr;

// glGetString can return null, for instance after an error; parseVersion and scanExtensions both
// accept that.
const c8* glText(GLenum name)
{
    return reinterpret_cast<const c8*>(platform::gl.glGetString(name));
}

} // namespace

// The flags have to start at zero because scanExtensions sets bits and never clears one. An
// AnisotropyLimit of 1 stays in force when the extension is absent.
CCommonGLExtensionHandler::CCommonGLExtensionHandler()
    : StencilBufferRequested(false), MultisampleSupported(false), AnisotropicFilterSupported(false),
      TextureUnitCount(1), LightLimit(1), IndexLimit(65535), AnisotropyLimit(1.f),
      UserClipPlaneCount(0), PaletteMatrixLimit(0), VertexUnitLimit(0), GLVersion(0),
      ActiveTextureUnit(GL_TEXTURE0), ClientActiveTextureUnit(GL_TEXTURE0), ExtensionFlags{}
{}

void CCommonGLExtensionHandler::setExtensionStringOverride(const c8* extensions)
{
    ExtensionStringOverride = extensions;
}

s32 CCommonGLExtensionHandler::parseVersion(const c8* versionText)
{
    const core::string<c8> version(versionText ? versionText : "");

    // The number is the single character before the first '.' up to the
    // next space: "OpenGL ES-CM 1.1 Mesa" reads "1.1".
    core::string<c8> number = version;
    const s32 dot = version.findFirst('.');
    if (dot >= 1) {
        const s32 space = version.findNext(' ', static_cast<u32>(dot));
        const s32 end = space >= 0 ? space : static_cast<s32>(version.size());
        number = version.subString(dot - 1, end - (dot - 1));
    } else if (dot == 0) {
        number = version;
    }

    f32 value = 0.f;
    core::readDecimal(number.c_str(), value);
    const f32 major = std::floor(value);
    // The f32 nearest to 1.1 lies slightly above it, so tenths comes out just over 1 and ceil
    // makes it 2: 1.1 yields 102, while 1.0 yields 100 and 1.5 yields 105.
    const f32 tenths = (value - major) * 10.f;
    return static_cast<s32>(100.f * major) + static_cast<s32>(std::ceil(tenths));
}

void CCommonGLExtensionHandler::initExtensions(bool stencilBuffer)
{
    GLVersion = parseVersion(glText(GL_VERSION));
    if (GLVersion <= 100)
        os::Printer::log("OpenGL|ES driver version is not 1.1 or better.", ELL_WARNING);
    else
        os::Printer::log("OpenGL|ES driver version is 1.1 or better.", ELL_INFORMATION);

    // Has to come before the queryOpenGLFeature calls below, which read the bits set here.
    scanExtensions(ExtensionStringOverride ? ExtensionStringOverride : glText(GL_EXTENSIONS));

    MultisampleSupported = queryOpenGLFeature(EOGLF_ARB_multisample);
    AnisotropicFilterSupported = queryOpenGLFeature(EOGLF_EXT_texture_filter_anisotropic);
    StencilBufferRequested = stencilBuffer;

    // A failing glGetIntegerv leaves its argument untouched, so the count then stays at one unit.
    GLint units = 1;
    platform::gl.glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    TextureUnitCount = units < static_cast<GLint>(MATERIAL_MAX_TEXTURES)
                           ? units
                           : static_cast<GLint>(MATERIAL_MAX_TEXTURES);

    GLint lights = 1;
    platform::gl.glGetIntegerv(GL_MAX_LIGHTS, &lights);
    LightLimit = lights;

    // GL knows this limit, like the palette limits below, only when the extension is present;
    // asking without it would raise a GL error.
    if (queryOpenGLFeature(EOGLF_EXT_texture_filter_anisotropic))
        platform::gl.glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &AnisotropyLimit);

    if (queryOpenGLFeature(EOGLF_OES_matrix_palette)) {
        platform::gl.glGetIntegerv(GL_MAX_PALETTE_MATRICES_OES, &PaletteMatrixLimit);
        platform::gl.glGetIntegerv(GL_MAX_VERTEX_UNITS_OES, &VertexUnitLimit);
    } else {
        PaletteMatrixLimit = 0;
        VertexUnitLimit = 0;
    }
}

void CCommonGLExtensionHandler::scanExtensions(const c8* extensions)
{
    if (!extensions)
        return;

    // Names are separated by spaces; the last one counts too, whether or not
    // the list ends with a space.
    const c8* name = extensions;
    for (const c8* p = extensions;; ++p) {
        if (*p != ' ' && *p != 0)
            continue;
        // Two spaces in a row give length 0, which matches nothing.
        const size_t length = static_cast<size_t>(p - name);
        for (u32 i = 0; length > 0 && i < OpenGLFeatureStringCount; ++i) {
            const c8* candidate = OpenGLFeatureStrings[i].Name;
            // The length check demands the whole name, so a longer name that merely begins with a
            // known one does not count.
            if (std::strlen(candidate) == length && std::strncmp(candidate, name, length) == 0) {
                const u32 k = OpenGLFeatureStrings[i].Feature;
                // Feature 143 goes to word 143 >> 5 = 4, bit 143 & 31 = 15; queryOpenGLFeature
                // splits the number the same way.
                ExtensionFlags[k >> 5] |= 1u << (k & 31);
                break;
            }
        }
        if (*p == 0)
            break;
        name = p + 1;
    }
}

bool CCommonGLExtensionHandler::queryFeature(E_VIDEO_DRIVER_FEATURE feature) const
{
    switch (feature) {
    case EVDF_RENDER_TO_TARGET:
    case EVDF_MULTITEXTURE:
    case EVDF_BILINEAR_FILTER:
    case EVDF_MIP_MAP:
    case EVDF_MIP_MAP_AUTO_UPDATE:
    case EVDF_VERTEX_BUFFER_OBJECT:
        return true;
    case EVDF_TEXTURE_NPOT:
        // Either extension is enough, and so it is for framebuffer objects below.
        return queryOpenGLFeature(EOGLF_ARB_texture_non_power_of_two) ||
               queryOpenGLFeature(EOGLF_OES_texture_npot);
    case EVDF_FRAMEBUFFER_OBJECT:
        return queryOpenGLFeature(EOGLF_EXT_framebuffer_object) ||
               queryOpenGLFeature(EOGLF_OES_framebuffer_object);
    default:
        return false;
    }
}

} // namespace video
} // namespace viz
