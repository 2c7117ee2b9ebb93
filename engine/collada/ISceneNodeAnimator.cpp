/*
 * Connects an animator's targets to the objects of a scene root and reports the timed events its
 * timeline passes. Attaching a root leads through onBind and forceBind to bindTarget, which turns
 * a channel's bind URI and type into an address. Targets inside nodes and lights also record an
 * owner, whose removal clears them through onUnbind; the others rely on the references the root
 * holds and are cleared when the root is left. With a timeline set, updateTime advances it and
 * hands the old and new times to fireEvents.
 */
#include "engine/collada/ISceneNodeAnimator.h"

#include <cstdint>
#include <cstring>

#include "engine/collada/CColladaMorphingMesh.h"
#include "engine/collada/CImage.h"
#include "engine/collada/CLightSceneNode.h"
#include "engine/collada/CMaterial.h"
#include "engine/collada/CParticleSystemSceneNode.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/core/vizMath.h"
#include "engine/os.h"
#include "engine/video/ITexture.h"

namespace viz
{
namespace collada
{

namespace
{

// Null matches nothing, not even another null.
bool sameText(const c8* a, const c8* b)
{
    return a && b && std::strcmp(a, b) == 0;
}

// An elapsed time worked out in 64 bits, held to the 32-bit range.
s32 elapsed(s64 ms)
{
    return static_cast<s32>(core::clamp<s64>(ms, INT32_MIN, INT32_MAX));
}

// The particle parameter each of the channel types 28 to 46 drives.
const c8* const ParticleParameterNames[] = {"BirthRate",
                                            "TargetSize",
                                            "SizeVariation",
                                            "Speed",
                                            "SpeedVariation",
                                            "Direction",
                                            "DirectionVariation",
                                            "SpinTime",
                                            "SpinVariation",
                                            "SpinPhase",
                                            "SpinPhaseVariation",
                                            "SpinAxis",
                                            "SpinAxisVariation",
                                            "AnimOffset",
                                            "AnimOffsetVariation",
                                            "AnimLength",
                                            "AnimLengthVariation",
                                            "AnimScaleMultiplier",
                                            "AnimScaleMultiplierVariation"};

// The node flags binding sets: the node rebuilds its transformation from
// the animated part every frame.
enum E_NODE_PART
{
    ENP_POSITION = 4,
    ENP_ROTATION = 2,
    ENP_SCALE = 1
};

} // namespace

ISceneNodeAnimator::ISceneNodeAnimator()
    : InterpolationMode(0), BoundNode(nullptr), Length(0), EventsManager(nullptr),
      Callback(&FxEchoNotHandledEvents), CallbackUserData(nullptr)
{}

ISceneNodeAnimator::~ISceneNodeAnimator()
{
    if (EventsManager)
        EventsManager->drop();
}

void ISceneNodeAnimator::FxEchoNotHandledEvents(const STriggeredEvent& event, void*)
{
    os::Printer::log(
        "Warning - Event not handled : See collada::CSceneNodeAnimator::setEventsCallback",
        ELL_INFORMATION);
    os::Printer::log(event.Text ? event.Text : "", ELL_INFORMATION);
}

void ISceneNodeAnimator::setEventsCallback(EventsCallback callback, void* userData)
{
    Callback = callback ? callback : &FxEchoNotHandledEvents;
    CallbackUserData = userData;
    // fireEvents reads the manager's copies, not the animator's, so a change must reach both.
    if (EventsManager) {
        EventsManager->Callback = Callback;
        EventsManager->UserData = userData;
    }
}

void ISceneNodeAnimator::updateTime(u32 timeMs)
{
    if (!TimelineCtrl)
        return;
    // The old time has to be read before update overwrites it; the pair tells fireEvents which
    // stretch was played.
    const s32 prev = TimelineCtrl->CurrentTime;
    TimelineCtrl->update(static_cast<s32>(timeMs));
    fireEvents(prev, TimelineCtrl->CurrentTime);
}

// Splits the step into one or two stretches of the timeline: forward, backward, or over the end of
// the clip and on from its start. An unchanged time reports nothing.
void ISceneNodeAnimator::fireEvents(s32 prev, s32 cur)
{
    if (!EventsManager || !TimelineCtrl)
        return;
    const s32 clipStart = TimelineCtrl->getCurrentClipStart();
    const s32 clipEnd = TimelineCtrl->getCurrentClipEnd();
    const EventsCallback callback = EventsManager->Callback;
    void* userData = EventsManager->UserData;
    if (prev == cur || !callback)
        return;
    const SAnimationEvents& events = EventsManager->getEvents();
    const s32 count = events.getCount();
    // Reports the texts of every key with lo <= time <= hi, in key order or
    // reversed, with the elapsed time the function gives.
    auto report = [&](s32 lo, s32 hi, bool reversed, auto elapsedOf) {
        for (s32 n = 0; n < count; ++n) {
            const s32 k = reversed ? count - 1 - n : n;
            const s32 time = events.getTime(k);
            if (time < lo || time > hi)
                continue;
            const SAnimationEventKey key = events.getKey(k);
            const STriggeredEvent event = {elapsedOf(time), nullptr};
            // Each text of a key goes out as its own event with the same elapsed time.
            for (s32 j = 0; j < key.getCount(); ++j) {
                STriggeredEvent each = event;
                each.Text = key.getText(j);
                if (each.Text)
                    callback(each, userData);
            }
        }
    };
    if (prev < cur) {
        report(prev, cur, false, [&](s32 time) { return elapsed(static_cast<s64>(cur) - time); });
    } else if (TimelineCtrl->getScale() < 0.f) {
        // Running backwards crosses the keys between the two times, no wrap.
        report(cur, prev, true, [&](s32 time) { return elapsed(static_cast<s64>(time) - cur); });
    } else {
        // The time went back without a negative scale, so it is taken as a wrap: the rest of the
        // clip, then its beginning up to now. With a clip of 0 to 1000 and a step from 900 to 50,
        // a key at 950 gets 1000 - 950 + (50 - 0) = 100 ms, and one at 20 gets 50 - 20 = 30 ms.
        report(prev, clipEnd, false, [&](s32 time) {
            return elapsed(static_cast<s64>(clipEnd) - time + (static_cast<s64>(cur) - clipStart));
        });
        report(clipStart, cur, false,
               [&](s32 time) { return elapsed(static_cast<s64>(cur) - time); });
    }
}

void ISceneNodeAnimator::onBind(scene::ISceneNode* node)
{
    if (node == BoundNode || !node || node->getType() != ESNT_COLLADA_ROOT)
        return;
    if (BoundNode)
        forceUnbindAll();
    // The root is kept without taking a reference, so its leaving must be announced through
    // onUnbind.
    BoundNode = node;
    if (getTargetCount() > 0)
        forceBind();
}

void ISceneNodeAnimator::onUnbind(scene::ISceneNode* node)
{
    if (!node)
        return;
    if (node == BoundNode) {
        forceUnbindAll();
        return;
    }
    for (s32 i = 0; i < getTargetCount(); ++i) {
        if (getTargetOwner(i) == node) {
            setTarget(i, nullptr);
            setTargetOwner(i, nullptr);
        }
    }
}

void ISceneNodeAnimator::forceBind()
{
    if (!BoundNode || BoundNode->getType() != ESNT_COLLADA_ROOT)
        return;
    CRootSceneNode* root = static_cast<CRootSceneNode*>(BoundNode);
    // The root is passed twice because it is both the registry searched by identifier and the node
    // whose tree is searched by UID.
    for (s32 i = 0; i < getTargetCount(); ++i)
        bindTarget(i, root, root);
}

// Looks up the object for one target by channel type. Every path ends in setTarget, so a failed
// lookup writes null over an older address instead of leaving it in place.
void ISceneNodeAnimator::bindTarget(s32 i, IRootSceneNode* root, scene::ISceneNode* rootNode)
{
    const c8* uri = getBindURI(i);
    const SChannel channel = getAnimationTrack(i);
    const s32 type = channel.getType();
    void* target = nullptr;
    scene::ISceneNode* owner = nullptr;

    if ((type >= 1 && type <= 5) || (type >= 9 && type <= 13) || type == 20) {
        scene::ISceneNode* node = uri ? rootNode->getSceneNodeFromUID(uri) : nullptr;
        if (node) {
            owner = node;
            // In this branch types 1 to 4 take the position, 5 and 9 the rotation, 10 to 13 the
            // scale, and 20 the node itself.
            if (type <= 4) {
                target = &node->getPosition();
                node->setIsAnimated(ENP_POSITION, true);
            } else if (type == 5 || type == 9) {
                target = &node->getRotation();
                node->setIsAnimated(ENP_ROTATION, true);
            } else if (type != 20) {
                target = &node->getScale();
                node->setIsAnimated(ENP_SCALE, true);
            } else {
                target = node;
            }
        }
    } else if (type == SChannelType::ECT_MORPH_WEIGHT) {
        // Entry 0 of the table is the base: sub-index k drives target k.
        CColladaMorphingMesh* morph = root->findMorphMesh(uri);
        // Sub-index 0 gives entry 1. With 3 entries, sub-index 2 gives entry 3, which fails the
        // bound test and leaves the target null.
        const u32 entry = static_cast<u32>(channel.getSubIndex()) + 1;
        if (morph && entry < morph->Targets.size())
            target = &morph->Targets[entry].Weight;
    } else if (type == SChannelType::ECT_IMAGE_FILE_LIST) {
        CImage* image = root->findImage(uri);
        if (!image && uri) {
            // Made once and kept by the root, so channels of one image share it.
            image = root->getDatabase().constructImage(uri, root);
            if (image) {
                root->addImage(image);
                // The registry has its own reference now, so the one that came with construction
                // is given up.
                image->drop();
            }
        }
        target = image ? image->getTextureSlot() : nullptr;
    } else if (type == SChannelType::ECT_LIGHT_COLOR) {
        for (u32 l = 0; l < root->Lights.size() && !target; ++l) {
            if (sameText(root->Lights[l]->getLightID(), uri)) {
                owner = root->Lights[l];
                target = &root->Lights[l]->getLightData().DiffuseColor;
            }
        }
    } else if ((type >= 21 && type <= 26) || (type >= 47 && type <= 61) ||
               (type >= SChannelType::ECT_TEXTURE_OFFSET_U &&
                type <= SChannelType::ECT_TEXTURE_SCALE_V)) {
        for (u32 m = 0; m < root->Materials.size() && !target; ++m) {
            CMaterial* material = root->Materials[m];
            // The URI is compared with the effect's name, not the material's identifier; if
            // several materials share an effect, the first one listed is bound.
            if (!sameText(material->getRecord().getEffect().getName(), uri))
                continue;
            target = &material->getMaterial();
            material->updateTexture();
        }
    } else if (type >= SChannelType::ECT_PARTICLE_FIRST &&
               type <= SChannelType::ECT_PARTICLE_LAST) {
        scene::ISceneNode* node = root->getParticleSystem(uri);
        if (node && node->getType() == ESNT_COLLADA_PARTICLE_SYSTEM) {
            CParticleSystemSceneNode::ParticleSystem* system =
                static_cast<CParticleSystemSceneNode*>(node)->getParticleSystem();
            // Type 28 picks index 0, BirthRate, and type 30 index 2, SizeVariation, so the name
            // table must keep the order of the type codes.
            if (system)
                target = system->getParameter(
                    ParticleParameterNames[type - SChannelType::ECT_PARTICLE_FIRST]);
        }
    }

    if (owner && target)
        owner->addBindedAnimator(this);
    setTarget(i, target);
    setTargetOwner(i, target ? owner : nullptr);
}

void ISceneNodeAnimator::forceUnbindAll()
{
    // Without a bound root nothing is cleared, so addresses given through setTarget stay.
    if (!BoundNode)
        return;
    // Each owner's removal calls onUnbind back, which clears its targets.
    for (s32 i = 0; i < getTargetCount(); ++i) {
        if (scene::ISceneNode* owner = getTargetOwner(i)) {
            // The owner may hold the last other reference, so an extra one keeps this object alive
            // through the call. If drop then reports deletion, no member may be touched any more,
            // hence the return.
            grab();
            owner->removeBindedAnimator(this);
            const bool last = drop();
            if (last)
                return;
        }
    }
    // Clears the targets without an owner, such as materials, images and morph weights.
    for (s32 i = 0; i < getTargetCount(); ++i) {
        setTarget(i, nullptr);
        setTargetOwner(i, nullptr);
    }
    // Lets the same root be bound again, as onBind ignores the node already bound.
    BoundNode = nullptr;
}

// The address gets no owner, so removing a node inside the scene does not clear it; the caller
// must keep it valid while it is set.
void ISceneNodeAnimator::setTarget(const c8* bindURI, void* target)
{
    for (s32 i = 0; i < getTargetCount(); ++i) {
        if (sameText(getBindURI(i), bindURI)) {
            setTarget(i, target);
            setTargetOwner(i, nullptr);
            return;
        }
    }
}

// For a morph weight the sub-index decides in place of the type, so sub-indices 0 and 1 under one
// URI stay apart. Other channels need the same URI and type. The first match wins, and -1 means
// none.
s32 ISceneNodeAnimator::findCompatibleTarget(const SChannel& channel) const
{
    for (s32 i = 0; i < getTargetCount(); ++i) {
        const SChannel own = getAnimationTrack(i);
        if (!sameText(own.getBindURI(), channel.getBindURI()))
            continue;
        if (channel.getType() == SChannelType::ECT_MORPH_WEIGHT
                ? own.getSubIndex() == channel.getSubIndex()
                : own.getType() == channel.getType())
            return i;
    }
    return -1;
}

bool ISceneNodeAnimator::hasCompatibleTarget(const SChannel& channel) const
{
    return findCompatibleTarget(channel) >= 0;
}

// Answers false and changes nothing when no target fits.
bool ISceneNodeAnimator::setCompatibleTarget(const SChannel& channel, void* target)
{
    const s32 i = findCompatibleTarget(channel);
    if (i < 0)
        return false;
    setTarget(i, target);
    setTargetOwner(i, nullptr);
    return true;
}

} // namespace collada
} // namespace viz
