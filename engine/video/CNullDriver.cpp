/*
 * Supplies a video driver that draws nothing but does the bookkeeping that needs no device:
 * textures, image loaders and writers, lights, options, fog, sizes and frame statistics. The
 * rendering calls here are empty or return fixed values. Within a frame, beginScene clears the
 * counters and endScene passes them to FPSCounter, from which the statistics getters read.
 * createNullDriver builds the object and then registers one material renderer for each built-in
 * type name.
 */
#include "engine/video/CNullDriver.h"

#include "engine/CVizFactory.h"
#include "engine/VizMemory.h"
#include "engine/io/IFileSystem.h"
#include "engine/os.h"
#include "engine/scene/CMeshManipulator.h"
#include "engine/video/CNullMaterialRenderer.h"
#include "engine/video/CTextureManager.h"
#include "engine/video/IImageLoader.h"
#include "engine/video/IImageWriter.h"
#include "engine/video/ITexture.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace video
{

namespace
{

// The bits of the option word of which setOption keeps at most one.
const u32 EXCLUSIVE_TEXTURE_OPTIONS = EVDO_TEXTURE_ALWAYS_16BIT | EVDO_TEXTURE_ALWAYS_32BIT |
                                      EVDO_TEXTURE_FORMAT_RESERVED | EVDO_TEXTURE_REDUCE_TO_16BIT;

} // namespace

// Takes a reference on the file system, which may be null, and starts with 32-bit textures and
// mipmaps switched on and a view port that covers the whole screen.
CNullDriver::CNullDriver(io::IFileSystem* io, const core::dimension2d<s32>& screenSize)
    : TextureManager(nullptr), FileSystem(io), MeshManipulator(nullptr),
      ViewPort(0, 0, screenSize.Width, screenSize.Height), ScreenSize(screenSize),
      PrimitivesDrawn(0), DrawCalls(0), DrawCalls2D(0), TextureBindings(0),
      OptionWord(EVDO_TEXTURE_ALWAYS_32BIT | EVDO_TEXTURE_MIPMAPS), FogStart(50.f), FogEnd(100.f),
      FogDensity(0.01f), FogColor(0, 255, 255, 255), LinearFog(true), PixelFog(false),
      RangeFog(false), MaxTextureSize(0, 0), AmbientLight(0.f, 0.f, 0.f, 1.f)
{
    if (FileSystem)
        FileSystem->grab();

    // The factory makes the texture manager, so that an application can put in its own.
    TextureManager = CVizFactory::getInstance()->createTextureManager(this);
    // The texture manager above was created from a driver still under construction: this
    // manipulator, the loaders and the writers did not exist at that point.
    MeshManipulator = VIZ_NEW scene::CMeshManipulator();

    IImageLoader* const loaders[] = {createImageLoaderBMP(), createImageLoaderJPG(),
                                     createImageLoaderTGA(), createImageLoaderPNG()};
    // Null results are skipped, so the destructor can drop these entries without testing them.
    for (IImageLoader* loader : loaders)
        if (loader)
            SurfaceLoader.push_back(loader);

    IImageWriter* const writers[] = {createImageWriterBMP(), createImageWriterJPG(),
                                     createImageWriterTGA(), createImageWriterPSD(),
                                     createImageWriterPCX(), createImageWriterPNG(),
                                     createImageWriterPPM()};
    for (IImageWriter* writer : writers)
        if (writer)
            SurfaceWriter.push_back(writer);

    // These switches start on, yet queryFeature answers false here whatever feature is asked for.
    for (bool& enabled : FeatureEnabled)
        enabled = true;
}

// Gives up the references and objects taken in the constructor. The textures go before their
// manager, which is deleted outright instead of dropped, and the material renderers and hardware
// buffers go last.
CNullDriver::~CNullDriver()
{
    if (FileSystem)
        FileSystem->drop();
    if (MeshManipulator)
        MeshManipulator->drop();

    if (TextureManager) {
        TextureManager->deleteAllTextures();
        delete TextureManager;
    }

    for (u32 i = 0; i < SurfaceLoader.size(); ++i)
        SurfaceLoader[i]->drop();
    for (u32 i = 0; i < SurfaceWriter.size(); ++i)
        SurfaceWriter[i]->drop();

    deleteMaterialRenders();
    removeAllHardwareBuffers();
}

// Frame --------------------------------------------------------------------

bool CNullDriver::beginScene()
{
    PrimitivesDrawn = 0;
    DrawCalls = 0;
    DrawCalls2D = 0;
    TextureBindings = 0;
    return true;
}

bool CNullDriver::endScene()
{
    // The counters are handed over before the next beginScene zeroes them. Until this call the
    // statistics getters still report what FPSCounter held before.
    FPSCounter.registerFrame(os::Timer::getRealTime(), PrimitivesDrawn, DrawCalls, DrawCalls2D,
                             TextureBindings);
    updateAllHardwareBuffers();
    return true;
}

bool CNullDriver::swapBuffers(s32 clearFlags)
{
    return true;
}

void CNullDriver::clearBuffers(s32 flags)
{}

void CNullDriver::setClearColor(const SColor& color)
{}

SColor CNullDriver::getClearColor() const
{
    return SColor(0);
}

void CNullDriver::setClearDepth(f32 depth)
{}

f32 CNullDriver::getClearDepth() const
{
    return 1.f;
}

void CNullDriver::setClearStencil(s32 stencil)
{}

s32 CNullDriver::getClearStencil() const
{
    return 0;
}

bool CNullDriver::beginScene2D()
{
    return true;
}

bool CNullDriver::endScene2D()
{
    return true;
}

bool CNullDriver::queryFeature(E_VIDEO_DRIVER_FEATURE feature) const
{
    return false;
}

void CNullDriver::disableFeature(E_VIDEO_DRIVER_FEATURE feature, bool flag)
{
    // Values outside the enumeration are ignored to stay within the array. The sense is inverted:
    // flag true stores false.
    if (feature >= 0 && feature < EVDF_COUNT)
        FeatureEnabled[feature] = !flag;
}

bool CNullDriver::checkDriverReset()
{
    return false;
}

void CNullDriver::setTransform(E_TRANSFORMATION_STATE state, const core::CMatrix4<f32>& mat)
{}

const core::CMatrix4<f32>& CNullDriver::getTransform(E_TRANSFORMATION_STATE state) const
{
    // The same stored matrix is returned for each state, and setTransform does not change it.
    return TransformationMatrix;
}

void CNullDriver::setMaterial(const SMaterial& material)
{}

void CNullDriver::set2DMaterial(SMaterial& material)
{}

void CNullDriver::set2DTexture(const ITexture* texture, bool useAlphaChannel)
{}

void CNullDriver::set2DUseVertexAlpha(bool useVertexAlpha)
{}

// View ---------------------------------------------------------------------

void CNullDriver::setViewPort(const core::rect<s32>& area)
{}

const core::rect<s32>& CNullDriver::getViewPort() const
{
    // setViewPort ignores its area here, so the rectangle comes from the constructor and OnResize.
    return ViewPort;
}

const core::dimension2d<s32>& CNullDriver::getScreenSize() const
{
    return ScreenSize;
}

const core::dimension2d<s32>& CNullDriver::getCurrentRenderTargetSize() const
{
    return ScreenSize;
}

void CNullDriver::OnResize(const core::dimension2d<s32>& size)
{
    // A view port that covers the whole screen follows the screen.
    if (ViewPort == core::rect<s32>(0, 0, ScreenSize.Width, ScreenSize.Height))
        ViewPort = core::rect<s32>(0, 0, size.Width, size.Height);
    // Stored last, because the test above needs the old size. From 800x600 to 1024x768, a port of
    // 0,0,800,600 grows along, while one of 0,0,400,600 stays.
    ScreenSize = size;
}

// State --------------------------------------------------------------------

void CNullDriver::setFog(SColor color, bool linearFog, f32 start, f32 end, f32 density,
                         bool pixelFog, bool rangeFog)
{
    FogColor = color;
    LinearFog = linearFog;
    FogStart = start;
    FogEnd = end;
    FogDensity = density;
    PixelFog = pixelFog;
    RangeFog = rangeFog;
}

ECOLOR_FORMAT CNullDriver::getColorFormat() const
{
    return ECF_R5G6B5;
}

void CNullDriver::setAmbientLight(const SColorf& color)
{}

const SColorf& CNullDriver::getAmbientLight() const
{
    // Still the black set in the constructor, as setAmbientLight stores nothing here.
    return AmbientLight;
}

void CNullDriver::setMaxTextureSize(const core::dimension2d<s32>& size)
{
    MaxTextureSize = size;
}

const core::dimension2d<s32>& CNullDriver::getMaxTextureSize() const
{
    return MaxTextureSize;
}

bool CNullDriver::getOption(u32 option) const
{
    // With several bits in option, one set bit is enough for true.
    return (OptionWord & option) != 0;
}

void CNullDriver::setOption(u32 option, bool on)
{
    if (on) {
        // The group is cleared first: asking for 16-bit textures removes the 32-bit choice made in
        // the constructor. Switching a member of the group off picks no replacement.
        if (option & EXCLUSIVE_TEXTURE_OPTIONS)
            OptionWord &= ~EXCLUSIVE_TEXTURE_OPTIONS;
        OptionWord |= option;
    } else {
        OptionWord &= ~option;
    }
}

bool CNullDriver::setClipPlane(u32 index, const core::plane3d<f32>& plane, bool enable)
{
    return false;
}

void CNullDriver::enableClipPlane(u32 index, bool enable)
{}

void CNullDriver::setScissor(const core::rect<s32>& area)
{}

void CNullDriver::resetScissor()
{}

void CNullDriver::setColorMask(bool red, bool green, bool blue, bool alpha)
{}

void CNullDriver::setDepthRange(f32 zNear, f32 zFar)
{}

const SExposedVideoData& CNullDriver::getExposedVideoData() const
{
    return ExposedData;
}

scene::IMeshManipulator* CNullDriver::getMeshManipulator()
{
    return MeshManipulator;
}

io::IFileSystem* CNullDriver::getFileSystem() const
{
    return FileSystem;
}

IImage* CNullDriver::createScreenShot()
{
    return nullptr;
}

void CNullDriver::flush()
{}

void CNullDriver::beginCompile(ICompileData* data)
{}

void CNullDriver::endCompile()
{}

u32 CNullDriver::getProcessBuffer(u32 start, u32 end, u32 components, E_PROCESS_BUFFER_TYPE type,
                                  S3DVertexComponentArrays& arrays, IDriverBinding** binding,
                                  bool create)
{
    return 8;
}

void CNullDriver::releaseProcessBuffer(E_PROCESS_BUFFER_TYPE type, void* buffer, u32 start,
                                       u32 stride)
{}

IDriverBinding* CNullDriver::createBinding()
{
    return nullptr;
}

// Identity and limits ------------------------------------------------------

const wchar_t* CNullDriver::getName() const
{
    return L"Virirore NullDevice";
}

E_VIDEO_DRIVER_KIND CNullDriver::getDriverType() const
{
    return EDT_NULL;
}

core::string<c8> CNullDriver::getVendorInfo()
{
    return core::string<c8>("Not available on this driver.");
}

u32 CNullDriver::getMaximalPrimitiveCount() const
{
    return 0xFFFFFFFF;
}

u32 CNullDriver::getMaximalDynamicLightAmount() const
{
    return 0;
}

void CNullDriver::printVersion()
{
    core::string<wchar_t> text(L"Using renderer: ");
    text.append(core::string<wchar_t>(getName()));
    os::Printer::log(text.c_str(), ELL_INFORMATION);
}

// Statistics ---------------------------------------------------------------

s32 CNullDriver::getFPS() const
{
    return FPSCounter.getFPS();
}

u32 CNullDriver::getPrimitiveCountDrawn(u32 mode) const
{
    // A mode other than 0 and 1 gives the total, so no value is rejected.
    switch (mode) {
    case 0:
        return FPSCounter.getPrimitive();
    case 1:
        return FPSCounter.getPrimitiveAverage();
    default:
        return FPSCounter.getPrimitiveTotal();
    }
}

u32 CNullDriver::getDrawCallCount() const
{
    return FPSCounter.getDrawCalls();
}

u32 CNullDriver::getDrawCall2DCount() const
{
    return FPSCounter.getDrawCalls2D();
}

u32 CNullDriver::getTextureBindingCount() const
{
    return FPSCounter.getTextureBindings();
}

// Lights -------------------------------------------------------------------

void CNullDriver::deleteAllDynamicLights()
{
    Lights.set_used(0);
}

void CNullDriver::addDynamicLight(const SLight& light)
{
    Lights.push_back(light);
}

u32 CNullDriver::getDynamicLightCount() const
{
    return Lights.size();
}

const SLight& CNullDriver::getDynamicLight(u32 idx) const
{
    // Shared by all calls, so an index past the end still yields a reference that outlives the
    // call.
    static const SLight defaultLight;
    return idx < Lights.size() ? Lights[idx] : defaultLight;
}

// Orientation --------------------------------------------------------------

void CNullDriver::setOrthoOrientation(E_ORTHO_ORIENTATION orientation)
{}

E_ORTHO_ORIENTATION CNullDriver::getOrthoOrientation() const
{
    return EOO_0;
}

void CNullDriver::setOrientation3D(E_ORTHO_ORIENTATION orientation)
{}

E_ORTHO_ORIENTATION CNullDriver::getOrientation3D() const
{
    return EOO_0;
}

void CNullDriver::Orientation3DProjectionTransform(f32* m, E_ORTHO_ORIENTATION orientation)
{
    if (orientation != EOO_90 && orientation != EOO_270)
        return;
    // Exchange the horizontal and vertical fields of view.
    const f32 oldM5 = m[5];
    const f32 fovY = 2.f * std::atan(1.f / m[5]);
    const f32 t = std::tan(fovY * 0.5f);
    const f32 fovX = 2.f * std::atan(t * m[0] / m[5]);
    const f32 newM5 = static_cast<f32>(1.0 / std::tan(static_cast<f64>(fovX) * 0.5));
    // The ratio of m[5] to m[0] is carried over. From m[0] = 1 and m[5] = 2, t is 0.5, the tangent
    // of half of fovX is 0.25, newM5 is 4 and m[0] becomes 4 / (2 / 1) = 2.
    m[0] = newM5 / (oldM5 / m[0]);
    m[5] = newM5;
}

void CNullDriver::Orientation3DViewTransform(f32* m, E_ORTHO_ORIENTATION orientation)
{
    // Works on the first two elements of each group of four. The swap comes first and the signs
    // are applied to its result: a pair (1, 2) becomes (-2, 1) for 90 degrees, (-1, -2) for 180
    // and (2, -1) for 270.
    if (orientation == EOO_90 || orientation == EOO_270) {
        for (u32 i = 0; i < 16; i += 4) {
            const f32 t = m[i];
            m[i] = m[i + 1];
            m[i + 1] = t;
        }
    }
    if (orientation == EOO_180 || orientation == EOO_270)
        for (u32 i = 1; i < 16; i += 4)
            m[i] = -m[i];
    if (orientation == EOO_90 || orientation == EOO_180)
        for (u32 i = 0; i < 16; i += 4)
            m[i] = -m[i];
}

// Turns a screen position into the rotated frame, in place. In a port 480 wide and 320 high, 90
// degrees sends (10, 20) to (20, 310). While getOrientation3D returns EOO_0, as it does here, the
// position stays as it is.
void CNullDriver::Orientation3D_ScreenPos2Internal(s32& x, s32& y)
{
    const s32 w = ViewPort.LowerRightCorner.X - ViewPort.UpperLeftCorner.X;
    const s32 h = ViewPort.LowerRightCorner.Y - ViewPort.UpperLeftCorner.Y;
    // Both inputs are copied, since x is overwritten before y is computed from its old value.
    const s32 ox = x;
    const s32 oy = y;
    switch (getOrientation3D()) {
    case EOO_90:
        x = oy;
        y = h - ox;
        break;
    case EOO_180:
        x = w - ox;
        y = h - oy;
        break;
    case EOO_270:
        x = w - oy;
        y = ox;
        break;
    default:
        break;
    }
}

// Inverse of Orientation3D_ScreenPos2Internal for the same orientation and view port: at 90
// degrees, (20, 310) in a port 320 high gives x = 320 - 310 = 10 and y = 20 again.
void CNullDriver::Orientation3D_Internal2ScreenPos(s32& x, s32& y)
{
    const s32 w = ViewPort.LowerRightCorner.X - ViewPort.UpperLeftCorner.X;
    const s32 h = ViewPort.LowerRightCorner.Y - ViewPort.UpperLeftCorner.Y;
    const s32 ox = x;
    const s32 oy = y;
    switch (getOrientation3D()) {
    case EOO_90:
        x = h - oy;
        y = ox;
        break;
    case EOO_180:
        x = w - ox;
        y = h - oy;
        break;
    case EOO_270:
        x = oy;
        y = w - ox;
        break;
    default:
        break;
    }
}

// Creation -----------------------------------------------------------------

IVideoDriver* createNullDriver(io::IFileSystem* io, const core::dimension2d<s32>& screenSize)
{
    CNullDriver* driver = VIZ_NEW CNullDriver(io, screenSize);
    if (!driver)
        return nullptr;
    // The name table ends with a null pointer. One renderer is added for each name in table order,
    // so that renderer positions line up with the built-in type numbers;
    // fillMaterialStructureFromAttributes uses such a position as the material type.
    for (u32 i = 0; sBuiltInMaterialTypeNames[i]; ++i)
        driver->addAndDropMaterialRenderer(VIZ_NEW CNullMaterialRenderer());
    return driver;
}

} // namespace video
} // namespace viz
