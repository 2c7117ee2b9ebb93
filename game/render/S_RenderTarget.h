#pragma once

#include <string>

#include "engine/core/CMatrix4.h"
#include "engine/core/dimension2d.h"
#include "engine/video/SMaterial.h"

namespace viz::video
{
class ITexture;
class IVideoDriver;
} // namespace viz::video

//! A named texture to draw into instead of the screen: with framebuffer
//! objects where the driver has them, otherwise through the driver's copied
//! fallback target, into which the previous picture is drawn back before
//! each frame that keeps it.
struct S_RenderTarget
{
    //! A new target of the size; source, when given, is drawn in first and
    //! held by the target.
    static S_RenderTarget* createRTT(const char* name, viz::video::IVideoDriver* driver,
                                     const viz::core::dimension2d<viz::s32>& size,
                                     viz::video::ITexture* source);
    //! Removes the texture from the driver, releases the source and frees the
    //! target; null is accepted. A caller that keeps the picture takes its
    //! own count on the texture first.
    static void destroyRTT(S_RenderTarget* target);

    //! Makes the target the driver's render target. Clear flags: bit 0 the
    //! colour buffer, bit 1 the depth buffer.
    void bind(viz::s32 clearFlags);
    //! Puts the view's own framebuffer back.
    void unbind();
    //! Draws the source texture over the whole target.
    void upLoadTexture();

    viz::video::IVideoDriver* m_Driver = nullptr;
    viz::video::ITexture* m_Texture = nullptr;
    viz::s32 m_Width = 0;
    viz::s32 m_Height = 0;
    bool m_UsesFBO = false;
    viz::core::CMatrix4<viz::f32> m_CopyView;
    //! Keeps x and y and maps clip-space z 0 to depth 0.5.
    viz::core::CMatrix4<viz::f32> m_CopyProjection;
    //! Solid, Gouraud, nothing else; layer 0 the source texture.
    viz::video::SMaterial m_CopyMaterial;
    bool m_FirstBind = true;
    std::string m_Name;
    viz::u32 m_SavedFramebuffer = 0;
    viz::u32 m_SavedDepthRenderbuffer = 0;
    //! Binds that kept the picture (fallback mode only).
    viz::s32 m_BindCount = 0;

private:
    S_RenderTarget();
};
