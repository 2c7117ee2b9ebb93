#pragma once

#include "engine/core/dimension2d.h"
#include "engine/core/rect.h"
#include "engine/video/IImage.h"
#include "engine/video/ITexture.h"
#include "platform/gl/GLDispatch.h"

namespace viz
{
namespace io
{
class IReadFile;
} // namespace io

namespace video
{

class CCommonGLDriver;

//! A texture of the OpenGL ES driver: made from an image, read from a
//! "BTEX" file, or a render target drawn into through a framebuffer object.
//! Textures made from images keep no pixels after the upload; a lock makes
//! an image in main memory that the unlock sends to GL again.
class CCommonGLTexture : public ITexture
{
public:
    //! Uploads the image (converted, and padded to powers of two when the
    //! driver lacks non-power-of-two textures); the image is not kept.
    CCommonGLTexture(IImage* image, const c8* name, CCommonGLDriver* driver);
    //! Reads a "BTEX" file from its current position; the file is not kept.
    //! The texture is invalid when the file is not one.
    CCommonGLTexture(io::IReadFile* file, const c8* name, CCommonGLDriver* driver);
    //! A colour texture with a depth renderbuffer on a framebuffer object.
    CCommonGLTexture(const core::dimension2d<s32>& size, const c8* name, CCommonGLDriver* driver);
    ~CCommonGLTexture() override;

    void* lock(bool readOnly = false) override;
    void unlock() override;
    const core::dimension2d<s32>& getOriginalSize() const override;
    const core::dimension2d<s32>& getSize() const override;
    E_VIDEO_DRIVER_KIND getDriverType() const override;
    u32 getPitch() const override;
    void regenerateMipMapLevels() override;
    void copyPixelsFromColorBuffer(const core::rect<s32>& area) override;

    //! Whether a GL texture was made.
    bool isValid() const { return TextureName != 0; }
    GLuint getGLName() const { return TextureName; }
    GLint getInternalFormat() const { return InternalFormat; }
    GLenum getPixelFormat() const { return PixelFormat; }
    GLenum getPixelType() const { return PixelType; }
    //! Whether GL generates the mip-maps of the texture.
    bool hasGLMipMaps() const { return HasGLMipMaps; }

    void setIsRenderTarget(bool isRenderTarget);
    //! Starts drawing into the texture: the view port becomes its size.
    void bindRTT();
    //! Stops drawing into it; without a framebuffer the colour buffer is
    //! copied into the texture.
    void unbindRTT();
    //! Sends the pending sampler settings for the bound texture, and makes
    //! its mip-maps where they wait for its first draw since level 0 changed.
    void updateParameters() const;

protected:
    void getImageData(IImage* image);
    ECOLOR_FORMAT getBestColorFormat(ECOLOR_FORMAT format) const;
    //! Sends the held image: a whole new texture or its pixels again.
    void copyTexture(bool newTexture);
    //! Where GL makes the mip-maps on request, they are due again.
    void levelZeroChanged();
    //! Uploads one level of the held image's format.
    void uploadLevel(GLint level, s32 width, s32 height, const void* pixels, bool sub) const;
    bool checkFBOStatus(CCommonGLDriver* driver) const;

    core::dimension2d<s32> ImageSize;
    CCommonGLDriver* Driver;
    IImage* Image;
    GLuint TextureName;
    GLint InternalFormat;
    GLenum PixelFormat;
    GLenum PixelType;
    GLuint ColorFrameBuffer;
    GLuint DepthRenderBuffer;
    //! Never created; deleted only when something set it.
    GLuint StencilRenderBuffer;
    //! The framebuffer bound before the texture became the target: the
    //! view draws into a framebuffer object of its own, not into 0.
    GLuint SavedFrameBuffer;
    bool HasGLMipMaps;
    //! GL makes the mip-maps on request, at the first draw after level 0
    //! changed, instead of at each upload: a texture never drawn costs none.
    bool MipMapsOnDraw;
    bool ReadOnlyLock;

private:
    //! The fields every constructor starts from: no GL objects yet.
    CCommonGLTexture(const c8* name, CCommonGLDriver* driver);

    //! What every constructor does around its own work: the texture the
    //! driver had bound on its active unit is bound again afterwards.
    class CBindingKeeper;

    void initFromImage(IImage* image);
    void initFromFile(io::IReadFile* file);
    void initRenderTarget(const core::dimension2d<s32>& size);
};

} // namespace video
} // namespace viz
