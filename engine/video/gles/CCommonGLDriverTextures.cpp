// The driver's access to its own texture class, for binding and render
// targets. setTexture and setRenderTarget refuse textures of another driver
// kind; a texture that reports this driver's kind without being one of its
// textures (a stand-in) binds as GL texture 0 and has nothing to send.
#include "engine/video/gles/CCommonGLDriver.h"
#include "engine/video/gles/CCommonGLTexture.h"

namespace viz
{
namespace video
{

namespace
{

const CCommonGLTexture* asGLTexture(const ITexture* texture)
{
    return dynamic_cast<const CCommonGLTexture*>(texture);
}

CCommonGLTexture* asGLTexture(ITexture* texture)
{
    return dynamic_cast<CCommonGLTexture*>(texture);
}

} // namespace

GLuint CCommonGLDriver::getTextureGLName(const ITexture* texture)
{
    const CCommonGLTexture* gl = asGLTexture(texture);
    return gl ? gl->getGLName() : 0;
}

void CCommonGLDriver::updateTextureParameters(const ITexture* texture)
{
    if (const CCommonGLTexture* gl = asGLTexture(texture))
        gl->updateParameters();
}

void CCommonGLDriver::bindRenderTargetTexture(ITexture* texture)
{
    if (CCommonGLTexture* gl = asGLTexture(texture))
        gl->bindRTT();
    else if (texture)
        platform::gl.glViewport(0, 0, texture->getSize().Width, texture->getSize().Height);
}

void CCommonGLDriver::unbindRenderTargetTexture(ITexture* texture)
{
    if (CCommonGLTexture* gl = asGLTexture(texture))
        gl->unbindRTT();
}

void CCommonGLDriver::setTextureIsRenderTarget(ITexture* texture, bool isRenderTarget)
{
    if (CCommonGLTexture* gl = asGLTexture(texture))
        gl->setIsRenderTarget(isRenderTarget);
}

} // namespace video
} // namespace viz
