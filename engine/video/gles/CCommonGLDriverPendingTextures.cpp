// Stand-ins for the GL side of textures and for the scratch heap until the
// texture code supplies CCommonGLTexture and the process buffers; that code
// replaces this file whole. Textures bind as GL name 0 here.

#include "engine/VizMemory.h"
#include "engine/video/ITexture.h"
#include "engine/video/gles/CCommonGLDriver.h"

namespace viz
{

void* allocProcessBuffer(s32 size)
{
    return new (EMH_DEFAULT) u8[size > 0 ? size : 1];
}

void releaseProcessBuffer(void* buffer)
{
    delete[] static_cast<u8*>(buffer);
}

namespace video
{

GLuint CCommonGLDriver::getTextureGLName(const ITexture* texture)
{
    return 0;
}

void CCommonGLDriver::updateTextureParameters(const ITexture* texture)
{}

void CCommonGLDriver::bindRenderTargetTexture(ITexture* texture)
{
    platform::gl.glViewport(0, 0, texture->getSize().Width, texture->getSize().Height);
}

void CCommonGLDriver::unbindRenderTargetTexture(ITexture* texture)
{}

void CCommonGLDriver::setTextureIsRenderTarget(ITexture* texture, bool isRenderTarget)
{}

} // namespace video
} // namespace viz
