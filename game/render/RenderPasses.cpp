/*
 * Draws the 3-D part of a frame through a few static passes and switches between them to make
 * screen effects. An effect function first puts the default pass back alone in the proxy, then
 * fills in the fields of its own pass and installs it in or after slot 15. From then on the proxy
 * calls that pass's render each frame, and the pass moves its effect forward itself. The passes
 * share the driver, scene manager, proxy and kitchen nodes kept here as uncounted pointers, so
 * these must stay alive until they are replaced or reset.
 */
#include "game/render/RenderPasses.h"

#include "engine/IReferenceCounted.h"
#include "engine/core/rect.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/S3DVertex.h"
#include "game/core/Application.h"
#include "game/render/RT.h"
#include "game/render/S_RenderProxy.h"

using namespace viz;

namespace
{

const s32 DEFAULT_SLOT = 15;

DefaultPass s_defaultPass;
Darker darker;
Fading fading;
RenderOnlyTexture onlyTexture;
PassPPPrepare ppPrepare;
PassPPRender ppRender;
DefaultPostProcess s_defaultPostProcess;

video::IVideoDriver* s_vid = nullptr;
scene::ISceneManager* s_smgr = nullptr;
S_RenderProxy* s_proxy = nullptr;
IKitchenNodes* s_kitchen = nullptr;

s32 tick()
{
    return static_cast<s32>(Application::getTick());
}

// A fraction as a colour byte.
u32 alphaByte(f32 fraction)
{
    // Clamping comes before the conversion, because turning a negative float into an unsigned
    // number is undefined. The result is cut, not rounded: 0.5 gives 127.
    const f32 clamped = fraction < 0.f ? 0.f : (fraction > 1.f ? 1.f : fraction);
    return static_cast<u32>(clamped * 255.f) & 0xFF;
}

void drawNode(scene::ISceneNode* node)
{
    // drawAll with null would draw the whole scene in place of a missing part.
    if (node && s_smgr)
        s_smgr->drawAll(node);
}

// The 480 × 320 landscape screen, showing the 320 × 480 portrait picture at
// the origin of a 512 × 512 texture turned a quarter.
void drawFullScreenQuad(u32 alpha)
{
    const video::SColor c(alpha, 255, 255, 255);
    // The quarter turn lies in the coordinates: along the screen's x the texture's v falls from
    // 0.9375 to 0, and down its y the u falls from 0.625 to 0. The caller must have checked the
    // driver, begun the 2-D scene and set the texture.
    const video::S3DVertex quad[4] = {
        video::S3DVertex(0.f, 0.f, 0.f, 0.f, 0.f, 0.f, c, 0.625f, 0.9375f),
        video::S3DVertex(480.f, 0.f, 0.f, 0.f, 0.f, 0.f, c, 0.625f, 0.f),
        video::S3DVertex(480.f, 320.f, 0.f, 0.f, 0.f, 0.f, c, 0.f, 0.f),
        video::S3DVertex(0.f, 320.f, 0.f, 0.f, 0.f, 0.f, c, 0.f, 0.9375f)};
    const u16 indices[6] = {0, 2, 1, 2, 0, 3};
    s_vid->drawVertexPrimitiveList(quad, indices, 0, 4, 2, video::EVT_STANDARD,
                                   scene::EPT_TRIANGLES, video::EIT_16BIT, nullptr);
}

} // namespace

// Passes ---------------------------------------------------------------------------

void DefaultPass::render()
{
    if (s_smgr)
        s_smgr->drawAll(nullptr);
}

void Darker::render()
{
    // The step is added before drawing, so the first frame already shows start + step. With start
    // 0, step 0.25 and target 0.5, the frames show 0.25 and then 0.5, and the callback runs on the
    // second.
    m_Darkness += m_Step;
    // A step of 0 is treated like a negative one. After arrival the value oversteps and is pulled
    // back each frame, but the callback is gone by then and does not run again.
    if ((m_Step > 0.f && m_Darkness >= m_Target) || (m_Step <= 0.f && m_Darkness <= m_Target)) {
        m_Darkness = m_Target;
        // Cleared before the call, so that a callback may start a new effect.
        void (*callback)(void*) = m_Callback;
        void* userData = m_UserData;
        m_Callback = nullptr;
        m_UserData = nullptr;
        if (callback)
            callback(userData);
    }

    // Fetched after the callback, so nodes it has swapped are the ones drawn. The flags below are
    // also read as the callback left them.
    scene::ISceneNode* sceneNode = s_kitchen ? s_kitchen->getSceneNode() : nullptr;
    scene::ISceneNode* worldNode = s_kitchen ? s_kitchen->getWorldNode() : nullptr;
    // Each part is drawn once per frame: here, beneath the black layer, if its flag is set,
    // otherwise after the layer, at full brightness.
    if (m_DarkenScene)
        drawNode(sceneNode);
    if (m_DarkenWorld)
        drawNode(worldNode);

    if (s_vid) {
        s_vid->beginScene2D();
        s_vid->set2DUseVertexAlpha(true);
        s_vid->draw2DRectangle(video::SColor(alphaByte(m_Darkness), 0, 0, 0),
                               core::rect<s32>(0, 0, 480, 320), nullptr);
        s_vid->endScene2D();
    }

    if (!m_DarkenScene)
        drawNode(sceneNode);
    if (!m_DarkenWorld)
        drawNode(worldNode);
}

void Fading::render()
{
    const s32 now = tick();
    // At the end time itself the picture is still drawn, with alpha 0; the pass retires on the
    // first later tick. Removing itself while the proxy is running is allowed, since the proxy
    // looks at each slot afresh.
    if (m_EndTime < now || !s_vid) {
        if (s_proxy)
            s_proxy->remove(this);
        exchangeReference<video::ITexture>(m_Picture, nullptr);
        return;
    }
    // fadeToCamera lets no duration of 0 or less through, which keeps this division valid. With
    // 250 of 1000 ms left the fraction is 0.25 and the alpha byte 63.
    const f32 fraction = static_cast<f32>(m_EndTime - now) / static_cast<f32>(m_Duration);
    s_vid->beginScene2D();
    s_vid->set2DTexture(m_Picture, true);
    s_vid->set2DUseVertexAlpha(true);
    drawFullScreenQuad(alphaByte(fraction));
    s_vid->endScene2D();
}

void RenderOnlyTexture::render()
{
    if (!s_vid)
        return;
    s_vid->beginScene2D();
    s_vid->set2DTexture(m_Texture, false);
    drawFullScreenQuad(255);
    s_vid->endScene2D();
}

// RenderPasses ------------------------------------------------------------------------

void RenderPasses::initialize(video::IVideoDriver* driver, scene::ISceneManager* smgr)
{
    s_vid = driver;
    s_smgr = smgr;
}

void RenderPasses::useDefaultPass(S_RenderProxy* proxy)
{
    if (!proxy)
        return;
    // The slots are emptied first because setPass refuses one that is in use.
    proxy->clear();
    proxy->setPass(DEFAULT_SLOT, &s_defaultPass);
}

void RenderPasses::setProxy(S_RenderProxy* proxy)
{
    s_proxy = proxy;
}

S_RenderProxy* RenderPasses::getProxy()
{
    return s_proxy;
}

void RenderPasses::setKitchenNodes(IKitchenNodes* nodes)
{
    s_kitchen = nodes;
}

video::IVideoDriver* RenderPasses::getVideoDriver()
{
    return s_vid;
}

scene::ISceneManager* RenderPasses::getSceneManager()
{
    return s_smgr;
}

DefaultPass& RenderPasses::defaultPass()
{
    return s_defaultPass;
}

Darker& RenderPasses::darker()
{
    // The leading colons are needed: inside this class the plain name means the member function,
    // not the static pass.
    return ::darker;
}

Fading& RenderPasses::fading()
{
    return ::fading;
}

RenderOnlyTexture& RenderPasses::onlyTexture()
{
    return ::onlyTexture;
}

PassPPPrepare& RenderPasses::ppPrepare()
{
    return ::ppPrepare;
}

PassPPRender& RenderPasses::ppRender()
{
    return ::ppRender;
}

void RenderPasses::reset()
{
    ::darker = Darker();
    // The count is released before the pass is overwritten, since the assignment would replace the
    // pointer with null and lose the picture.
    exchangeReference<video::ITexture>(::fading.m_Picture, nullptr);
    ::fading = Fading();
    exchangeReference<video::ITexture>(::onlyTexture.m_Texture, nullptr);
    ::ppPrepare.m_PostProcess = nullptr;
    ::ppRender.m_PostProcess = nullptr;
    s_vid = nullptr;
    s_smgr = nullptr;
    s_proxy = nullptr;
    s_kitchen = nullptr;
}

// Effects ------------------------------------------------------------------------------

namespace effects
{

void normalRender()
{
    // A fade cut short this way keeps its picture until the next fade or reset.
    RenderPasses::useDefaultPass(s_proxy);
}

void darkerScene(f32 start, f32 step, f32 target, bool darkenWorld, bool darkenScene,
                 void (*callback)(void*), void* userData)
{
    RenderPasses::useDefaultPass(s_proxy);
    ::darker.m_Darkness = start;
    ::darker.m_Step = step;
    ::darker.m_Target = target;
    ::darker.m_DarkenWorld = darkenWorld;
    ::darker.m_DarkenScene = darkenScene;
    ::darker.m_Callback = callback;
    ::darker.m_UserData = userData;
    // The default pass already occupies the slot, so it has to be replaced; setPass would refuse.
    if (s_proxy)
        s_proxy->replacePass(DEFAULT_SLOT, &::darker);
}

s32 fadeToCamera(scene::ICameraSceneNode* camera, s32 duration)
{
    RenderPasses::useDefaultPass(s_proxy);
    if (duration <= 0) {
        // Nothing to fade over: the new camera takes over at once.
        if (s_smgr)
            s_smgr->setActiveCamera(camera);
        return -1;
    }
    // The capture must come before the camera change below, because it draws through the camera
    // that is active now.
    video::ITexture* picture = RT::captureScene("FadeToCamera");
    // The previous fade's picture is released first. The new one is assigned without a further
    // grab, as captureScene already hands over one count. The clock is read after the capture, so
    // the time that takes does not shorten the fade.
    exchangeReference<video::ITexture>(::fading.m_Picture, nullptr);
    ::fading.m_Picture = picture;
    ::fading.m_Duration = duration;
    ::fading.m_EndTime = tick() + duration;
    // Slot 15 holds the default pass, so the fade lands in a later slot and is drawn over the new
    // view.
    const s32 slot = s_proxy ? s_proxy->appendPassAfter(DEFAULT_SLOT, &::fading) : -1;
    if (s_smgr)
        s_smgr->setActiveCamera(camera);
    return slot;
}

void renderOnlyTexture(video::ITexture* texture)
{
    RenderPasses::useDefaultPass(s_proxy);
    // Takes a count on the new picture and gives back the one on the old.
    exchangeReference(::onlyTexture.m_Texture, texture);
    if (s_proxy)
        s_proxy->replacePass(DEFAULT_SLOT, &::onlyTexture);
}

} // namespace effects
