// The OpenGL ES driver's texture factories.
#include "engine/VizMemory.h"
#include "engine/video/gles/COpenGLESDriver.h"
#include "engine/video/gles/COpenGLESTexture.h"

namespace viz
{
namespace video
{

// The caller gets the one reference. Validity is not asked here, so a caller that depends on a GL
// texture has to ask isValid itself.
ITexture* COpenGLESDriver::createDeviceDependentTexture(IImage* surface, const c8* name)
{
    return VIZ_NEW COpenGLESTexture(surface, name, this);
}

ITexture* COpenGLESDriver::createDeviceDependentNativeTextureFromFile(io::IReadFile* file,
                                                                      const c8* name, bool flag)
{
    COpenGLESTexture* texture = VIZ_NEW COpenGLESTexture(file, name, this);
    // The constructor reads the file but cannot return failure, so a file that gave no GL texture
    // shows only here; dropping the sole reference frees the object and the caller gets null.
    if (texture && !texture->isValid()) {
        texture->drop();
        return nullptr;
    }
    return texture;
}

ITexture* COpenGLESDriver::createDeviceDependentRTTexture(const core::dimension2d<s32>& size,
                                                          const c8* name, bool flagA, bool flagB)
{
    return VIZ_NEW COpenGLESTexture(size, name, this);
}

} // namespace video
} // namespace viz
