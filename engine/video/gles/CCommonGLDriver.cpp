/*
 * Brings a fixed-function OpenGL context into a known state and keeps the driver's own record of
 * that state in step with it. Construction only fills members with start values; genericDriverInit
 * does the GL work, so a context must be current by then. The name and vendor answers stay empty
 * until that has run. Shader requests are answered here with a log message and a null, 0 or false
 * result.
 */
#include "engine/video/gles/CCommonGLDriver.h"

#include "engine/SViriroreCreationParameters.h"
#include "engine/os.h"
#include "engine/video/IMaterialRenderer.h"

namespace viz
{
namespace video
{

// These are the values a new GL context holds for a texture unit, so the record is right before
// anything has been sent.
CCommonGLDriver::STexEnvCache::STexEnvCache()
    : Mode(GL_MODULATE), CombineRGB(GL_MODULATE), CombineAlpha(GL_MODULATE), Src0RGB(GL_TEXTURE),
      Src0Alpha(GL_TEXTURE), Operand0RGB(GL_SRC_COLOR), Operand0Alpha(GL_SRC_ALPHA),
      Src1RGB(GL_PREVIOUS), Src1Alpha(GL_PREVIOUS), Operand1RGB(GL_SRC_COLOR),
      Operand1Alpha(GL_SRC_ALPHA), Src2RGB(GL_CONSTANT), Src2Alpha(GL_CONSTANT),
      Operand2RGB(GL_SRC_ALPHA), Operand2Alpha(GL_SRC_ALPHA), RGBScale(1.f), AlphaScale(1.f),
      LODBias(0.f)
{}

// Answers the slot that mirrors a GL parameter, so a caller can both compare and update it. Null
// means the name is not recorded as an integer; the two scales are found through floatParameter
// instead.
GLint* CCommonGLDriver::STexEnvCache::intParameter(GLenum pname)
{
    switch (pname) {
    case GL_TEXTURE_ENV_MODE:
        return &Mode;
    case GL_COMBINE_RGB:
        return &CombineRGB;
    case GL_COMBINE_ALPHA:
        return &CombineAlpha;
    case GL_SRC0_RGB:
        return &Src0RGB;
    case GL_SRC0_ALPHA:
        return &Src0Alpha;
    case GL_OPERAND0_RGB:
        return &Operand0RGB;
    case GL_OPERAND0_ALPHA:
        return &Operand0Alpha;
    case GL_SRC1_RGB:
        return &Src1RGB;
    case GL_SRC1_ALPHA:
        return &Src1Alpha;
    case GL_OPERAND1_RGB:
        return &Operand1RGB;
    case GL_OPERAND1_ALPHA:
        return &Operand1Alpha;
    case GL_SRC2_RGB:
        return &Src2RGB;
    case GL_SRC2_ALPHA:
        return &Src2Alpha;
    case GL_OPERAND2_RGB:
        return &Operand2RGB;
    case GL_OPERAND2_ALPHA:
        return &Operand2Alpha;
    default:
        return nullptr;
    }
}

// Covers only the two scales. LODBias is reached by neither lookup and has to be used directly.
GLfloat* CCommonGLDriver::STexEnvCache::floatParameter(GLenum pname)
{
    switch (pname) {
    case GL_RGB_SCALE:
        return &RGBScale;
    case GL_ALPHA_SCALE:
        return &AlphaScale;
    default:
        return nullptr;
    }
}

// The Sent colours start at GL's default material, given as alpha, red, green, blue: ambient 0.2 ×
// 255 = 51, diffuse 0.8 × 255 = 204, specular and emission black. The depth mask likewise starts
// enabled, as in a new context. BatchBuffer stays null until initialisation.
CCommonGLDriver::CCommonGLDriver(const SViriroreCreationParameters& params, io::IFileSystem* io)
    : CNullDriver(io, params.WindowSize), TransformDirty(0), DrawMode(EDM_NONE),
      OrthoOrientation(EOO_0), Orientation3D(EOO_0), ClearDepth(1.f), ForceStateReset(true),
      KeptCreationFlag(params.DriverFlagB ? 1 : 0), SavedDynamicBatching(false),
      FlushingBatch(false), FlushStateApplied(false), BatchBuffer(nullptr),
      CurrentRenderTarget(nullptr), BoundTextures{}, LastLightIndex(-1), RenderTargetSize(0, 0),
      SentAmbient(255, 51, 51, 51), SentDiffuse(255, 204, 204, 204), SentSpecular(255, 0, 0, 0),
      SentEmission(255, 0, 0, 0), SentShininess(0.f), ColorMaterialEnabled(false),
      DepthMaskEnabled(true), TextureGenMode{}, TextureGenStages(0), ScreenColorFormat(ECF_R8G8B8),
      ProjectionOrientationFolded(false)
{}

CCommonGLDriver::~CCommonGLDriver()
{
    destroyDynamicBatch();
    deleteMaterialRenders();
    // The last references to textures go while the driver they report their
    // end to is still whole; the rest of the members free themselves.
    for (u32 i = MATERIAL_MAX_TEXTURES; i-- > 0;)
        AppliedMaterial.setTexture(i, nullptr);
}

bool CCommonGLDriver::initDriver(const core::dimension2d<s32>& screenSize, bool driverFlagA,
                                 bool stencilBuffer)
{
    return genericDriverInit(screenSize, stencilBuffer);
}

// Answers true in every case; missing GL strings only leave the texts empty. The steps below issue
// GL calls directly, so the context must be current throughout.
bool CCommonGLDriver::genericDriverInit(const core::dimension2d<s32>& screenSize,
                                        bool stencilBuffer)
{
    DriverName = L"";
    // Widens the version string one byte at a time. GL returns null on an error, and the name then
    // stays empty.
    if (const GLubyte* version = platform::gl.glGetString(GL_VERSION))
        for (const GLubyte* c = version; *c; ++c)
            DriverName.append(static_cast<wchar_t>(*c));
    printVersion();

    const c8* renderer = reinterpret_cast<const c8*>(platform::gl.glGetString(GL_RENDERER));
    const c8* vendor = reinterpret_cast<const c8*>(platform::gl.glGetString(GL_VENDOR));
    // The two are logged as a pair, so the vendor is recorded only when both strings exist.
    if (renderer && vendor) {
        os::Printer::log(renderer, vendor, ELL_INFORMATION);
        VendorName = vendor;
    }

    // These are plain pointers without ownership, so clearing them releases nothing.
    for (const ITexture*& bound : BoundTextures)
        bound = nullptr;

    initExtensions(stencilBuffer);

    ClearColor = SColor(0, 0, 0, 0);
    ClearDepth = 1.f;

    platform::gl.glViewport(0, 0, screenSize.Width, screenSize.Height);
    setAmbientLight(SColorf(0.f, 0.f, 0.f, 0.f));

    platform::gl.glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    // Less-or-equal lets a further pass over the same geometry through at equal depth, which GL's
    // default GL_LESS would reject.
    platform::gl.glDepthFunc(GL_LEQUAL);
    platform::gl.glFrontFace(GL_CCW);

    // Both arrays are indexed by plane number and must grow together. Clearing them first keeps a
    // repeated initialisation from doubling the entries.
    ClipPlanes.clear();
    ClipPlaneEnabled.clear();
    for (u32 i = 0; i < UserClipPlaneCount; ++i) {
        ClipPlanes.push_back(core::plane3d<f32>(core::vector3d<f32>(0.f, 1.f, 0.f), -0.f));
        ClipPlaneEnabled.push_back(false);
    }

    createDynamicBatch();
    createMaterialRenderers();

    // Blending is off, but the factors are set for when it is enabled: source + destination × (1 -
    // source). A source of 0.25 over 0.5 gives 0.25 + 0.375 = 0.625.
    platform::gl.glDisable(GL_BLEND);
    platform::gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);

    setRenderStates3DMode();

    // The comparison is strict, so with 8-bit alpha 128 passes (0.502) and 127 fails (0.498).
    platform::gl.glAlphaFunc(GL_GREATER, 0.5f);

    setFog(FogColor, LinearFog, FogStart, FogEnd, FogDensity, PixelFog, RangeFog);

    // Stored column by column. Applied to (u, v, 1) it keeps u and turns v into 1 - v, so 0.25
    // becomes 0.75; the 1 in the third column is the shift that brings the negated v back into
    // range.
    const f32 flip[16] = {1.f, 0.f, 0.f, 0.f, 0.f, -1.f, 0.f, 0.f,
                          0.f, 1.f, 1.f, 0.f, 0.f, 0.f,  0.f, 1.f};
    RenderTargetFlipMatrix.setM(flip);
    for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
        setTextureGenMode(i, ETGM_NONE);

    initClientArrays();
    // Leaves the modelview matrix selected, so later matrix calls that do not choose a mode act on
    // it.
    platform::gl.glMatrixMode(GL_MODELVIEW);

    clearBuffers(1);
    return true;
}

// Identity and limits ---------------------------------------------------------

bool CCommonGLDriver::queryFeature(E_VIDEO_DRIVER_FEATURE feature) const
{
    // The qualified name picks the extension handler's version; an unqualified call would enter
    // this method again without end.
    return CCommonGLExtensionHandler::queryFeature(feature);
}

const wchar_t* CCommonGLDriver::getName() const
{
    // The pointer belongs to DriverName and holds only until that string changes.
    return DriverName.c_str();
}

core::string<c8> CCommonGLDriver::getVendorInfo()
{
    return VendorName;
}

E_VIDEO_DRIVER_KIND CCommonGLDriver::getDriverType() const
{
    return EDT_COMMON_GL;
}

ECOLOR_FORMAT CCommonGLDriver::getColorFormat() const
{
    return ScreenColorFormat;
}

u32 CCommonGLDriver::getMaximalPrimitiveCount() const
{
    return 65535;
}

u32 CCommonGLDriver::getMaximalDynamicLightAmount() const
{
    return static_cast<u32>(LightLimit);
}

void CCommonGLDriver::OnResize(const core::dimension2d<s32>& size)
{
    // The base class takes the new size first; the viewport then covers the whole of it.
    CNullDriver::OnResize(size);
    platform::gl.glViewport(0, 0, size.Width, size.Height);
}

IVideoDriver* CCommonGLDriver::getVideoDriver()
{
    return this;
}

ITexture* CCommonGLDriver::createDeviceDependentNativeTextureFromFile(io::IReadFile* file,
                                                                      const c8* name, bool flag)
{
    // Null whatever the file holds; the file is neither read nor closed here.
    return nullptr;
}

// Shaders ---------------------------------------------------------------------

IGPUProgrammingServices* CCommonGLDriver::getGPUProgrammingServices()
{
    // Logged on each call, and callers have to cope with the null result.
    os::Printer::log("Error: CCommonGLDriver::getGPUProgrammingServices() not supported.",
                     ELL_INFORMATION);
    return nullptr;
}

s32 CCommonGLDriver::addShaderMaterial(const c8* vertexShaderProgram, const c8* pixelShaderProgram,
                                       IShaderConstantSetCallBack* callback,
                                       E_MATERIAL_TYPE baseMaterial, s32 userData)
{
    // Nothing is registered and the callback is not kept, so it will not be called for this
    // request.
    os::Printer::log("Error: CCommonGLDriver::addShaderMaterial() not supported.", ELL_INFORMATION);
    return 0;
}

s32 CCommonGLDriver::addHighLevelShaderMaterial(
    const c8* vertexShaderProgram, const c8* vertexShaderEntryPointName, s32 vsCompileTarget,
    const c8* pixelShaderProgram, const c8* pixelShaderEntryPointName, s32 psCompileTarget,
    IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial, s32 userData)
{
    os::Printer::log("Error: CCommonGLDriver::addHighLevelShaderMaterial() not supported.",
                     ELL_INFORMATION);
    return 0;
}

void CCommonGLDriver::setVertexShaderConstant(const f32* data, s32 startRegister,
                                              s32 constantAmount)
{
    os::Printer::log("Error: CCommonGLDriver::setVertexShaderConstant() not supported.",
                     ELL_INFORMATION);
}

void CCommonGLDriver::setPixelShaderConstant(const f32* data, s32 startRegister, s32 constantAmount)
{
    os::Printer::log("Error: CCommonGLDriver::setPixelShaderConstant() not supported.",
                     ELL_INFORMATION);
}

bool CCommonGLDriver::setVertexShaderConstant(const c8* name, const f32* floats, int count)
{
    // False tells the caller that no constant was set; the overload that takes a register has only
    // the log message to say so.
    os::Printer::log("Error: CCommonGLDriver::setVertexShaderConstant() not supported.",
                     ELL_INFORMATION);
    return false;
}

bool CCommonGLDriver::setPixelShaderConstant(const c8* name, const f32* floats, int count)
{
    os::Printer::log("Error: CCommonGLDriver::setPixelShaderConstant() not supported.",
                     ELL_INFORMATION);
    return false;
}

} // namespace video
} // namespace viz
