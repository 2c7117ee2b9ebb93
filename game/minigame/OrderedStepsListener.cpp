/*
 * Turns the touch cursor into pick rays and tests them against planes and boxes for the
 * ordered-steps games. beginFrame must run before the frame's prepareCheck calls, which copy its
 * cursor and ray into the public fields; the rest can be called on its own.
 */
#include "game/minigame/OrderedStepsListener.h"

#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/input/TouchScreenBase.h"
#include "game/minigame/OrderedStepsObject.h"

using viz::core::line3df;
using viz::core::vector3df;

OrderedStepsListener::OrderedStepsListener(const viz::core::matrix4& worldToLocal)
    : worldToLocal(worldToLocal)
{}

void OrderedStepsListener::beginFrame()
{
    // The result is ignored, and without a touch screen the coordinates keep their last values.
    fingerDown(m_FrameX, m_FrameY);
    m_FrameRay = worldRay(m_FrameX, m_FrameY);
}

void OrderedStepsListener::prepareCheck(OrderedStepsObject* object)
{
    object->runAnimator();
    cursorX = m_FrameX;
    cursorY = m_FrameY;
    ray = m_FrameRay;
}

line3df OrderedStepsListener::worldRay(int x, int y)
{
    viz::scene::ISceneManager* smgr = Application::GetInstance()->sceneManager();
    viz::scene::ISceneCollisionManager* collision =
        smgr ? smgr->getSceneCollisionManager() : nullptr;
    // Both ends at the origin: meetPlane then finds a zero direction and returns false.
    if (!collision)
        return line3df(0.f, 0.f, 0.f, 0.f, 0.f, 0.f);
    return collision->getRayFromScreenCoordinates(viz::core::position2d<viz::s32>(x, y),
                                                  smgr->getActiveCamera());
}

line3df OrderedStepsListener::GetActiveCameraLine(int x, int y) const
{
    line3df line = worldRay(x, y);
    worldToLocal.transformVect(line.start);
    worldToLocal.transformVect(line.end);
    return line;
}

bool OrderedStepsListener::meetPlane(line3df& line, const viz::core::plane3df& plane, int x, int y)
{
    line = GetActiveCameraLine(x, y);
    const vector3df d = line.end - line.start;
    const float along = d.dotProduct(plane.Normal);
    if (along == 0.f)
        return false;
    // Solves for the point on the line where the plane equation is 0. With normal (0, 0, 1), D =
    // -5 and a line from z 10 to z -10, t = -(10 - 5) / -20 = 0.25, which gives z 5. A t outside 0
    // to 1 is accepted too, so the point may lie beyond the segment.
    const float t = -(line.start.dotProduct(plane.Normal) + plane.D) / along;
    dragPoint = line.start + d * t;
    return true;
}

bool OrderedStepsListener::fingerDown(int& x, int& y)
{
    TouchScreenBase* touches = Application::GetInstance()->m_TouchScreen;
    return touches && touches->getCursor(x, y);
}

bool OrderedStepsListener::tapped()
{
    TouchScreenBase* touches = Application::GetInstance()->m_TouchScreen;
    int x = 0;
    int y = 0;
    return touches && touches->isTap(x, y);
}

bool OrderedStepsListener::released()
{
    int x = 0;
    int y = 0;
    return tapped() || !fingerDown(x, y);
}

bool OrderedStepsListener::hits(const line3df& line, const GameObjectHandle& target)
{
    viz::scene::ISceneNode* mesh = target ? target->getMeshNode(0) : nullptr;
    return mesh && mesh->getTransformedBoundingBox().intersectsWithLine(line);
}

vector3df OrderedStepsListener::motion(const vector3df& sample, float& samples, vector3df& mean)
{
    vector3df out;
    if (samples == 0.f) {
        mean = sample;
    } else {
        out = sample - mean;
        // After one sample of 2, a sample of 4 returns 2 and moves the mean to 3. Once samples
        // stands at 50, a new one weighs 1/51.
        mean = (sample + mean * samples) / (samples + 1.f);
    }
    samples = samples + 1.f < 50.f ? samples + 1.f : 50.f;
    return out;
}
