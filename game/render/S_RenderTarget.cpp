/*
 * Draws into a named texture, either through a framebuffer object or through the driver's fallback
 * target. Create the target while the view's own framebuffer is bound, because createRTT reads
 * that binding and its depth attachment for unbind to put back. Each frame then goes between bind
 * and unbind, and bind uses upLoadTexture to lay an earlier picture down first. destroyRTT ends
 * the target's life.
 */
#include "game/render/S_RenderTarget.h"

#include "engine/video/EDriverFeatures.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/S3DVertex.h"
#include "platform/gl/GLDispatch.h"

using namespace viz;

namespace
{

// Both triangles share the diagonal from corner 0 (top left) to corner 2 (bottom right) and wind
// the same way, so culling treats them alike.
const u16 CopyQuadIndices[6] = {0, 2, 1, 2, 0, 3};

} // namespace

S_RenderTarget::S_RenderTarget() : m_CopyProjection(core::CMatrix4<f32>::EM4CONST_NOTHING)
{
    // The matrix is constructed unfilled, so all sixteen values are set here. Depth becomes 0.5 *
    // z + 0.5 with w staying 1, so the quad's z of 0 lands at 0.5.
    const f32 m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0, -0.f, -0.f, 0.5f, 1};
    m_CopyProjection.setM(m);
    // Flags is written directly, so the matching dirty bits are raised by hand on the next line.
    m_CopyMaterial.Flags = video::EMF_GOURAUD_SHADING | video::EMF_COLOR_MATERIAL_IN_USE;
    m_CopyMaterial.DirtyFlags |= video::EMD_TYPE_AND_FLAGS | video::EMD_OTHER;
}

S_RenderTarget* S_RenderTarget::createRTT(const char* name, video::IVideoDriver* driver,
                                          const core::dimension2d<s32>& size,
                                          video::ITexture* source)
{
    S_RenderTarget* target = new S_RenderTarget();
    target->m_Driver = driver;
    target->m_UsesFBO = driver && driver->queryFeature(video::EVDF_FRAMEBUFFER_OBJECT);
    target->m_Texture =
        driver ? driver->addRenderTargetTexture(size, name, video::ECF_A8R8G8B8) : nullptr;
    if (source)
        target->m_CopyMaterial.setTexture(0, source);
    target->m_Width = size.Width;
    target->m_Height = size.Height;
    target->m_Name = name ? name : "";
    const platform::SGLDispatch& gl = platform::gl;
    // Without this query the saved names stay 0, and unbind then binds framebuffer 0.
    if (target->m_UsesFBO && gl.glGetFramebufferAttachmentParameterivOES) {
        GLint framebuffer = 0;
        gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &framebuffer);
        GLint depth = 0;
        gl.glGetFramebufferAttachmentParameterivOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES,
                                                    GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_OES,
                                                    &depth);
        target->m_SavedFramebuffer = static_cast<u32>(framebuffer);
        target->m_SavedDepthRenderbuffer = static_cast<u32>(depth);
    }
    return target;
}

void S_RenderTarget::destroyRTT(S_RenderTarget* target)
{
    if (!target)
        return;
    if (target->m_Texture && target->m_Driver) {
        target->m_Driver->removeTexture(target->m_Texture);
        // Without framebuffer objects the driver hands the texture out with
        // a count of the creator's besides its list's.
        if (!target->m_UsesFBO)
            target->m_Texture->drop();
    }
    target->m_CopyMaterial.setTexture(0, nullptr);
    delete target;
}

void S_RenderTarget::bind(s32 clearFlags)
{
    if (!m_Driver)
        return;
    if (m_UsesFBO) {
        m_Driver->setRenderTarget(m_Texture, clearFlags);
        // The source is drawn on the first bind alone; later binds leave the texture's content to
        // the clear flags.
        if (m_CopyMaterial.TextureLayer[0].Texture && m_FirstBind) {
            upLoadTexture();
            m_FirstBind = false;
        }
        return;
    }
    // The fallback target is the screen copied out afterwards: it starts
    // cleared, and a picture that is to stay is drawn back in.
    m_Driver->setRenderTarget(m_Texture, 3);
    // With clear flags 0, the first bind draws the source and raises the count to 1. The second
    // finds 1 and makes the target's own texture the picture, so from then on each bind draws back
    // what the last frame left.
    if (m_BindCount == 1)
        m_CopyMaterial.setTexture(0, m_Texture);
    if (clearFlags == 0) {
        upLoadTexture();
        ++m_BindCount;
    }
}

void S_RenderTarget::unbind()
{
    if (!m_Driver)
        return;
    if (!m_UsesFBO) {
        m_Driver->setRenderTarget(nullptr, 3);
        return;
    }
    // The driver is told first, then the saved framebuffer and its depth renderbuffer are bound
    // directly; the other way round the driver's call could undo them.
    m_Driver->setRenderTarget(nullptr, 0);
    const platform::SGLDispatch& gl = platform::gl;
    if (gl.glBindFramebufferOES)
        gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, m_SavedFramebuffer);
    if (gl.glFramebufferRenderbufferOES)
        gl.glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES,
                                        GL_RENDERBUFFER_OES, m_SavedDepthRenderbuffer);
}

void S_RenderTarget::upLoadTexture()
{
    const video::SColor white(255, 255, 255, 255);
    const video::S3DVertex quad[4] = {
        video::S3DVertex(-1.f, 1.f, 0.f, 0.f, 0.f, 0.f, white, 0.f, 0.f),
        video::S3DVertex(1.f, 1.f, 0.f, 0.f, 0.f, 0.f, white, 1.f, 0.f),
        video::S3DVertex(1.f, -1.f, 0.f, 0.f, 0.f, 0.f, white, 1.f, 1.f),
        video::S3DVertex(-1.f, -1.f, 0.f, 0.f, 0.f, 0.f, white, 0.f, 1.f)};
    m_Driver->setTransform(video::ETS_PROJECTION, m_CopyProjection);
    m_Driver->setTransform(video::ETS_VIEW, m_CopyView);
    m_Driver->setTransform(video::ETS_WORLD, m_CopyView);
    m_Driver->setMaterial(m_CopyMaterial);
    m_Driver->drawVertexPrimitiveList(quad, CopyQuadIndices, 0, 4, 2, video::EVT_STANDARD,
                                      scene::EPT_TRIANGLES, video::EIT_16BIT, nullptr);
}
