#pragma once

namespace viz
{
namespace io
{
class IAttributes;
}

namespace scene
{

class ISceneNode;

//! The caller's own data of scene nodes, read and written with scene files.
class ISceneUserDataSerializer
{
public:
    virtual ~ISceneUserDataSerializer() {}

    //! A node has been read completely, its children included.
    virtual void notifyNodeLoaded(ISceneNode* node) = 0;
    //! The user data read for the node; the list is dropped afterwards.
    virtual void applyLoadedUserData(ISceneNode* node, io::IAttributes* userData) = 0;
    //! The node's data to write, one reference handed over, or null.
    virtual io::IAttributes* collectUserData(ISceneNode* node) = 0;
};

} // namespace scene
} // namespace viz
