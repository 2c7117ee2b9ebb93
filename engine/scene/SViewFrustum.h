#pragma once

#include <cmath>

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

    /*! The common point of the far plane and two side planes, through the line the far
        plane shares with the first; the origin when they have none. */
    core::vector3df getFarCorner(VFPLANES vertical, VFPLANES horizontal) const
    {
        const core::plane3df& p1 = planes[VF_FAR_PLANE];
        const core::plane3df& p2 = planes[vertical];
        const core::plane3df& p3 = planes[horizontal];
        const f32 a = p1.Normal.getLength();
        const f32 b = p2.Normal.getLength();
        const f32 c = p1.Normal.dotProduct(p2.Normal);
        const f32 det = a * b - c * c;
        if (std::fabs(static_cast<f64>(det)) < 0.00000001)
            return core::vector3df(0, 0, 0);
        const f32 inv = 1.0f / det;
        const core::vector3df point =
            p1.Normal * ((c * p2.D - b * p1.D) * inv) + p2.Normal * ((c * p1.D - a * p2.D) * inv);
        const core::vector3df direction = p1.Normal.crossProduct(p2.Normal);
        const f32 along = p3.Normal.dotProduct(direction);
        if (along == 0.0f)
            return core::vector3df(0, 0, 0);
        const f32 t = -(p3.Normal.dotProduct(point) + p3.D) / along;
        return point + direction * t;
    }
    core::vector3df getFarLeftUp() const { return getFarCorner(VF_TOP_PLANE, VF_LEFT_PLANE); }
    core::vector3df getFarRightUp() const { return getFarCorner(VF_TOP_PLANE, VF_RIGHT_PLANE); }
    core::vector3df getFarLeftDown() const { return getFarCorner(VF_BOTTOM_PLANE, VF_LEFT_PLANE); }
    core::vector3df getFarRightDown() const
    {
        return getFarCorner(VF_BOTTOM_PLANE, VF_RIGHT_PLANE);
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
