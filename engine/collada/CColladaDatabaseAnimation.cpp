/*
 * Turns the animation records of a scene file into playable tracks and gathers them in one
 * animator. A channel's type number drives two mappings: one yields shared static track objects,
 * the other allocates a track for one record. The allocating path looks up the key size first,
 * then checks that the samplers hold keys of that size, and only then constructs the track.
 * constructAnimator runs that path over the file's animations and adds the events and the frames
 * of animated images.
 */
#include <cstring>

#include "engine/VizMemory.h"
#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CColladaFactory.h"
#include "engine/collada/CResFile.h"
#include "engine/collada/CSceneNodeAnimator.h"
#include "engine/collada/animation_track/AnimationTracks.h"
#include "engine/collada/animation_track/CImageFileList.h"
#include "engine/collada/animation_track/CTextureTransform.h"
#include "engine/collada/animation_track/CTextureTransformEx.h"
#include "engine/collada/animation_track/ColorTracks.h"
#include "engine/os.h"

namespace viz
{
namespace collada
{

using namespace animation_track;

namespace
{

// Tells the particle parameters with 12-byte keys from those with 4-byte ones. The key size, the
// shared track and the new track all ask here, so the three stay in step.
bool isVectorParameter(s32 type)
{
    return type == SChannelType::ECT_PARTICLE_DIRECTION ||
           type == SChannelType::ECT_PARTICLE_SPIN_AXIS;
}

// Bytes of one key of the first sampler's output, 0 for types without a track.
u32 keySizeOf(s32 type)
{
    // A new type needs an entry here as well as in constructAnimation: size 0 makes that method
    // return null before it reaches its own switch.
    switch (type) {
    case 1:
    case 10:
        return 12;
    case 5:
        return 16;
    case 16:
        return 3;
    case 2:
    case 3:
    case 4:
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 20:
    case 26:
        return 4;
    default:
        break;
    }
    if (type >= SChannelType::ECT_PARTICLE_FIRST && type <= SChannelType::ECT_PARTICLE_LAST)
        return isVectorParameter(type) ? 12 : 4;
    if (type >= SChannelType::ECT_TEXTURE_OFFSET_U && type <= SChannelType::ECT_TEXTURE_SCALE_V)
        return 4;
    // Both ranges fall into groups of five whose first type has 4-byte keys and whose other four
    // have 1-byte keys. 47, 52 and 57 open their groups, so 52 gives 4 while 53 to 56 give 1.
    if ((type >= 21 && type <= 25) || (type >= 47 && type <= 61))
        return type == 21 || type == 47 || type == 52 || type == 57 ? 4 : 1;
    return 0;
}

// Whether every sampler the record's kind reads has its sources and keys.
bool isComplete(const SAnimation& anim, u32 keySize)
{
    // Only the success of getKeys counts here; the keys themselves are not used.
    SKeys keys;
    if (!anim.getKeys(0, keySize, keys))
        return false;
    // Types numbered below the texture transforms are judged by sampler 0 alone.
    if (anim.getType() < SChannelType::ECT_TEXTURE_OFFSET_U)
        return true;
    // A further sampler counts only when a channel goes with it, so the shorter list sets the
    // bound: 3 channels and 2 samplers leave just sampler 1 to check. Sampler 0 has passed
    // already, and a record with a single pair skips the loop.
    const s32 pairs = anim.getChannels().size() < anim.getSamplers().size()
                          ? anim.getChannels().size()
                          : anim.getSamplers().size();
    for (s32 j = 1; j < pairs; ++j)
        if (!anim.getKeys(j, keySize, keys))
            return false;
    return true;
}

} // namespace

// Nothing is allocated here: the objects are static and shared by all callers, so there is no
// reference to drop.
IAnimationTrackEx* CColladaDatabase::getAnimationTrackEx(s32 type)
{
    switch (type) {
    case 1:
        return &CPositionEx::s_Instance;
    case 2:
        return &CPositionXEx::s_Instance;
    case 3:
        return &CPositionYEx::s_Instance;
    case 4:
        return &CPositionZEx::s_Instance;
    case 5:
        return &CQuaternionEx::s_Instance;
    case 9:
        return &CQuaternionAngleEx::s_Instance;
    case 10:
        return &CVector3dEx::s_Instance;
    case 14:
        return &CWeightEx::s_Instance;
    case 16:
        return &CLightColorEx::s_Instance;
    case 20:
        return &CVisibilityEx::s_Instance;
    case 26:
        return &CTransparencyEx::Instance;
    default:
        break;
    }
    // The cast gives the conditional expression one type, the common base, to which the other
    // branch then converts.
    if (type >= SChannelType::ECT_PARTICLE_FIRST && type <= SChannelType::ECT_PARTICLE_LAST)
        return isVectorParameter(type) ? static_cast<IAnimationTrackEx*>(&CVector3dEx::s_Instance)
                                       : &CFloatEx::s_Instance;
    if (type >= SChannelType::ECT_TEXTURE_OFFSET_U && type <= SChannelType::ECT_TEXTURE_SCALE_V)
        return &CTextureTransformEx::s_Instance;
    return getColorTrackEx(type);
}

// The overloads go from record to channel to type, and a null record or channel ends the chain
// with null.
IAnimationTrackEx* CColladaDatabase::getAnimationTrackEx(const SChannel& channel)
{
    return channel ? getAnimationTrackEx(channel.getType()) : nullptr;
}

IAnimationTrackEx* CColladaDatabase::getAnimationTrackEx(const SAnimation& animation)
{
    return animation ? getAnimationTrackEx(animation.getChannel()) : nullptr;
}

CAnimationTrack* CColladaDatabase::constructAnimation(const SAnimation& animation) const
{
    const s32 type = animation.getType();
    const u32 keySize = keySizeOf(type);
    // A null record and a type without a key size give null silently; the warning below is kept
    // for known types whose data is missing.
    if (!animation || keySize == 0)
        return nullptr;
    // No validity test follows the construction below, so missing samplers or keys have to be
    // caught before it.
    if (!isComplete(animation, keySize)) {
        os::Printer::log("- Warning - Incomplete animation record skipped -",
                         File ? File->getPath().c_str() : "", ELL_WARNING);
        return nullptr;
    }
    // Types 1 and 10 share a track class, as do 2 and 11, 3 and 12, and 4 and 13; within each pair
    // the key size is the same.
    switch (type) {
    case 1:
    case 10:
        return VIZ_NEW CPosition(animation);
    case 2:
    case 11:
        return VIZ_NEW CPositionX(animation);
    case 3:
    case 12:
        return VIZ_NEW CPositionY(animation);
    case 4:
    case 13:
        return VIZ_NEW CPositionZ(animation);
    case 5:
        return VIZ_NEW CQuaternion(animation);
    case 9:
        return VIZ_NEW CQuaternionAngle(animation);
    case 14:
        return VIZ_NEW CWeight(animation);
    case 15: {
        // The frames are those found at load for the animated image named.
        const res::vector<SImage> images = getRoot().getImages();
        // The channel names its image, but the track takes a position in the image list, so the
        // record found by name is turned into an index.
        const s32 image = images.indexOf(getImage(animation.getChannel().getBindURI()));
        // The index is tested first, so a negative one never reaches images[image]. An image that
        // is not animated gives null as well.
        return image >= 0 && images[image].isAnimated()
                   ? VIZ_NEW CImageFileList(animation, File, image)
                   : nullptr;
    }
    case 16:
        return VIZ_NEW CLightColor(animation);
    case 20:
        return VIZ_NEW CVisibility(animation);
    case 26:
        return VIZ_NEW CTransparency(animation);
    default:
        break;
    }
    if (type >= SChannelType::ECT_PARTICLE_FIRST && type <= SChannelType::ECT_PARTICLE_LAST)
        return isVectorParameter(type) ? static_cast<CAnimationTrack*>(VIZ_NEW CVector3d(animation))
                                       : VIZ_NEW CFloat(animation);
    if (type >= SChannelType::ECT_TEXTURE_OFFSET_U && type <= SChannelType::ECT_TEXTURE_SCALE_V)
        return VIZ_NEW CTextureTransform(animation);
    // Only types 21 to 25 and 47 to 61 get this far; the others were handled above or had key size
    // 0.
    return createColorTrack(type, animation);
}

scene::ISceneNodeAnimator* CColladaDatabase::constructAnimator()
{
    const SCollada root = getRoot();
    const res::vector<SAnimation> animations = getAnimations(root);
    const SAnimationEvents events = getAnimationEvents(root);
    const res::vector<SImage> images = root.getImages();
    bool animatedImages = false;
    for (s32 i = 0; i < images.size() && !animatedImages; ++i)
        animatedImages = images[i].isAnimated();
    // Animated images or events alone are enough for an animator. Past this test File is not null,
    // which the image loop below relies on.
    if (!File || (animations.empty() && !events && !animatedImages))
        return nullptr;

    CSceneNodeAnimator* animator = getFactory()->createAnimator(*this, getAnimationClips(root));
    if (!animator)
        return nullptr;
    // constructAnimation returns an owned reference, so the track is dropped once the animator has
    // been given it. A record that yields no track is passed on as null, which addAnimationTrack
    // has to accept.
    for (s32 i = 0; i < animations.size(); ++i) {
        CAnimationTrack* track = constructAnimation(animations[i]);
        animator->addAnimationTrack(track);
        if (track)
            track->drop();
    }
    if (events) {
        CEventsManager* manager = VIZ_NEW CEventsManager(events, nullptr, nullptr);
        animator->setEventsManager(manager);
        manager->drop();
    }
    for (s32 i = 0; i < images.size(); ++i) {
        if (!images[i].isAnimated())
            continue;
        // The frames of an animated image are an animation record of their own. The image index is
        // already known here, so no lookup by name is needed as for type 15.
        const SAnimation frames = getImageFrames(images[i]).getAnimation();
        SKeys keys;
        // 4 is the key size keySizeOf gives for type 15. An image without complete keys is logged
        // and skipped, and the loop goes on with the next one.
        if (!frames.getKeys(0, 4, keys)) {
            os::Printer::log("- Warning - Incomplete animated image skipped -",
                             File->getPath().c_str(), ELL_WARNING);
            continue;
        }
        CAnimationTrack* track = VIZ_NEW CImageFileList(frames, File, i);
        animator->addAnimationTrack(track);
        track->drop();
    }
    return animator;
}

CSceneNodeAnimator* CColladaFactory::createAnimator(const CColladaDatabase& database,
                                                    const SLibraryAnimationClips& clips)
{
    return VIZ_NEW CSceneNodeAnimator(database, clips);
}

SAnimation CColladaDatabase::getAnimation(const c8* target, s32 type, s32 subIndex) const
{
    if (!target)
        return SAnimation();
    const res::vector<SAnimation> animations = getAnimations(getRoot());
    for (s32 i = 0; i < animations.size(); ++i) {
        const SAnimation animation = animations[i];
        const SChannel channel = animation.getChannel();
        const s32 own = channel.getType();
        bool matches;
        // Positions and rotations match by family: a request for type 1 also finds an animation of
        // type 3, so the caller must read the actual type from the returned record. The sub-index
        // is compared only in the last branch.
        if (type >= 1 && type <= 4)
            matches = own >= 1 && own <= 4;
        else if (type == 5 || type == 9)
            matches = own == 5 || own == 9;
        else if (type == SChannelType::ECT_TEXTURE_TRANSFORM)
            matches = (own & SChannelType::ECT_TEXTURE_TRANSFORM) != 0;
        else
            matches = own == type && channel.getSubIndex() == subIndex;
        const c8* uri = channel.getBindURI();
        // The first match in file order wins. A channel without a URI is passed over before strcmp
        // could read it.
        if (matches && uri && std::strcmp(uri, target) == 0)
            return animation;
    }
    return SAnimation();
}

} // namespace collada
} // namespace viz
