/*
 * Renders the scene once into an off-screen texture and hands that texture to the caller, turning
 * the driver's orientation for the drawing and putting it back afterwards.
 */
#include "game/render/RT.h"

#include "engine/scene/ISceneManager.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "game/render/RenderPasses.h"
#include "game/render/S_RenderTarget.h"

using namespace viz;

namespace RT
{

video::ITexture* captureScene(const char* name)
{
    video::IVideoDriver* driver = RenderPasses::getVideoDriver();
    scene::ISceneManager* smgr = RenderPasses::getSceneManager();
    if (!driver)
        return nullptr;
    if (video::ITexture* old = driver->findTexture(name))
        driver->removeTexture(old);

    S_RenderTarget* target =
        S_RenderTarget::createRTT(name, driver, core::dimension2d<s32>(512, 512), nullptr);
    target->bind(3);

    // The picture is always taken the way the home button on the right sees it.
    const video::E_ORTHO_ORIENTATION orientation = driver->getOrientation3D();
    const bool turned = orientation != video::EOO_270;
    if (turned) {
        driver->setOrientation3D(video::EOO_270);
        driver->setOrthoOrientation(video::EOO_270);
    }
    // The height is 512 − 32 = 480. Leaving the 32 spare rows at the top puts the picture at GL's
    // bottom-left texture origin, where it spans 320/512 = 0.625 by 480/512 = 0.9375.
    driver->setViewPort(core::rect<s32>(0, 32, 320, 512));
    if (smgr)
        smgr->drawAll(nullptr);

    target->unbind();
    video::ITexture* picture = target->m_Texture;
    // The caller's count is taken before the target is destroyed, so the picture outlives it.
    if (picture)
        picture->grab();
    S_RenderTarget::destroyRTT(target);

    if (turned) {
        driver->setOrientation3D(orientation);
        driver->setOrthoOrientation(orientation);
    }
    return picture;
}

} // namespace RT
