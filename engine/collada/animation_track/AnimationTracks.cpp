/*
 * Defines the one shared object of each stateless track class, so that a class added to the
 * header's list links once its instance is used.
 */
#include "engine/collada/animation_track/AnimationTracks.h"

namespace viz
{
namespace collada
{
namespace animation_track
{

CPositionEx CPositionEx::s_Instance;
CPositionXEx CPositionXEx::s_Instance;
CPositionYEx CPositionYEx::s_Instance;
CPositionZEx CPositionZEx::s_Instance;
CVector3dEx CVector3dEx::s_Instance;
CQuaternionEx CQuaternionEx::s_Instance;
CQuaternionAngleEx CQuaternionAngleEx::s_Instance;
CWeightEx CWeightEx::s_Instance;
CFloatEx CFloatEx::s_Instance;
CLightColorEx CLightColorEx::s_Instance;
CVisibilityEx CVisibilityEx::s_Instance;
CTransparencyEx CTransparencyEx::Instance;
// Binds to the existing object, so both names reach the same instance.
CTransparencyEx& CTransparency::s_Instance = CTransparencyEx::Instance;

} // namespace animation_track
} // namespace collada
} // namespace viz
