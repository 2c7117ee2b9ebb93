/*
 * Places an engine node by its file record and measures the meshes below it. The constructor and
 * resetTransform both go through applyRecordTransform, so a reset returns to the placement the
 * node began with. A missing UID or scope id reads as an empty string, and both the reset and the
 * box walk the children recursively.
 */
#include "engine/collada/CSceneNode.h"

namespace viz
{
namespace collada
{

CSceneNode::CSceneNode(const CColladaDatabase& database, const SNode& record)
    : CEmptySceneNode(-1), IObject(database), Record(record)
{
    // The root node passes an empty record and keeps the base node's default name and transform.
    if (!Record)
        return;
    setName(Record.getName());
    applyRecordTransform();
}

void CSceneNode::applyRecordTransform()
{
    setPosition(
        core::vector3df(Record.getPosition(0), Record.getPosition(1), Record.getPosition(2)));
    setRotation(core::quaternion(Record.getRotation(0), Record.getRotation(1),
                                 Record.getRotation(2), Record.getRotation(3)));
    setScale(core::vector3df(Record.getScale(0), Record.getScale(1), Record.getScale(2)));
}

const c8* CSceneNode::getUID() const
{
    const c8* uid = Record.getUID();
    return uid ? uid : "";
}

const c8* CSceneNode::getScopeID() const
{
    const c8* scope = Record.getScopeID();
    return scope ? scope : "";
}

void CSceneNode::resetTransform(bool recursive)
{
    if (Record)
        applyRecordTransform();
    // Children are reset even when this node has no record of its own.
    if (recursive)
        for (u32 i = 0; i < Children.size(); ++i)
            Children[i]->resetTransform(true);
}

bool CSceneNode::computeBoundingBox(core::aabbox3df& box) const
{
    bool found = false;
    for (u32 i = 0; i < Children.size(); ++i) {
        const scene::ISceneNode* child = Children[i];
        core::aabbox3df part;
        if (child->getType() == ESNT_COLLADA_MESH) {
            part = child->getTransformedBoundingBox();
        } else if (child->getType() == ESNT_COLLADA_NODE) {
            const CSceneNode* node = dynamic_cast<const CSceneNode*>(child);
            // A subtree without meshes is skipped; its default box would otherwise distort the
            // result.
            if (!node || !node->computeBoundingBox(part))
                continue;
        } else {
            continue;
        }
        if (found)
            box.addInternalBox(part);
        else
            box = part;
        found = true;
    }
    return found;
}

} // namespace collada
} // namespace viz
