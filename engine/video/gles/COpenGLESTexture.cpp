/*
 * Completes the common GL texture for the OpenGL ES 1.x driver. Construction is passed on whole to
 * the base class; what is added is the driver kind and a colour format worked out from the GL
 * formats the base holds.
 */
#include "engine/video/gles/COpenGLESTexture.h"

#include "engine/video/gles/COpenGLESDriver.h"

namespace viz
{
namespace video
{

namespace
{

// The colour format of textures whose GL format has no engine format.
constexpr ECOLOR_FORMAT OtherColorFormat = static_cast<ECOLOR_FORMAT>(10);

} // namespace

// IReferenceCounted is a virtual base, so this most derived class has to initialise it itself; the
// base class's own initialiser for it is ignored.
COpenGLESTexture::COpenGLESTexture(IImage* image, const c8* name, COpenGLESDriver* driver)
    : IReferenceCounted(), CCommonGLTexture(image, name, driver)
{}

COpenGLESTexture::COpenGLESTexture(io::IReadFile* file, const c8* name, COpenGLESDriver* driver)
    : IReferenceCounted(), CCommonGLTexture(file, name, driver)
{}

COpenGLESTexture::COpenGLESTexture(const core::dimension2d<s32>& size, const c8* name,
                                   COpenGLESDriver* driver)
    : IReferenceCounted(), CCommonGLTexture(size, name, driver)
{}

E_VIDEO_DRIVER_KIND COpenGLESTexture::getDriverType() const
{
    return EDT_OGLES1_DRIVER;
}

// Both values are needed: GL_RGB with 5_6_5 pixels gives ECF_R5G6B5, while GL_RGBA with 4_4_4_4
// pixels matches no case and ends at OtherColorFormat.
ECOLOR_FORMAT COpenGLESTexture::getColorFormat() const
{
    switch (InternalFormat) {
    case GL_RGB:
        if (PixelType == GL_UNSIGNED_SHORT_5_6_5)
            return ECF_R5G6B5;
        if (PixelType == GL_UNSIGNED_BYTE)
            return ECF_R8G8B8;
        break;
    case GL_RGBA:
        if (PixelType == GL_UNSIGNED_SHORT_5_5_5_1)
            return ECF_A1R5G5B5;
        if (PixelType == GL_UNSIGNED_BYTE)
            return ECF_A8R8G8B8;
        break;
    case GL_ALPHA:
        return ECF_A8;
    default:
        break;
    }
    return OtherColorFormat;
}

} // namespace video
} // namespace viz
