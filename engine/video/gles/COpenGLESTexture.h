#pragma once

#include "engine/video/gles/CCommonGLTexture.h"

namespace viz
{
namespace video
{

class COpenGLESDriver;

//! The texture class the OpenGL ES driver makes; it reports the driver's
//! kind and tells its colour format from the GL formats of its upload.
class COpenGLESTexture : public CCommonGLTexture
{
public:
    COpenGLESTexture(IImage* image, const c8* name, COpenGLESDriver* driver);
    COpenGLESTexture(io::IReadFile* file, const c8* name, COpenGLESDriver* driver);
    COpenGLESTexture(const core::dimension2d<s32>& size, const c8* name, COpenGLESDriver* driver);

    E_VIDEO_DRIVER_KIND getDriverType() const override;
    //! 10 for formats outside the engine's colour formats (PVRTC among them).
    ECOLOR_FORMAT getColorFormat() const override;
};

} // namespace video
} // namespace viz
