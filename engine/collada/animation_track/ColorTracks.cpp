/*
 * Translates a channel type number into a colour track, either the shared stateless object or a
 * new one bound to a record. withMembers finds the block of five types that the number falls in
 * and passes on the target's TMembers and the offset in the block, from which ex or create picks
 * the class.
 */
#include "engine/collada/animation_track/ColorTracks.h"

#include "engine/VizMemory.h"

namespace viz
{
namespace collada
{
namespace animation_track
{

namespace
{

// Components in channel order: whole, red, green, blue, alpha.
template <class Target> struct TMembers
{
    typedef TColorTrackEx<Target, CColorGetKeyBaseValueEx<CColorSetComponent>> Whole;
    typedef TColorTrackEx<Target, CColorComponentGetKeyBaseValueEx<CColorRedSetComponent>> Red;
    typedef TColorTrackEx<Target, CColorComponentGetKeyBaseValueEx<CColorGreenSetComponent>> Green;
    typedef TColorTrackEx<Target, CColorComponentGetKeyBaseValueEx<CColorBlueSetComponent>> Blue;
    typedef TColorTrackEx<Target, CColorComponentGetKeyBaseValueEx<CColorAlphaSetComponent>> Alpha;

    // The offsets run from 0 to 4, so default stands for alpha. The cases must keep the same order
    // as in create, or a channel's two forms would handle different components.
    static IAnimationTrackEx* ex(s32 component)
    {
        switch (component) {
        case 0:
            return &Whole::getInstance();
        case 1:
            return &Red::getInstance();
        case 2:
            return &Green::getInstance();
        case 3:
            return &Blue::getInstance();
        default:
            return &Alpha::getInstance();
        }
    }
    // Allocates a new track at each call, unlike ex, and the caller receives the pointer to it.
    static CAnimationTrack* create(s32 component, const SAnimation& anim)
    {
        switch (component) {
        case 0:
            return VIZ_NEW CColorCommonVirtual<Whole>(anim);
        case 1:
            return VIZ_NEW CColorCommonVirtual<Red>(anim);
        case 2:
            return VIZ_NEW CColorCommonVirtual<Green>(anim);
        case 3:
            return VIZ_NEW CColorCommonVirtual<Blue>(anim);
        default:
            return VIZ_NEW CColorCommonVirtual<Alpha>(anim);
        }
    }
};

// Calls f with the members of the type's colour and the component index;
// false for a type that is no colour channel.
template <class F> bool withMembers(s32 type, F f)
{
    // The comma drops the result of f and returns true. Type 49, for example, lands in the block
    // from 47 with offset 2, ambient green.
    if (type >= 21 && type <= 25)
        return f(TMembers<CColorMaterialDiffuseApplyValueEx>(), type - 21), true;
    if (type >= 47 && type <= 51)
        return f(TMembers<CColorMaterialAmbientApplyValueEx>(), type - 47), true;
    if (type >= 52 && type <= 56)
        return f(TMembers<CColorMaterialSpecularApplyValueEx>(), type - 52), true;
    if (type >= 57 && type <= 61)
        return f(TMembers<CColorMaterialEmissiveApplyValueEx>(), type - 57), true;
    return false;
}

} // namespace

IAnimationTrackEx* getColorTrackEx(s32 type)
{
    IAnimationTrackEx* ex = nullptr;
    // members is an empty object that carries just its type. For other channel types the lambda is
    // not called and ex stays null.
    withMembers(type, [&](auto members, s32 component) { ex = members.ex(component); });
    return ex;
}

CAnimationTrack* createColorTrack(s32 type, const SAnimation& anim)
{
    CAnimationTrack* track = nullptr;
    withMembers(type,
                [&](auto members, s32 component) { track = members.create(component, anim); });
    return track;
}

} // namespace animation_track
} // namespace collada
} // namespace viz
