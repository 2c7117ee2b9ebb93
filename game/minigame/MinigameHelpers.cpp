/*
 * Stateless helpers the mini-games share: picking rays, particle and texture setup, blinking,
 * sound and touch edges. Services are fetched from the Application on each call, and a missing
 * device, arrow widget or sound player turns the call into a no-op or a zero result. A segment
 * from cameraRay or getActiveCameraLine can be handed to onPlane to find the touched point.
 */
#include "game/minigame/MinigameHelpers.h"

#include "engine/ViriroreDevice.h"
#include "engine/collada/EColladaNodeTypes.h"
#include "engine/core/quaternion.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SMaterial.h"
#include "game/core/Application.h"
#include "game/core/ContentPath.h"
#include "game/input/TouchScreenBase.h"
#include "game/menus/HUDArrows.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/scene/BlinkAnimator.h"
#include "game/sound/SoundPlayer.h"

namespace minigame
{

viz::core::line3df cameraRay(int x, int y)
{
    viz::ViriroreDevice* device = Application::GetInstance()->m_Device;
    viz::scene::ISceneManager* smgr = device ? device->getSceneManager() : nullptr;
    viz::scene::ISceneCollisionManager* collision =
        smgr ? smgr->getSceneCollisionManager() : nullptr;
    // A missing scene manager leaves collision null as well, so smgr is dereferenced here only
    // when it exists.
    if (!collision || !smgr->getActiveCamera())
        return viz::core::line3df(0.f, 0.f, 0.f, 0.f, 0.f, 0.f);
    return collision->getRayFromScreenCoordinates(viz::core::position2d<viz::s32>(x, y),
                                                  smgr->getActiveCamera());
}

viz::core::vector3df onPlane(const viz::core::plane3df& plane, const viz::core::line3df& line)
{
    const viz::core::vector3df v = line.end - line.start;
    const float along = plane.Normal.dotProduct(v);
    if (along == 0.f)
        return viz::core::vector3df(0.f, 0.f, 0.f);
    // Solves Normal·(start + v·t) + D = 0 for t. With normal (0, 1, 0), D = -2 and a segment from
    // y = 10 down to y = -10, along is -20 and t is 8 / 20 = 0.4, which gives y = 2. t is not
    // clamped to 0..1, so the point may lie beyond either end.
    return line.start + v * (-(plane.Normal.dotProduct(line.start) + plane.D) / along);
}

viz::core::line3df getActiveCameraLine(const viz::core::CMatrix4<float>& inversePlacement, int x,
                                       int y)
{
    viz::core::line3df line = cameraRay(x, y);
    inversePlacement.transformVect(line.start);
    inversePlacement.transformVect(line.end);
    return line;
}

viz::u32 sceneClock()
{
    viz::ViriroreDevice* device = Application::GetInstance()->m_Device;
    const viz::scene::ISceneManager* smgr = device ? device->getSceneManager() : nullptr;
    return smgr ? smgr->getSceneClock() : 0u;
}

void stopArrow(int type)
{
    if (HUDArrows* arrows = MenuHUDWidgets::s_arrow.get())
        arrows->stopArrow(type);
}

void fixParticles(const GameObjectHandle& object)
{
    if (object)
        object->setRotation(viz::core::quaternion(0.537029f, 0.f, 0.f, 0.843564f));
}

void setShown(const GameObjectHandle& object, bool shown)
{
    if (object)
        object->getRootNode()->setVisible(shown);
}

viz::scene::ISceneNode* firstMesh(viz::scene::ISceneNode* node)
{
    return node ? node->getSceneNodeFromType(viz::collada::ESNT_COLLADA_MESH) : nullptr;
}

void putTexture(viz::scene::ISceneNode* node, const char* name)
{
    viz::ViriroreDevice* device = Application::GetInstance()->m_Device;
    viz::scene::ISceneNode* mesh = firstMesh(node);
    if (!device || !mesh || mesh->getMaterialCount() == 0 || !name || !isSafeContentPath(name))
        return;
    viz::video::SMaterial* material = mesh->getMaterial(0);
    viz::video::ITexture* texture = device->getVideoDriver()->getTexture(name);
    if (material && texture && material->TextureLayer[0].Texture != texture)
        material->setTexture(0, texture);
}

BlinkAnimator* startBlink(viz::scene::ISceneNode* node)
{
    BlinkAnimator* blink = new BlinkAnimator();
    node->addAnimator(blink);
    blink->start(viz::video::SColor(255, 255, 255, 255), -1, 2.f);
    // The node took its own reference in addAnimator, so this gives up only the one from new. The
    // returned pointer lives as long as the node keeps the animator.
    blink->drop();
    return blink;
}

void playEffect(int id)
{
    if (SoundPlayer* sound = Application::GetInstance()->m_SoundPlayer)
        sound->Play(id, -1, 1.0f, 0);
}

bool onCornerButton(int x, int y)
{
    // The bounds are inclusive: (400, 20) is on a button, while (420, 20) falls in the gap between
    // the two.
    return y >= 7 && y <= 41 && ((x >= 378 && x <= 417) || (x >= 429 && x <= 471));
}

void pollCursor(bool& wasDown, bool& down, bool& pressed, bool& released, int& x, int& y)
{
    TouchScreenBase* touches = Application::GetInstance()->m_TouchScreen;
    int cx = x;
    int cy = y;
    if (touches && touches->getCursor(cx, cy)) {
        x = cx;
        y = cy;
        // Read before wasDown is overwritten on the next line. Down, down, up over three frames
        // gives pressed true, false, false and released false, false, true.
        pressed = !wasDown;
        down = wasDown = true;
        released = false;
    } else {
        released = wasDown;
        down = pressed = wasDown = false;
    }
}

} // namespace minigame
