#pragma once

#include "engine/video/gles/CCommonGLDriver.h"

namespace viz
{
namespace video
{

//! The OpenGL ES 1.x driver: the common GL level with its texture class, its
//! built-in material renderers and its stencil shadows.
class COpenGLESDriver : public CCommonGLDriver
{
public:
    COpenGLESDriver(const SViriroreCreationParameters& params, io::IFileSystem* io);
    ~COpenGLESDriver() override;

    E_VIDEO_DRIVER_KIND getDriverType() const override;
    void drawStencilShadowVolume(const core::vector3d<f32>* triangles, s32 count,
                                 bool zfail) override;
    void drawStencilShadow(bool clearStencilBuffer, SColor leftUpEdge, SColor rightUpEdge,
                           SColor leftDownEdge, SColor rightDownEdge) override;
    ITexture* createDeviceDependentTexture(IImage* surface, const c8* name) override;
    ITexture* createDeviceDependentNativeTextureFromFile(io::IReadFile* file, const c8* name,
                                                         bool flag) override;
    ITexture* createDeviceDependentRTTexture(const core::dimension2d<s32>& size, const c8* name,
                                             bool flagA, bool flagB) override;
    void createMaterialRenderers() override;
};

//! The OpenGL ES 1.x driver over the current GL context, with a mesh
//! manipulator and the engine factory's texture manager; one reference for
//! the caller, null when it cannot be initialised.
IVideoDriver* createOpenGLES1Driver(const SViriroreCreationParameters& params, io::IFileSystem* io);

} // namespace video
} // namespace viz
