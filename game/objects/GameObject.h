#pragma once

#include <string>
#include <vector>

#include "engine/core/aabbox3d.h"
#include "engine/core/quaternion.h"
#include "engine/core/vector3d.h"
#include "engine/core/vizArray.h"
#include "game/objects/ObjectHandle.h"

namespace viz
{
namespace collada
{
struct STriggeredEvent;
}
namespace scene
{
class ICameraSceneNode;
class ISceneNode;
class ITimelineController;
} // namespace scene
} // namespace viz

class GameObject;
//! How game objects are passed around; an empty handle is the answer of
//! every lookup that finds nothing.
typedef ObjectHandle<GameObject> GameObjectHandle;

//! Callbacks at clip times, polled by GameObject::update.
class AnimCallback
{
public:
    struct Entry
    {
        void (*m_Callback)(void* userData);
        void* m_UserData;
        viz::s32 m_Clip;
        //! Milliseconds on the timeline.
        viz::s32 m_Time;
        viz::u8 m_Fired;
        viz::u8 m_Repeat;
    };

    void removeAll() { m_Entries.clear(); }

    viz::core::array<Entry> m_Entries;
};

//! One piece of a loaded scene: a root node, held with one count, and the
//! animation timeline of the root's first animator. Made by the
//! GameObjectManager only and held through GameObjectHandle.
class GameObject
{
public:
    typedef void (*EventsCallback)(const char* text);

    GameObject(const char* name, const char* file);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    //! Makes the node the root: frustum culling for the whole subtree, its
    //! mesh nodes collected, the timeline of its first animator taken.
    void setup(viz::scene::ISceneNode* node);
    //! setup, then releases the caller's count of the node.
    void setupAndDrop(viz::scene::ISceneNode* node);

    //! Also brings the root's absolute transformation up to date at once.
    void setPosition(const viz::core::vector3df& position);
    viz::core::vector3df getPosition() const;
    viz::core::vector3df getAbsolutePosition() const;
    void setRotation(const viz::core::quaternion& rotation);
    void setScale(const viz::core::vector3df& scale);
    //! Angles in radians.
    void setRotationEular(float x, float y, float z);
    //! Angles in radians, each in [0, 2π).
    viz::core::vector3df getRotationEular() const;

    // Animation. Without a timeline, and for clips the scene lacks, every
    // operation does nothing; the queries answer 0, "" or ended.
    void playAnim(int clip, bool loop);
    void playAnim(const char* clip, bool loop);
    void pauseAnim();
    void resumeAnim();
    //! Rests on the current clip's last pose.
    void stopAnim();
    void jumpToAndPlayAnim(int ms);
    void jumpToAndStopAnim(int ms);
    void setAnimSpeedScale(float scale);
    //! True without a timeline; false while looping; else whether the time
    //! reached the clip end (less the millisecond the conversion may lose).
    bool isAnimEnd() const;
    //! As isAnimEnd, and the current clip bears exactly that name.
    bool isAnimEnd(const char* clip) const;
    const char* getCurrentAnimName() const;
    int getCurrentAnimStart() const;
    int getCurrentAnimLength() const;
    int getAnimLength(const char* clip) const;
    int getAnimTimlineTick() const;

    //! Routes the text of the root animator's events to the function.
    void setEventsCallBack(EventsCallback callback);
    static void sFxEventCallBack(const viz::collada::STriggeredEvent& event, void* userData);

    //! A new object over the node of that name (ignoring case), else of that
    //! unique id, in the subtree; an empty handle when there is none.
    GameObjectHandle getSubObject(const char* name);
    //! A new object for every node of the subtree whose name begins with the
    //! prefix, in depth-first order.
    std::vector<GameObjectHandle> generateObjectsWithPrefix(const char* prefix);
    void collectMeshNodes();
    //! The i-th mesh node, or null past the list.
    viz::scene::ISceneNode* getMeshNode(int i) const;
    //! The box of the first mesh node, or of the root without one.
    const viz::core::aabbox3df& getBoundingBox(bool) const;
    const viz::core::aabbox3df& getTransformedBoundingBox(bool) const;

    //! Polls the clip-time callbacks: at most one runs per call.
    void update(long ms);
    void printHierarchy(const char*) {}

    const std::string& getName() const { return m_Name; }
    const std::string& getFile() const { return m_File; }
    viz::scene::ISceneNode* getRootNode() const { return m_Root; }
    viz::scene::ITimelineController* getTimeline() const { return m_Timeline; }
    AnimCallback& getAnimCallbacks() { return m_AnimCallbacks; }

private:
    //! The node the boxes are read from.
    viz::scene::ISceneNode* boxNode() const;

    std::string m_Name;
    std::string m_File;
    viz::scene::ISceneNode* m_Root = nullptr;
    viz::core::array<viz::scene::ISceneNode*> m_MeshNodes;
    viz::scene::ITimelineController* m_Timeline = nullptr;
    float m_SavedSpeed = 1.f;
    bool m_Paused = false;
    AnimCallback m_AnimCallbacks;
    EventsCallback m_EventsCallback = nullptr;
};

//! The camera of the object's named part (findCameraNode on the part's root);
//! null without the object, the part or a camera.
viz::scene::ICameraSceneNode* findSubObjectCamera(const GameObjectHandle& object, const char* part);
