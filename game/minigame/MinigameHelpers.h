#pragma once

#include <string>

#include "engine/core/CMatrix4.h"
#include "engine/core/line3d.h"
#include "engine/core/plane3d.h"
#include "game/objects/GameObject.h"

class BlinkAnimator;

namespace viz::scene
{
class ISceneNode;
}

//! Helpers several mini-games share.
namespace minigame
{

//! The world segment from the hub's active camera through the screen point
//! to its far distance; all zeros without a device or camera.
viz::core::line3df cameraRay(int x, int y);

//! Where the line through the segment meets the plane; the origin for a
//! segment along the plane.
viz::core::vector3df onPlane(const viz::core::plane3df& plane, const viz::core::line3df& line);

//! The pick segment through the screen point, from the active camera of the
//! hub's scene manager to its far distance, taken into a mini-game's own
//! frame by its inverse placement; all zeros without a device or camera.
viz::core::line3df getActiveCameraLine(const viz::core::CMatrix4<float>& inversePlacement, int x,
                                       int y);

//! The hub's scene clock in whole milliseconds (0 without a scene manager),
//! the start time of the animators the mini-games create.
viz::u32 sceneClock();

//! Stops the HUD's hint arrow of the type; nothing without the arrows.
void stopArrow(int type);

//! The hub's touch cursor polled into a game's edge flags: down sets down
//! and, on its first frame, pressed; up clears them and, on its first
//! frame, sets released. The point is written while the cursor is down.
void pollCursor(bool& wasDown, bool& down, bool& pressed, bool& released, int& x, int& y);

//! Turns a particle object about 65 degrees about x, so that particles made
//! for an upright emitter rise towards the kitchen camera; an empty handle
//! is left alone.
void fixParticles(const GameObjectHandle& object);
//! The first mesh node at or below the node; null for none.
viz::scene::ISceneNode* firstMesh(viz::scene::ISceneNode* node);
//! The video driver's texture of the name on layer 0 of material 0 of the
//! first mesh at or below the node, when it is not there yet; a name the
//! content-path check refuses, or no such mesh, leaves it alone.
void putTexture(viz::scene::ISceneNode* node, const char* name);
inline void putTexture(viz::scene::ISceneNode* node, const std::string& name)
{
    putTexture(node, name.c_str());
}
//! Shows or hides the object's root node; an empty handle is left alone.
void setShown(const GameObjectHandle& object, bool shown);
//! Gives the node an endless white glow blink at speed 2 and returns it; the
//! node holds the only reference.
BlinkAnimator* startBlink(viz::scene::ISceneNode* node);
//! Plays the sound effect as the games do: (id, -1, 1.0, 0).
void playEffect(int id);
//! Whether the screen point is on one of the common HUD's two buttons at
//! the top right.
bool onCornerButton(int x, int y);

} // namespace minigame
