// The driver's access to its own texture class, for binding and render
// targets. Textures reaching here belong to this driver (setTexture and
// setRenderTarget refuse others).
#include "engine/video/gles/CCommonGLDriver.h"
#include "engine/video/gles/CCommonGLTexture.h"

namespace viz
{
namespace video
{

GLuint CCommonGLDriver::getTextureGLName(const ITexture* texture)
{
    return texture ? static_cast<const CCommonGLTexture*>(texture)->getGLName() : 0;
}

void CCommonGLDriver::updateTextureParameters(const ITexture* texture)
{
    if (texture)
        static_cast<const CCommonGLTexture*>(texture)->updateParameters();
}

void CCommonGLDriver::bindRenderTargetTexture(ITexture* texture)
{
    static_cast<CCommonGLTexture*>(texture)->bindRTT();
}

void CCommonGLDriver::unbindRenderTargetTexture(ITexture* texture)
{
    static_cast<CCommonGLTexture*>(texture)->unbindRTT();
}

void CCommonGLDriver::setTextureIsRenderTarget(ITexture* texture, bool isRenderTarget)
{
    static_cast<CCommonGLTexture*>(texture)->setIsRenderTarget(isRenderTarget);
}

} // namespace video
} // namespace viz
