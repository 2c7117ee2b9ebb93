/*
 * Keeps a matrix as the node's relative transformation, both in its given form and as the node's
 * own transform.
 */
#include "engine/scene/CDummyTransformationSceneNode.h"

namespace viz
{
namespace scene
{

CDummyTransformationSceneNode::CDummyTransformationSceneNode(s32 id)
    : IDummyTransformationSceneNode(id)
{
    setAutomaticCulling(EAC_OFF);
}

void CDummyTransformationSceneNode::setRelativeTransformationMatrix(const core::matrix4& mat)
{
    RelativeTransformationMatrix = mat;
    // Passes the matrix on to the node's transform too; storing it alone would change only what
    // the getter returns.
    setTransformFromMatrix(mat);
}

ISceneNode* CDummyTransformationSceneNode::clone()
{
    CDummyTransformationSceneNode* copy = new CDummyTransformationSceneNode(ID);
    copy->cloneMembers(this);
    copy->RelativeTransformationMatrix = RelativeTransformationMatrix;
    copy->Box = Box;
    return copy;
}

} // namespace scene
} // namespace viz
