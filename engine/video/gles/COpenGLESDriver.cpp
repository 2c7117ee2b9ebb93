/*
 * Sets up and tears down the OpenGL ES 1.x driver on top of the common GL level. The factory
 * constructs the driver and initialises it in a second step, so that a failure can be answered
 * with null. The built-in material renderers go into an inherited list by position, and the shadow
 * code uses a material type as the index into that list, so the order of registration matters.
 */
#include "engine/video/gles/COpenGLESDriver.h"

#include "engine/SViriroreCreationParameters.h"
#include "engine/VizMemory.h"
#include "engine/video/gles/CCommonGLMaterialRenderer.h"

namespace viz
{
namespace video
{

COpenGLESDriver::COpenGLESDriver(const SViriroreCreationParameters& params, io::IFileSystem* io)
    : CCommonGLDriver(params, io)
{}

COpenGLESDriver::~COpenGLESDriver()
{
    // Textures go while the GL level they tell about their end still exists.
    deleteAllTextures();
}

E_VIDEO_DRIVER_KIND COpenGLESDriver::getDriverType() const
{
    return EDT_OGLES1_DRIVER;
}

// Positions follow the material type values: in an empty list the three solid renderers take 0 to
// 2, the light maps 3 to 9 and the detail map 10. Inserting, leaving out or swapping an entry
// moves later types onto the wrong renderer.
void COpenGLESDriver::createMaterialRenderers()
{
    addAndDropMaterialRenderer(VIZ_NEW CCommonGLMaterialRenderer_SOLID(this));
    addAndDropMaterialRenderer(VIZ_NEW CCommonGLMaterialRenderer_SOLID_2_LAYER(this));
    addAndDropMaterialRenderer(VIZ_NEW CCommonGLMaterialRenderer_SOLID_2_LAYER_DECAL(this));

    // One object for the seven light-map types.
    IMaterialRenderer* lightmap = VIZ_NEW CCommonGLMaterialRenderer_LIGHTMAP(this);
    for (s32 i = EMT_LIGHTMAP; i <= EMT_LIGHTMAP_LIGHTING_M4; ++i)
        addMaterialRenderer(lightmap);
    // The list entries keep the object alive from here on; this gives up only the reference from
    // its creation.
    lightmap->drop();

    addAndDropMaterialRenderer(VIZ_NEW CCommonGLMaterialRenderer_DETAIL_MAP(this));
    addAndDropMaterialRenderer(VIZ_NEW CCommonGLMaterialRenderer_SPHERE_MAP(this));
    addAndDropMaterialRenderer(VIZ_NEW CCommonGLMaterialRenderer_REFLECTION_2_LAYER(this));
    addAndDropMaterialRenderer(VIZ_NEW CCommonGLMaterialRenderer_TRANSPARENT_ADD_COLOR(this));
    addAndDropMaterialRenderer(VIZ_NEW CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL(this));
    addAndDropMaterialRenderer(
        VIZ_NEW CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF(this));
    addAndDropMaterialRenderer(VIZ_NEW CCommonGLMaterialRenderer_TRANSPARENT_VERTEX_ALPHA(this));
    addAndDropMaterialRenderer(
        VIZ_NEW CCommonGLMaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER(this));

    // One object for the six normal-map and parallax-map types.
    IMaterialRenderer* unsupported = VIZ_NEW CCommonGLMaterialRenderer_UNSUPPORTED(this);
    for (s32 i = EMT_NORMAL_MAP_SOLID; i <= EMT_PARALLAX_MAP_TRANSPARENT_VERTEX_ALPHA; ++i)
        addMaterialRenderer(unsupported);
    unsupported->drop();

    addAndDropMaterialRenderer(VIZ_NEW CCommonGLMaterialRenderer_ONETEXTURE_BLEND(this));
    addAndDropMaterialRenderer(
        VIZ_NEW CCommonGLMaterialRenderer_TRANSPARENT_TEXTURE_VERTEX_ALPHA(this));
    addAndDropMaterialRenderer(VIZ_NEW CCommonGLMaterialRenderer_2D_ALPHA(this));
}

IVideoDriver* createOpenGLES1Driver(const SViriroreCreationParameters& params, io::IFileSystem* io)
{
    COpenGLESDriver* driver = VIZ_NEW COpenGLESDriver(params, io);
    // A constructor cannot return failure, so the setup that can fail runs here. On failure the
    // drop gives up the only reference.
    if (!driver->initDriver(params.WindowSize, params.DriverFlagA, params.StencilBuffer)) {
        driver->drop();
        return nullptr;
    }
    return driver;
}

} // namespace video
} // namespace viz
