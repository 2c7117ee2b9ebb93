/*
 * Recomputes a node's absolute transformation so that it turns with the active camera. The
 * record's two axes are taken to world space through the parent, a facing direction d is chosen,
 * and a rotation is built either as a spin about the second axis or as a full change of basis.
 * That rotation is applied about the parent's position, on top of the parent's own rotation.
 */
#include "engine/collada/CBillboardSceneNode.h"

#include <cmath>

#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"

namespace viz
{
namespace collada
{

namespace
{

core::vector3df normalized(core::vector3df v)
{
    return v.normalize();
}

// The matrix whose first three columns are x, y and z.
core::matrix4 fromColumns(const core::vector3df& x, const core::vector3df& y,
                          const core::vector3df& z)
{
    core::matrix4 m;
    m[0] = x.X;
    m[1] = x.Y;
    m[2] = x.Z;
    m[4] = y.X;
    m[5] = y.Y;
    m[6] = y.Z;
    m[8] = z.X;
    m[9] = z.Y;
    m[10] = z.Z;
    return m;
}

// The rotation by angle about a unit axis, as a matrix.
core::matrix4 aboutAxis(const core::vector3df& axis, f32 angle)
{
    // Built from the half-angle quaternion. Read in the column layout of fromColumns, 90 degrees
    // about Z takes X to -Y.
    const f32 s = std::sin(angle / 2.f);
    const f32 x = axis.X * s, y = axis.Y * s, z = axis.Z * s, w = std::cos(angle / 2.f);
    core::matrix4 q;
    q[0] = 1.f - 2.f * y * y - 2.f * z * z;
    q[1] = 2.f * x * y - 2.f * w * z;
    q[2] = 2.f * x * z + 2.f * w * y;
    q[4] = 2.f * x * y + 2.f * w * z;
    q[5] = 1.f - 2.f * x * x - 2.f * z * z;
    q[6] = 2.f * y * z - 2.f * w * x;
    q[8] = 2.f * x * z - 2.f * w * y;
    q[9] = 2.f * y * z + 2.f * w * x;
    q[10] = 1.f - 2.f * x * x - 2.f * y * y;
    return q;
}

} // namespace

void CBillboardSceneNode::updateAbsolutePosition(bool subtree)
{
    scene::ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
    const SBillboard board = Record.getBillboard();
    if (!SceneManager)
        return;
    if (!camera || !board) {
        CSceneNode::updateAbsolutePosition(subtree);
        return;
    }

    core::matrix4 parentRotation;
    core::vector3df parentPosition;
    if (Parent) {
        parentRotation = Parent->getAbsoluteTransformation();
        parentPosition = parentRotation.getTranslation();
        // Without its translation this matrix only affects directions; the position comes back
        // through the translation matrix at the end.
        parentRotation.setTranslation(core::vector3df(0.f, 0.f, 0.f));
    }
    const core::vector3df cameraPosition = camera->getAbsolutePosition();
    const core::matrix4& view = camera->getViewMatrix();
    const core::vector3df right(view[0], view[4], view[8]);
    const core::vector3df up(view[1], view[5], view[9]);
    const core::vector3df forward(view[2], view[6], view[10]);

    core::vector3df u, w;
    parentRotation.rotateVect(
        u, core::vector3df(board.getFirstAxis(0), board.getFirstAxis(1), board.getFirstAxis(2)));
    parentRotation.rotateVect(
        w, core::vector3df(board.getSecondAxis(0), board.getSecondAxis(1), board.getSecondAxis(2)));
    u.normalize();
    w.normalize();
    // n, v and u form a right-angled frame: with w (0,1,0) and u (0,0,1), n is (1,0,0) and v is
    // (0,1,0).
    const core::vector3df n = normalized(w.crossProduct(u));
    const core::vector3df v = normalized(u.crossProduct(n));
    const core::vector3df d =
        board.getFacing() == 2 ? -forward : normalized(cameraPosition - parentPosition);

    core::matrix4 rotation;
    if (board.getMode() == 2) {
        // g and h are d and u with their part along w removed, so the angle between them is the
        // spin needed about w.
        const core::vector3df g = normalized(w.crossProduct(d).crossProduct(w));
        const core::vector3df h = normalized(n.crossProduct(w));
        f32 cosine = h.dotProduct(g);
        // Rounding can carry the dot product just past 1, where acos gives NaN.
        cosine = cosine > 1.f ? 1.f : (cosine < -1.f ? -1.f : cosine);
        f32 angle = std::acos(cosine);
        // The sign follows aboutAxis: with w +Y, h +Z and g +X the angle becomes -90 degrees,
        // which carries Z to X.
        if (h.crossProduct(g).dotProduct(w) >= 0.f)
            angle = -angle;
        rotation = aboutAxis(w, angle);
    } else {
        core::matrix4 target;
        if (board.getFacing() == 2) {
            target = fromColumns(right, up, d);
        } else {
            const core::vector3df r = normalized(d.crossProduct(up));
            const core::vector3df y = normalized(r.crossProduct(d));
            target = fromColumns(-r, y, d);
        }
        const core::matrix4 source = fromColumns(n, v, u);
        const f32 det = n.dotProduct(v.crossProduct(u));
        core::matrix4 inverse;
        if (std::fabs(det) <= 0.000001f || !source.getInverse(inverse))
            inverse = source;
        // With an invertible source, the inverse takes n, v and u to the unit axes and target
        // takes those to its columns, so u ends up along d.
        rotation = target * inverse;
    }

    core::matrix4 translation;
    translation.setTranslation(parentPosition);
    AbsoluteTransformation = translation * rotation * parentRotation * getRelativeTransformation();
    Flags |= ESNF_ABSOLUTE_CHANGED | ESNF_BOX_STALE;

    // Children come last because their placement starts from the transformation stored above.
    if (subtree)
        for (u32 i = 0; i < Children.size(); ++i)
            Children[i]->updateAbsolutePosition(true);
}

} // namespace collada
} // namespace viz
