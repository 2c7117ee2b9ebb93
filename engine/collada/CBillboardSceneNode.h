#pragma once

#include "engine/collada/CSceneNode.h"

namespace viz
{
namespace collada
{

//! A node whose record carries a billboard: whenever its absolute
//! transformation is updated it turns its first axis towards the active
//! camera (or against the view direction), keeping its second axis as
//! close to the camera's up axis as it can, or spinning only about its
//! second axis.
class CBillboardSceneNode : public CSceneNode
{
public:
    CBillboardSceneNode(const CColladaDatabase& database, const SNode& record)
        : CSceneNode(database, record)
    {}

    void updateAbsolutePosition(bool subtree = false) override;
};

} // namespace collada
} // namespace viz
