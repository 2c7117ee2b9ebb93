#pragma once

#include "engine/IEventReceiver.h"
#include "engine/io/IAttributeExchangingObject.h"
#include "engine/scene/ESceneNodeAnimatorTypes.h"
#include "engine/scene/ITimelineController.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace scene
{

class ISceneNode;

//! Base of every animator. A node runs the animators in its list each frame;
//! an animator may hold a timeline controller, to which the clip operations
//! go.
class ISceneNodeAnimator : public io::IAttributeExchangingObject, public IEventReceiver
{
public:
    ISceneNodeAnimator() : TimelineCtrl(nullptr) {}

    //! Releases the timeline controller.
    ~ISceneNodeAnimator() override
    {
        if (TimelineCtrl)
            TimelineCtrl->drop();
    }

    //! Applies the animation to the node for the time in milliseconds.
    virtual void animateNode(ISceneNode* node, u32 timeMs) = 0;

    //! Animators that keep their own clock advance it here.
    virtual void updateTime(u32 /*timeMs*/) {}

    //! A new animator of the same kind and settings, one reference for the
    //! caller; or null.
    virtual ISceneNodeAnimator* createClone() = 0;

    virtual bool isEventReceiverEnabled() const { return false; }

    bool OnEvent(const SEvent& /*event*/) override { return false; }

    virtual ESCENE_NODE_ANIMATOR_TYPE getType() const { return ESNAT_UNKNOWN; }

    //! Called right after the animator joins a node's animator list.
    virtual void onBind(ISceneNode* /*node*/) {}

    //! Called when the animator leaves a node's animator or bound-animator list.
    virtual void onUnbind(ISceneNode* /*node*/) {}

    //! Without a timeline controller the clip operations do nothing.
    virtual void setAnimationClip(s32 clipIndex)
    {
        if (TimelineCtrl)
            TimelineCtrl->setClip(clipIndex);
    }

    //! The clip's index, or -1 when no clip has the name or there is no controller.
    virtual s32 setAnimationClip(const c8* clipName)
    {
        return TimelineCtrl ? TimelineCtrl->setClip(clipName) : -1;
    }

    virtual s32 getAnimationClipIndex(const c8* clipName) const
    {
        return TimelineCtrl ? TimelineCtrl->getClipIndex(clipName) : -1;
    }

    //! Holds the new controller (may be null) and releases the previous one.
    virtual void setTimelineCtrl(ITimelineController* controller)
    {
        if (controller)
            controller->grab();
        if (TimelineCtrl)
            TimelineCtrl->drop();
        TimelineCtrl = controller;
    }

    virtual const ITimelineController* getTimelineCtrl() const { return TimelineCtrl; }
    virtual ITimelineController* getTimelineCtrl() { return TimelineCtrl; }

    virtual u32 getLength() const { return 0; }

    //! Animators that split a step into computing and applying do it here.
    virtual void computeAnimationValues(u32 /*timeMs*/) {}
    virtual void applyAnimationValues(u32 /*timeMs*/) {}

protected:
    ITimelineController* TimelineCtrl;
};

} // namespace scene
} // namespace viz
