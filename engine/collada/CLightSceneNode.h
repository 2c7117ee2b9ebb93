#pragma once

#include "engine/collada/IObject.h"
#include "engine/scene/CLightSceneNode.h"

namespace viz
{
namespace collada
{

//! A light of a scene file: its kind, colour and intensity, and for point
//! and spot lights their attenuation and cone, from the record.
class CLightSceneNode : public scene::CLightSceneNode, public IObject
{
public:
    CLightSceneNode(const CColladaDatabase& database, const SLight& record);

    const c8* getUID() const override { return getId(); }
    //! The identifier light-colour channels name; the record's name unless set otherwise.
    const c8* getLightID() const { return getId(); }
    const SLight& getRecord() const { return Record; }

private:
    SLight Record;
};

} // namespace collada
} // namespace viz
