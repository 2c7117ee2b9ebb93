/*
 * Pairs each channel kind with two classes: a stateless one, reached through a single shared
 * static object, and one constructed from an SAnimation that names its stateless partner as a
 * template argument. The kind supplies the arithmetic and the two base templates supply the track
 * code, so the classes here add only an instance or a constructor. Transparency is written out by
 * hand because its names are arranged differently.
 */
#pragma once

#include "engine/collada/animation_track/Kinds.h"
#include "engine/collada/animation_track/TKindTrack.h"
#include "engine/collada/animation_track/TKindTrackEx.h"

namespace viz
{
namespace collada
{
namespace animation_track
{

// The typed tracks of every channel kind whose arithmetic Kinds.h holds:
// a stateless class with its one shared instance, and the per-instance
// class over it.

#define VIZ_STATELESS_TRACK(Name, ...)                                                             \
    class Name : public TKindTrackEx<__VA_ARGS__>                                                  \
    {                                                                                              \
    public:                                                                                        \
        static Name s_Instance;                                                                    \
    };

// The macro is variadic because a comma splits macro arguments: CQuaternionAngleEx passes
// "SQuaternionAngleKind, false", and both parts must reach the template. CWeightEx and CFloatEx
// share a base yet stay distinct types, each with its own s_Instance.
VIZ_STATELESS_TRACK(CPositionEx, TVectorKind<true>)
VIZ_STATELESS_TRACK(CPositionXEx, TComponentKind<0>)
VIZ_STATELESS_TRACK(CPositionYEx, TComponentKind<1>)
VIZ_STATELESS_TRACK(CPositionZEx, TComponentKind<2>)
VIZ_STATELESS_TRACK(CVector3dEx, TVectorKind<false>)
VIZ_STATELESS_TRACK(CQuaternionEx, SQuaternionKind)
VIZ_STATELESS_TRACK(CQuaternionAngleEx, SQuaternionAngleKind, false)
VIZ_STATELESS_TRACK(CWeightEx, SFloatKind)
VIZ_STATELESS_TRACK(CFloatEx, SFloatKind)
VIZ_STATELESS_TRACK(CLightColorEx, SLightColorKind)
VIZ_STATELESS_TRACK(CVisibilityEx, SVisibilityKind)

#undef VIZ_STATELESS_TRACK

//! Stateless transparency; its one instance is named Instance.
class CTransparencyEx : public TKindTrackEx<STransparencyKind>
{
public:
    static CTransparencyEx Instance;
};

// Kind and Ex are single macro parameters, so a kind with a top-level comma in its template
// arguments would not fit here.
#define VIZ_TRACK(Name, Kind, Ex)                                                                  \
    class Name : public TKindTrack<Kind, Ex>                                                       \
    {                                                                                              \
    public:                                                                                        \
        explicit Name(const SAnimation& anim) : TKindTrack(anim) {}                                \
    };

// Each kind matches the one its Ex class was declared with above; change both entries together.
VIZ_TRACK(CPosition, TVectorKind<true>, CPositionEx)
VIZ_TRACK(CPositionX, TComponentKind<0>, CPositionXEx)
VIZ_TRACK(CPositionY, TComponentKind<1>, CPositionYEx)
VIZ_TRACK(CPositionZ, TComponentKind<2>, CPositionZEx)
VIZ_TRACK(CVector3d, TVectorKind<false>, CVector3dEx)
VIZ_TRACK(CQuaternion, SQuaternionKind, CQuaternionEx)
VIZ_TRACK(CQuaternionAngle, SQuaternionAngleKind, CQuaternionAngleEx)
VIZ_TRACK(CWeight, SFloatKind, CWeightEx)
VIZ_TRACK(CFloat, SFloatKind, CFloatEx)
VIZ_TRACK(CLightColor, SLightColorKind, CLightColorEx)
VIZ_TRACK(CVisibility, SVisibilityKind, CVisibilityEx)

#undef VIZ_TRACK

//! Transparency's stateless twin is reached through Instance.
class CTransparency : public TKindTrack<STransparencyKind, CTransparency>
{
public:
    explicit CTransparency(const SAnimation& anim) : TKindTrack(anim) {}
    // This class passes itself as the Ex argument, so it carries the s_Instance member that the
    // other Ex classes have, here a reference to CTransparencyEx::Instance.
    static CTransparencyEx& s_Instance;
};

} // namespace animation_track
} // namespace collada
} // namespace viz
