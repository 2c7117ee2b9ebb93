#pragma once

#include "engine/collada/EColladaNodeTypes.h"
#include "engine/collada/IObject.h"
#include "engine/scene/CEmptySceneNode.h"

namespace viz
{
namespace collada
{

//! A node of a scene file: an empty engine node placed by its record,
//! which also answers its UID, scope id and user property.
class CSceneNode : public scene::CEmptySceneNode, public IObject
{
public:
    //! With a record, takes its name, position, rotation and scale.
    CSceneNode(const CColladaDatabase& database, const SNode& record);

    //! Empty without a record.
    const c8* getUID() const override;
    const c8* getScopeID() const override;
    const c8* getUserPropertyStr() const override { return Record.getUserPropertyStr(); }
    //! The user property record; null without one.
    res::Record getUserPropertyRecord() const { return Record.getUserProperty(); }
    scene::ESCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_NODE; }
    //! Puts position, rotation and scale back to the record's.
    void resetTransform(bool recursive) override;

    /*! The box of the subtree's meshes in world space: mesh nodes give their
        transformed boxes, plain nodes their own subtree's; the first replaces
        box, later ones grow it. False, and box unchanged, when none was found. */
    bool computeBoundingBox(core::aabbox3df& box) const;

    const SNode& getRecord() const { return Record; }

protected:
    void applyRecordTransform();

    SNode Record;
};

} // namespace collada
} // namespace viz
