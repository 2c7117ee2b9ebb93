/*
 * Sets the GL state around the draws: frame limits, clears, view port, fog, lights, clip planes,
 * render targets and screenshots. Batched geometry reaches GL late, so many methods call flush
 * before they change state that the waiting vertices should not see. Members such as
 * DepthMaskEnabled, BoundTextures and ClipPlaneEnabled mirror what GL holds and must change
 * together with it; restoreGLState replays such mirrors after other code has used GL. Lights and
 * clip planes also depend on the modelview loaded at the moment of the call. Rectangles count from
 * the top left while GL counts from the bottom left, hence the subtractions from the target's
 * height.
 */
#include <cstring>

#include "engine/VizMemory.h"
#include "engine/os.h"
#include "engine/video/CImage.h"
#include "engine/video/ITexture.h"
#include "engine/video/PixelAccess.h"
#include "engine/video/SLight.h"
#include "engine/video/gles/CCommonGLDriver.h"

namespace viz
{
namespace video
{

namespace
{

// Maps each channel from 0..255 to 0..1, so 51 becomes 0.2.
void colorToFloats(SColor color, GLfloat out[4])
{
    out[0] = color.getRed() / 255.f;
    out[1] = color.getGreen() / 255.f;
    out[2] = color.getBlue() / 255.f;
    out[3] = color.getAlpha() / 255.f;
}

// The channels are floats already and pass through without scaling or clamping.
void colorToFloats(const SColorf& color, GLfloat out[4])
{
    out[0] = color.r;
    out[1] = color.g;
    out[2] = color.b;
    out[3] = color.a;
}

} // namespace

// Frame ----------------------------------------------------------------------

bool CCommonGLDriver::beginScene()
{
    CNullDriver::beginScene();
    takeFrameBatchStorage();
    return true;
}

bool CCommonGLDriver::endScene()
{
    // The waiting batch has to reach GL before glFlush, which starts the queued commands but does
    // not wait for them. The dynamic batch is released last, when nothing in it is left to draw.
    flush();
    platform::gl.glFlush();
    CNullDriver::endScene();
    releaseDynamicBatch(nullptr, nullptr);
    return true;
}

bool CCommonGLDriver::swapBuffers(s32 clearFlags)
{
    // Only the clear for the next frame is done here. With zero flags not even a flush takes
    // place.
    if (clearFlags != 0)
        clearBuffers(clearFlags);
    return true;
}

// Bit 1 clears the colour and bit 2 the depth, so 3 clears both. Other bits clear nothing, though
// the flush still happens.
void CCommonGLDriver::clearBuffers(s32 flags)
{
    // Geometry batched before the clear must be drawn before it, or it would appear on top of the
    // cleared picture.
    flush();

    GLbitfield mask = 0;
    if (flags & 1) {
        platform::gl.glClearColor(ClearColor.getRed() / 255.f, ClearColor.getGreen() / 255.f,
                                  ClearColor.getBlue() / 255.f, ClearColor.getAlpha() / 255.f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & 2) {
        // glClear obeys the depth mask, so with depth writes off the depth buffer would keep its
        // old contents.
        if (!DepthMaskEnabled) {
            platform::gl.glDepthMask(GL_TRUE);
            DepthMaskEnabled = true;
        }
        // Keeps the applied material in step with GL, so that the next
        // material without depth writes switches them off again.
        if (!(AppliedMaterial.Flags & EMF_ZWRITE_ENABLE)) {
            AppliedMaterial.Flags |= EMF_ZWRITE_ENABLE;
            AppliedMaterial.DirtyFlags |= EMD_OTHER;
        }
        platform::gl.glClearDepthf(ClearDepth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (mask)
        platform::gl.glClear(mask);
}

void CCommonGLDriver::setClearColor(const SColor& color)
{
    // Nothing is sent to GL yet; clearBuffers passes the colour on when it next clears the colour
    // buffer.
    ClearColor = color;
}

SColor CCommonGLDriver::getClearColor() const
{
    return ClearColor;
}

void CCommonGLDriver::setClearDepth(f32 depth)
{
    // Held until clearBuffers next clears depth.
    ClearDepth = depth;
}

f32 CCommonGLDriver::getClearDepth() const
{
    return ClearDepth;
}

// View port, scissor, masks ----------------------------------------------------

void CCommonGLDriver::setViewPort(const core::rect<s32>& area)
{
    // The area is clipped to the current target. On a 480 by 320 target, (-10, 20) to (500, 300)
    // becomes (0, 20) to (480, 300), and GL gets x 0, y 320 - 300 = 20, width 480 and height 280.
    const core::dimension2d<s32>& size = getCurrentRenderTargetSize();
    const s32 right = core::min_(area.LowerRightCorner.X, size.Width);
    const s32 bottom = core::min_(area.LowerRightCorner.Y, size.Height);
    // The outer minimum keeps left from passing right. An area starting at 600 on a target 480
    // wide gives left 480 and width 0, not a negative width.
    const s32 left = core::min_(core::max_(area.UpperLeftCorner.X, 0), right);
    const s32 top = core::min_(core::max_(area.UpperLeftCorner.Y, 0), bottom);

    // An empty area is recorded in ViewPort but not sent, so GL goes on using its previous view
    // port.
    if (bottom - top > 0 && right - left > 0)
        platform::gl.glViewport(left, size.Height - bottom, right - left, bottom - top);
    ViewPort = core::rect<s32>(left, top, right, bottom);
}

void CCommonGLDriver::setScissor(const core::rect<s32>& area)
{
    // Vertices batched so far belong to the old scissor state and must be drawn under it.
    flush();
    platform::gl.glEnable(GL_SCISSOR_TEST);

    const core::dimension2d<s32>& size = getCurrentRenderTargetSize();
    const s32 left = area.UpperLeftCorner.X;
    const s32 top = area.UpperLeftCorner.Y;
    const s32 right = area.LowerRightCorner.X;
    const s32 bottom = area.LowerRightCorner.Y;
    // The area is not clipped as in setViewPort. Its corners must be in order, because GL rejects
    // a negative width or height.
    const s32 w = right - left;
    const s32 h = bottom - top;

    // The area is given in the turned picture and GL wants it in the unturned target, so quarter
    // turns swap width and height. For (10, 20) to (110, 70) on a 480 by 320 target the default
    // case sends 10, 250, 100, 50; EOO_90 sends 20, 10, 50, 100; EOO_180 sends 370, 20, 100, 50;
    // EOO_270 sends 410, 210, 50, 100.
    switch (getOrientation3D()) {
    case EOO_90:
        platform::gl.glScissor(top, left, h, w);
        break;
    case EOO_180:
        platform::gl.glScissor(size.Width - right, top, w, h);
        break;
    case EOO_270:
        platform::gl.glScissor(size.Width - bottom, size.Height - right, h, w);
        break;
    default:
        platform::gl.glScissor(left, size.Height - bottom, w, h);
        break;
    }
}

void CCommonGLDriver::resetScissor()
{
    platform::gl.glDisable(GL_SCISSOR_TEST);
}

void CCommonGLDriver::setColorMask(bool red, bool green, bool blue, bool alpha)
{
    // GL applies the mask in force when a draw is issued, so waiting vertices go out before it
    // changes.
    flush();
    platform::gl.glColorMask(red, green, blue, alpha);
}

void CCommonGLDriver::setDepthRange(f32 zNear, f32 zFar)
{
    // The depth range is likewise read at draw time and must not reach vertices that were batched
    // earlier.
    flush();
    platform::gl.glDepthRangef(zNear, zFar);
}

// Foreign GL drawing ---------------------------------------------------------------

void CCommonGLDriver::restoreGLState()
{
    flush();
    const auto enableIf = [](GLenum cap, bool on) {
        if (on)
            platform::gl.glEnable(cap);
        else
            platform::gl.glDisable(cap);
    };
    const auto enableArrayIf = [](GLenum array, bool on) {
        if (on)
            platform::gl.glEnableClientState(array);
        else
            platform::gl.glDisableClientState(array);
    };
    static const GLenum intParameters[] = {
        GL_TEXTURE_ENV_MODE, GL_COMBINE_RGB,  GL_COMBINE_ALPHA,  GL_SRC0_RGB,
        GL_SRC0_ALPHA,       GL_OPERAND0_RGB, GL_OPERAND0_ALPHA, GL_SRC1_RGB,
        GL_SRC1_ALPHA,       GL_OPERAND1_RGB, GL_OPERAND1_ALPHA, GL_SRC2_RGB,
        GL_SRC2_ALPHA,       GL_OPERAND2_RGB, GL_OPERAND2_ALPHA};
    // GL may offer more units than a material has stages; the loop stays within the smaller
    // number.
    const s32 units = core::min_(TextureUnitCount, static_cast<s32>(MATERIAL_MAX_TEXTURES));
    for (s32 u = 0; u < units; ++u) {
        const GLenum unit = GL_TEXTURE0 + static_cast<GLenum>(u);
        // Binding and environment calls act on the active unit, but the coordinate array switch
        // acts on the client active unit, so both selectors have to move together.
        if (MultiTextureExtension) {
            platform::gl.glActiveTexture(unit);
            platform::gl.glClientActiveTexture(unit);
        }
        // A stage is enabled exactly while a texture is bound to it.
        const ITexture* texture = BoundTextures[u];
        enableIf(GL_TEXTURE_2D, texture != nullptr);
        platform::gl.glBindTexture(GL_TEXTURE_2D, texture ? getTextureGLName(texture) : 0);
        STexEnvCache& env = TexEnvCache[u];
        for (GLenum pname : intParameters)
            platform::gl.glTexEnvi(GL_TEXTURE_ENV, pname, *env.intParameter(pname));
        platform::gl.glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, env.RGBScale);
        platform::gl.glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, env.AlphaScale);
        enableArrayIf(GL_TEXTURE_COORD_ARRAY, EnabledArrays & (EVCM_TCOORD0 << u));
    }
    if (MultiTextureExtension) {
        // The loop leaves its last unit selected, so the selectors return to the units the driver
        // has on record.
        platform::gl.glActiveTexture(ActiveTextureUnit);
        platform::gl.glClientActiveTexture(ClientActiveTextureUnit);
    }
    platform::gl.glEnableClientState(GL_VERTEX_ARRAY);
    enableArrayIf(GL_NORMAL_ARRAY, EnabledArrays & EVCM_NORMAL);
    enableArrayIf(GL_COLOR_ARRAY, EnabledArrays & EVCM_COLOR);
    platform::gl.glBindBuffer(GL_ARRAY_BUFFER, BoundArrayBuffer);
    platform::gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, BoundElementArrayBuffer);
    enableIf(GL_COLOR_MATERIAL, ColorMaterialEnabled);
    platform::gl.glDepthMask(DepthMaskEnabled ? GL_TRUE : GL_FALSE);
    // Blending is on only while a material's renderer has switched it on:
    // the next material, set afresh, switches on its own.
    platform::gl.glDisable(GL_BLEND);
    // Matrices are loaded into the model-view stack unless told otherwise.
    platform::gl.glMatrixMode(GL_MODELVIEW);
    ForceStateReset = true;
    // Marks the matrices as pending, so the next applyMatricesChanges sends them even though no
    // setTransform came in between.
    TransformDirty |= ETD_PENDING;
}

// Fog and lights -----------------------------------------------------------------

void CCommonGLDriver::setFog(SColor color, bool linearFog, f32 start, f32 end, f32 density,
                             bool pixelFog, bool rangeFog)
{
    // The base class gets the full set of values; rangeFog is used nowhere else here.
    CNullDriver::setFog(color, linearFog, start, end, density, pixelFog, rangeFog);

    // Linear fog uses start and end, exponential fog only density. The values for the other mode
    // are not sent.
    if (linearFog) {
        platform::gl.glFogf(GL_FOG_MODE, static_cast<GLfloat>(GL_LINEAR));
        platform::gl.glFogf(GL_FOG_START, start);
        platform::gl.glFogf(GL_FOG_END, end);
    } else {
        platform::gl.glFogf(GL_FOG_MODE, static_cast<GLfloat>(GL_EXP));
        platform::gl.glFogf(GL_FOG_DENSITY, density);
    }
    platform::gl.glHint(GL_FOG_HINT, pixelFog ? GL_NICEST : GL_FASTEST);

    GLfloat rgba[4];
    colorToFloats(color, rgba);
    platform::gl.glFogfv(GL_FOG_COLOR, rgba);
}

void CCommonGLDriver::setAmbientLight(const SColorf& color)
{
    AmbientLight = color;
    GLfloat rgba[4];
    colorToFloats(color, rgba);
    platform::gl.glLightModelfv(GL_LIGHT_MODEL_AMBIENT, rgba);
}

void CCommonGLDriver::addDynamicLight(const SLight& light)
{
    // LastLightIndex is -1 when no light is on. With a limit of 8 the indices run from 0 to 7, and
    // a ninth light is dropped without the base class hearing of it.
    if (LastLightIndex == LightLimit - 1)
        return;

    // GL takes positions and directions through the modelview at the call:
    // with the view alone loaded they are world coordinates.
    setTransform(ETS_WORLD, core::CMatrix4<f32>());
    // The matrix must be in GL before the glLight calls below. The world transform stays the
    // identity afterwards, so a caller has to set its own again before drawing.
    applyMatricesChanges(false);

    // The index moves on before the id is formed, so the first light becomes GL_LIGHT0.
    ++LastLightIndex;
    CNullDriver::addDynamicLight(light);

    const GLenum id = GL_LIGHT0 + static_cast<GLenum>(LastLightIndex);
    switch (light.LightType) {
    case ELT_SPOT: {
        const GLfloat direction[4] = {light.Direction.X, light.Direction.Y, light.Direction.Z, 0.f};
        // The last component, 1, makes this a place in space, which lets attenuation and the cone
        // apply.
        const GLfloat position[4] = {light.Position.X, light.Position.Y, light.Position.Z, 1.f};
        platform::gl.glLightfv(id, GL_SPOT_DIRECTION, direction);
        platform::gl.glLightfv(id, GL_POSITION, position);
        platform::gl.glLightf(id, GL_SPOT_EXPONENT, light.Falloff);
        // GL expects the angle from the cone's axis to its edge, in degrees from 0 to 90, or
        // exactly 180 for no cone.
        platform::gl.glLightf(id, GL_SPOT_CUTOFF, light.OuterCone);
        break;
    }
    case ELT_DIRECTIONAL: {
        // With 0 as the last component GL takes the vector as a direction and applies no
        // attenuation.
        const GLfloat position[4] = {light.Direction.X, light.Direction.Y, light.Direction.Z, 0.f};
        platform::gl.glLightfv(id, GL_POSITION, position);
        platform::gl.glLightf(id, GL_SPOT_EXPONENT, 0.f);
        // A cutoff of 180 switches the cone off. It is set each time because the same GL light may
        // have been a spot light before.
        platform::gl.glLightf(id, GL_SPOT_CUTOFF, 180.f);
        break;
    }
    case ELT_POINT: {
        const GLfloat position[4] = {light.Position.X, light.Position.Y, light.Position.Z, 1.f};
        platform::gl.glLightfv(id, GL_POSITION, position);
        platform::gl.glLightf(id, GL_SPOT_EXPONENT, 0.f);
        platform::gl.glLightf(id, GL_SPOT_CUTOFF, 180.f);
        break;
    }
    default:
        break;
    }

    GLfloat rgba[4];
    colorToFloats(light.DiffuseColor, rgba);
    platform::gl.glLightfv(id, GL_DIFFUSE, rgba);
    colorToFloats(light.SpecularColor, rgba);
    platform::gl.glLightfv(id, GL_SPECULAR, rgba);
    colorToFloats(light.AmbientColor, rgba);
    platform::gl.glLightfv(id, GL_AMBIENT, rgba);
    platform::gl.glLightf(id, GL_CONSTANT_ATTENUATION, light.Attenuation.X);
    platform::gl.glLightf(id, GL_LINEAR_ATTENUATION, light.Attenuation.Y);
    platform::gl.glLightf(id, GL_QUADRATIC_ATTENUATION, light.Attenuation.Z);

    platform::gl.glEnable(id);
}

void CCommonGLDriver::deleteAllDynamicLights()
{
    // With no lights LastLightIndex is -1 and the loop does not run. Only lights that
    // addDynamicLight has numbered are switched off.
    for (s32 i = 0; i <= LastLightIndex; ++i)
        platform::gl.glDisable(GL_LIGHT0 + static_cast<GLenum>(i));
    LastLightIndex = -1;
    CNullDriver::deleteAllDynamicLights();
}

// Clip planes ------------------------------------------------------------------------

bool CCommonGLDriver::setClipPlane(u32 index, const core::plane3d<f32>& plane, bool enable)
{
    if (index >= UserClipPlaneCount)
        return false;
    // The plane is stored first because enableClipPlane reads it from ClipPlanes when it switches
    // the plane on.
    ClipPlanes[index] = plane;
    enableClipPlane(index, enable);
    return true;
}

void CCommonGLDriver::enableClipPlane(u32 index, bool enable)
{
    if (index >= UserClipPlaneCount)
        return;
    // Waiting vertices must still be clipped, or not clipped, as they were when they were batched.
    flush();
    if (enable) {
        if (!ClipPlaneEnabled[index]) {
            // The equation goes out before the plane is enabled, so that GL does not clip by an
            // old one.
            sendClipPlane(index);
            platform::gl.glEnable(GL_CLIP_PLANE0 + index);
        }
        ClipPlaneEnabled[index] = true;
    } else {
        platform::gl.glDisable(GL_CLIP_PLANE0 + index);
        ClipPlaneEnabled[index] = false;
    }
}

void CCommonGLDriver::sendClipPlane(u32 index)
{
    const core::plane3d<f32>& plane = ClipPlanes[index];
    // GL transforms the equation with the inverse of the modelview loaded at this call. That is
    // why applyMatricesChanges calls this again for enabled planes after it loads a new modelview.
    const GLfloat equation[4] = {plane.Normal.X, plane.Normal.Y, plane.Normal.Z, plane.D};
    platform::gl.glClipPlanef(GL_CLIP_PLANE0 + index, equation);
}

// Options ------------------------------------------------------------------------------

void CCommonGLDriver::setOption(u32 option, bool on)
{
    CNullDriver::setOption(option, on);
    if ((option & EVDO_DYNAMIC_BATCHING) && !on) {
        // Vertices gathered while batching was on are drawn before the option's loss takes effect.
        flush();
        // Batching cannot be switched off while geometry is compiled.
        if (isCompiling())
            OptionWord |= EVDO_DYNAMIC_BATCHING;
    }
}

// Render targets -------------------------------------------------------------------------

bool CCommonGLDriver::setRenderTarget(ITexture* texture, s32 clearFlags)
{
    // Waiting vertices belong to the old target and must be drawn before it is left.
    flush();

    // The test comes before any change of target, so a refusal leaves the current one in place.
    if (texture && texture->getDriverType() != getDriverType()) {
        os::Printer::log("Fatal Error: Tried to set a texture not owned by this driver.",
                         ELL_ERROR);
        return false;
    }

    setTexture(0, nullptr);
    ForceStateReset = true;

    // The old target is released before the new one is bound; the other order could undo the new
    // binding.
    if (CurrentRenderTarget)
        unbindRenderTargetTexture(CurrentRenderTarget);

    if (texture) {
        CurrentRenderTarget = texture;
        bindRenderTargetTexture(texture);
        setTextureIsRenderTarget(texture, true);
        RenderTargetSize = texture->getSize();
    } else {
        platform::gl.glViewport(0, 0, ScreenSize.Width, ScreenSize.Height);
        CurrentRenderTarget = nullptr;
        // Zero width is the mark by which getCurrentRenderTargetSize falls back to the screen
        // size.
        RenderTargetSize = core::dimension2d<s32>(0, 0);
    }

    // Clearing waits until the new target is bound, otherwise it would wipe the old one.
    if (clearFlags != 0)
        clearBuffers(clearFlags);
    return true;
}

const core::dimension2d<s32>& CCommonGLDriver::getCurrentRenderTargetSize() const
{
    return RenderTargetSize.Width != 0 ? RenderTargetSize : ScreenSize;
}

ITexture* CCommonGLDriver::addRenderTargetTexture(const core::dimension2d<s32>& size,
                                                  const c8* name, ECOLOR_FORMAT format)
{
    return addRenderTargetTexture(size, name, true, false);
}

ITexture* CCommonGLDriver::addRenderTargetTexture(const core::dimension2d<s32>& size,
                                                  const c8* name, bool flagA, bool flagB)
{
    // Mipmaps are off only while the target is created. The option goes straight to the base class
    // and is put back before the return, even if creation failed.
    const bool mipMaps = getOption(EVDO_TEXTURE_MIPMAPS);
    CNullDriver::setOption(EVDO_TEXTURE_MIPMAPS, false);
    if (!name)
        name = "rt";

    ITexture* texture = nullptr;
    // Without framebuffer objects an ordinary texture is created and then marked as a render
    // target.
    if (queryFeature(EVDF_FRAMEBUFFER_OBJECT)) {
        texture = createDeviceDependentRTTexture(size, name, flagA, flagB);
        if (texture) {
            addTexture(texture);
            texture->drop();
        }
    } else {
        texture = addTexture(size, name, ECF_A8R8G8B8);
        if (texture) {
            texture->grab();
            setTextureIsRenderTarget(texture, true);
        }
    }

    CNullDriver::setOption(EVDO_TEXTURE_MIPMAPS, mipMaps);
    return texture;
}

// Screenshots ----------------------------------------------------------------------------

IImage* CCommonGLDriver::createScreenShot()
{
    // Geometry still in the batch would otherwise be missing from the picture.
    flush();

    CImage* image = VIZ_NEW CImage(ECF_R8G8B8, ScreenSize);
    // If the image cannot be created or locked, whatever exists is dropped and the caller gets
    // null.
    u8* pixels = image ? static_cast<u8*>(image->lock()) : nullptr;
    if (!pixels) {
        if (image)
            image->drop();
        return nullptr;
    }

    // Rows are packed tightly in the image, and whatever GL does not write
    // reads as black rather than as old memory.
    std::memset(pixels, 0, image->getImageDataSizeInBytes());
    GLint packAlignment = 4;
    platform::gl.glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    // GL pads rows to 4 bytes by default. A row of 321 RGB pixels is 963 bytes and would be
    // stepped as 964, shifting each following row by one more byte. The old setting is put back
    // after the read.
    platform::gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    platform::gl.glReadPixels(0, 0, ScreenSize.Width, ScreenSize.Height, GL_RGB, GL_UNSIGNED_BYTE,
                              pixels);
    platform::gl.glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);

    // GL reads bottom-up; row 0 of the image is the top of the screen.
    flipRowsInPlace(pixels, image->getPitch(), ScreenSize.Height);

    image->unlock();
    // The reference from creation passes to the caller, who must drop the image.
    return image;
}

// Runs draw as a 2-D scene after other code has used GL directly. The state is restored first,
// since beginScene2D and draw rely on the driver's mirrors matching GL. Other drivers skip that
// step, and driver must not be null.
void draw2DAfterForeignGL(IVideoDriver* driver, const std::function<void()>& draw)
{
    if (auto* glDriver = dynamic_cast<CCommonGLDriver*>(driver))
        glDriver->restoreGLState();
    driver->beginScene2D();
    draw();
    driver->endScene2D();
}

} // namespace video
} // namespace viz
