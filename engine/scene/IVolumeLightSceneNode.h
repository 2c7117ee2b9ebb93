#pragma once

#include "engine/scene/ISceneNode.h"
#include "engine/video/SColor.h"

namespace viz
{
namespace scene
{

//! A fake shaft of light: sheets fanning out from a rectangular foot, blended over the scene.
class IVolumeLightSceneNode : public ISceneNode
{
public:
    using ISceneNode::ISceneNode;

    //! Divisions of the foot along X and Z; each change rebuilds the shaft.
    virtual void setSubDivideU(const u32 inU) = 0;
    virtual void setSubDivideV(const u32 inV) = 0;
    virtual u32 getSubDivideU() const = 0;
    virtual u32 getSubDivideV() const = 0;
    //! Colours of the foot and of the sheets' far ends; each change rebuilds the shaft.
    virtual void setFootColour(const video::SColor inColour) = 0;
    virtual void setTailColour(const video::SColor inColour) = 0;
    virtual video::SColor getFootColour() const = 0;
    virtual video::SColor getTailColour() const = 0;

    //! The cube node's code: a search by type code finds both kinds.
    ESCENE_NODE_TYPE getType() const override { return ESNT_CUBE; }
};

} // namespace scene
} // namespace viz
