#pragma once

#include "engine/IReferenceCounted.h"

namespace viz
{

struct SEvent;

namespace gui
{
class IGUIEnvironment;
}
namespace video
{
class IVideoDriver;
}

namespace scene
{

//! The scene graph: its nodes, cameras, render passes and animators.
class ISceneManager : public virtual IReferenceCounted
{
public:
    virtual ~ISceneManager() {}

    virtual video::IVideoDriver* getVideoDriver() = 0;
    virtual gui::IGUIEnvironment* getGUIEnvironment() = 0;

    //! True when the scene (through its active camera) absorbed the event.
    virtual bool postEventFromUser(const SEvent& event) = 0;
};

} // namespace scene
} // namespace viz
