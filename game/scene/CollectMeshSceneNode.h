#pragma once

#include <vector>

#include "engine/scene/ISceneNode.h"
#include "engine/video/SMaterial.h"

namespace viz::scene
{
class IColladaMesh;
}

//! Draws many copies ("units") of one mesh with one material, each unit at
//! its own place, turn and scale under the node's parent; the node's own
//! transformation is not used.
class CollectMeshSceneNode : public viz::scene::ISceneNode
{
public:
    struct STUnitInfo
    {
        viz::f32 PosX, PosY, PosZ;
        viz::f32 RotX, RotY, RotZ, RotW;
        viz::f32 ScaleX, ScaleY, ScaleZ;
    };

    //! Holds the mesh and moves it into hardware buffers; never culled.
    CollectMeshSceneNode(viz::scene::IColladaMesh* mesh, viz::s32 id,
                         const viz::core::vector3df& position,
                         const viz::core::quaternion& rotation, const viz::core::vector3df& scale);
    ~CollectMeshSceneNode() override;

    //! A copy of the material, with lighting off.
    void setMaterial(const viz::video::SMaterial& material);
    //! Appends the unit and answers its index; the node's box becomes the
    //! mesh's moved by this unit's position.
    viz::s32 addUnit(const STUnitInfo& unit);

    const viz::core::aabbox3df& getBoundingBox() const override { return m_Box; }
    void OnRegisterSceneNode() override;
    void render(void* renderData) override;

    const viz::video::SMaterial& getUnitMaterial() const { return m_Material; }
    const std::vector<STUnitInfo>& getUnits() const { return m_Units; }
    //! The units, which callers may rewrite in place each frame.
    std::vector<STUnitInfo>& units() { return m_Units; }
    //! The shared material, which callers may change (marking it changed).
    viz::video::SMaterial& unitMaterial() { return m_Material; }
    //! The world matrix a unit is drawn with.
    viz::core::matrix4 getUnitWorldMatrix(const STUnitInfo& unit) const;

private:
    viz::scene::IColladaMesh* m_Mesh;
    viz::video::SMaterial m_Material;
    viz::core::aabbox3df m_Box;
    std::vector<STUnitInfo> m_Units;
};
