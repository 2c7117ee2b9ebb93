#pragma once

#include "engine/collada/CEventsManager.h"
#include "engine/scene/ISceneNodeAnimator.h"

namespace viz
{
namespace collada
{

class CAnimationTrack;
class IAnimationTrackEx;
class IRootSceneNode;

//! The animator of a scene built from a file: it advances its timeline,
//! reports the events passed to a callback, and binds its targets to the
//! objects of the scene root it is attached to. The targets themselves are
//! the implementation's (CSceneNodeAnimator).
class ISceneNodeAnimator : public scene::ISceneNodeAnimator
{
public:
    ISceneNodeAnimator();
    ~ISceneNodeAnimator() override;

    //! Advances the timeline and fires the events passed.
    void updateTime(u32 timeMs) override;
    //! Animators are not cloned.
    scene::ISceneNodeAnimator* createClone() override { return nullptr; }
    void serializeAttributes(io::IAttributes*, io::SAttributeReadWriteOptions*) const override {}
    void deserializeAttributes(io::IAttributes*, io::SAttributeReadWriteOptions*) override {}
    u32 getLength() const override { return static_cast<u32>(Length); }

    //! Binds every target to the objects of the scene root; a node that is
    //! not a scene root binds nothing. A second root unbinds the first.
    void onBind(scene::ISceneNode* node) override;
    //! The node's targets become null; the bound root leaving unbinds all.
    void onUnbind(scene::ISceneNode* node) override;

    //! The channel of target i's track; a null record outside the list.
    virtual SChannel getAnimationTrack(s32 i) const = 0;
    virtual IAnimationTrackEx* getAnimationTrackEx(s32 i) const = 0;
    virtual bool hasCompatibleTarget(const SChannel& channel) const;
    virtual bool setCompatibleTarget(const SChannel& channel, void* target);
    //! The first target of that bind URI gets the address.
    virtual void setTarget(const c8* bindURI, void* target);
    virtual void setTarget(s32 i, void* target) = 0;
    //! Null outside the list.
    virtual const c8* getBindURI(s32 i) const = 0;
    virtual s32 getTargetCount() const = 0;
    //! 0 outside the list.
    virtual s32 getTargetSize(s32 i) const = 0;
    virtual s32 getTargetsSize() const = 0;
    virtual void onUnbindAll() { forceUnbindAll(); }

    //! Binds every target in the bound root.
    void forceBind();
    //! Unbinds every target and leaves the root.
    void forceUnbindAll();

    //! Sets the callback (null restores the default) of the animator and of
    //! its events manager.
    void setEventsCallback(EventsCallback callback, void* userData);
    //! Logs an event nobody handles.
    static void FxEchoNotHandledEvents(const STriggeredEvent& event, void* userData);

    scene::ISceneNode* getBoundNode() const { return BoundNode; }

    //! 1: every evaluation takes the key at or before the time.
    s32 InterpolationMode;

protected:
    //! The node whose removal unbinds target i, or null.
    virtual scene::ISceneNode* getTargetOwner(s32 i) const = 0;
    virtual void setTargetOwner(s32 i, scene::ISceneNode* owner) = 0;
    //! Reports the events passed between two current times.
    void fireEvents(s32 prev, s32 cur);

    scene::ISceneNode* BoundNode;
    s32 Length;
    CEventsManager* EventsManager;
    EventsCallback Callback;
    void* CallbackUserData;

private:
    s32 findCompatibleTarget(const SChannel& channel) const;
    void bindTarget(s32 i, IRootSceneNode* root, scene::ISceneNode* rootNode);
};

} // namespace collada
} // namespace viz
