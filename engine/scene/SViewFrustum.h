#pragma once

#include "engine/core/CMatrix4.h"
#include "engine/core/aabbox3d.h"
#include "engine/core/plane3d.h"
#include "engine/core/vector3d.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace scene
{

/*! The view area of a camera: six planes whose normals point out of the frustum (a point
    p is inside a plane when normal·p + distance ≤ 0), a box around the camera position and
    the four far corners, and the matrices the planes came from. */
struct SViewFrustum
{
    enum VFPLANES
    {
        VF_FAR_PLANE = 0,
        VF_NEAR_PLANE,
        VF_LEFT_PLANE,
        VF_RIGHT_PLANE,
        VF_BOTTOM_PLANE,
        VF_TOP_PLANE,
        VF_PLANE_COUNT
    };

    //! Matrix slots after the three indexed by video::E_TRANSFORMATION_STATE.
    enum E_FRUSTUM_MATRIX
    {
        ETS_VIEW_PROJECTION = 3,
        ETS_VIEW_INVERSE = 4,
        ETS_WORLD_VIEW_PROJECTION = 5,
        ETS_MATRIX_COUNT = 6
    };

    SViewFrustum() : cameraPosition(0, 0, 0)
    {
        for (core::plane3df& plane : planes)
            plane.setPlane(core::vector3df(0, 1, 0), -0.0f);
    }

    //! Brings the derived matrices up to date after the view or world slot changed.
    void setTransformState(video::E_TRANSFORMATION_STATE state)
    {
        core::matrix4& viewProjection = Matrices[ETS_VIEW_PROJECTION];
        switch (state) {
        case video::ETS_VIEW:
            // The view applied first, then the projection.
            viewProjection = Matrices[video::ETS_PROJECTION] * Matrices[video::ETS_VIEW];
            viewProjection.setDefinitelyIdentityMatrix(false);
            Matrices[ETS_VIEW_INVERSE] = Matrices[video::ETS_VIEW];
            if (!Matrices[ETS_VIEW_INVERSE].getDefinitelyIdentityMatrix())
                Matrices[ETS_VIEW_INVERSE].makeInverse();
            break;
        case video::ETS_WORLD: {
            const core::matrix4& world = Matrices[video::ETS_WORLD];
            core::matrix4& out = Matrices[ETS_WORLD_VIEW_PROJECTION];
            if (viewProjection.getDefinitelyIdentityMatrix()) {
                out = world;
            } else if (world.getDefinitelyIdentityMatrix()) {
                out = viewProjection;
            } else {
                out = viewProjection * world;
                out.setDefinitelyIdentityMatrix(false);
            }
            break;
        }
        default:
            break;
        }
    }

    const core::matrix4& getTransform(video::E_TRANSFORMATION_STATE state) const
    {
        return Matrices[state];
    }
    core::matrix4& getTransform(video::E_TRANSFORMATION_STATE state) { return Matrices[state]; }

    core::vector3df cameraPosition;
    core::plane3df planes[VF_PLANE_COUNT];
    core::aabbox3df boundingBox;
    core::matrix4 Matrices[ETS_MATRIX_COUNT];
};

} // namespace scene
} // namespace viz
