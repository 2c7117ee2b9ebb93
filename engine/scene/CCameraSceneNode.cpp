/*
 * Builds a camera's projection and view matrices and the frustum planes and box derived from them,
 * all held in ViewArea. The lens setters rebuild the projection at once, while the view matrix and
 * the planes are refreshed in OnRegisterSceneNode() for a visible camera. Only the active camera
 * registers for the camera pass, where render() sends both matrices to the driver. Planes come
 * from the combined matrix, so both matrices must be up to date before recalculateViewArea() runs.
 * Matrices are laid out for row vectors, with the translation in elements 12 to 14.
 */
#include "engine/scene/CCameraSceneNode.h"

#include <cmath>

#include "engine/core/vizMath.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNodeAnimator.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace scene
{

namespace
{

// Used while there is no driver or the render target has no height.
const f32 DefaultAspect = 4.0f / 3.0f;

void normalizeUnlessZero(core::vector3df& v)
{
    // A zero vector arises when the target equals the camera position, and it is left as zero.
    if (v.getLengthSQ() != 0.0f)
        v.normalize();
}

// The plane (n, d) negated and divided by the length of n; a zero normal is
// only negated.
core::plane3df outwardPlane(f32 nx, f32 ny, f32 nz, f32 d)
{
    // Negating and scaling n and d together keeps the same set of points: normal (0, 0, 2) with d
    // = -4 becomes (0, 0, -1) with 2, still the plane z = 2. The inputs are positive inside the
    // frustum, so the flipped normal points out of it.
    const core::vector3df n(nx, ny, nz);
    const f32 length = n.getLength();
    if (length == 0.0f)
        return core::plane3df(-n, -d);
    const f32 inv = -1.0f / length;
    return core::plane3df(n * inv, d * inv);
}

// The common point of three planes, through the line the first two share;
// false when they have none.
bool intersectPlanes(const core::plane3df& p1, const core::plane3df& p2, const core::plane3df& p3,
                     core::vector3df& out)
{
    const f32 a = p1.Normal.getLength();
    const f32 b = p2.Normal.getLength();
    const f32 c = p1.Normal.dotProduct(p2.Normal);
    // The formula relies on unit normals, as outwardPlane() gives for a non-zero normal. Parallel
    // planes have c = 1 or -1 and a zero normal gives a = 0 or b = 0, so in these cases det is
    // about 0.
    const f32 det = a * b - c * c;
    if (std::fabs(static_cast<f64>(det)) < 0.00000001)
        return false;
    const f32 inv = 1.0f / det;
    // A point on the shared line, which is then followed to the third plane. For x = 2, y = 3 and
    // z = 5 the point is (2, 3, 0), the direction (0, 0, 1) and t = 5, giving (2, 3, 5).
    const core::vector3df point =
        p1.Normal * ((c * p2.D - b * p1.D) * inv) + p2.Normal * ((c * p1.D - a * p2.D) * inv);
    const core::vector3df direction = p1.Normal.crossProduct(p2.Normal);
    const f32 along = p3.Normal.dotProduct(direction);
    // The line runs parallel to the third plane, so dividing would fail. On a false return out is
    // left untouched.
    if (along == 0.0f)
        return false;
    const f32 t = -(p3.Normal.dotProduct(point) + p3.D) / along;
    out = point + direction * t;
    return true;
}

} // namespace

CCameraSceneNode::CCameraSceneNode(s32 id, const core::vector3df& position,
                                   const core::vector3df& lookat)
    : ICameraSceneNode(id, position, core::quaternion(), core::vector3df(1, 1, 1)), Target(lookat),
      UpVector(0, 1, 0), Fovy(core::PI / 2.5f), Aspect(DefaultAspect), ZNear(1.0f), ZFar(3000.0f),
      InputReceiverEnabled(true)
{
    // Gives the camera a usable projection from the defaults, with a vertical angle of PI / 2.5,
    // or 72 degrees.
    recalculateProjectionMatrix();
}

void CCameraSceneNode::setProjectionMatrix(const core::matrix4& projection, bool isOrthogonal)
{
    // The lens values are not changed to match, so the next call to a lens setter replaces this
    // matrix with one computed from them.
    IsOrthogonal = isOrthogonal;
    ViewArea.getTransform(video::ETS_PROJECTION) = projection;
    ViewArea.setTransformState(video::ETS_PROJECTION);
}

const core::matrix4& CCameraSceneNode::getProjectionMatrix() const
{
    return ViewArea.getTransform(video::ETS_PROJECTION);
}

const core::matrix4& CCameraSceneNode::getViewMatrix() const
{
    return ViewArea.getTransform(video::ETS_VIEW);
}

bool CCameraSceneNode::OnEvent(const SEvent& event)
{
    if (!InputReceiverEnabled)
        return false;
    // The first enabled animator that handles the event ends the search, so the order of animators
    // decides who sees it.
    for (u32 i = 0; i < Animators.size(); ++i)
        if (Animators[i]->isEventReceiverEnabled() && Animators[i]->OnEvent(event))
            return true;
    return false;
}

void CCameraSceneNode::setNearValue(f32 zn)
{
    // Near and far must differ, since the projection divides by their difference. When both
    // change, pick an order of calls that does not make them equal in between.
    ZNear = zn;
    recalculateProjectionMatrix();
}

void CCameraSceneNode::setFarValue(f32 zf)
{
    ZFar = zf;
    recalculateProjectionMatrix();
}

void CCameraSceneNode::setAspectRatio(f32 aspect)
{
    Aspect = aspect;
    recalculateProjectionMatrix();
}

void CCameraSceneNode::setFOV(f32 fovy)
{
    Fovy = fovy;
    recalculateProjectionMatrix();
}

void CCameraSceneNode::setMAG(f32 mag)
{
    // The value simply replaces Fovy. In an orthogonal projection that is half the visible height
    // in world units, not an angle.
    setFOV(mag);
}

void CCameraSceneNode::recalculateProjectionMatrix()
{
    f32 m[16] = {};
    if (!IsOrthogonal) {
        // The default angle of 72 degrees gives h = 1 / tan(36 degrees), about 1.376, and m[0]
        // about 1.032 at 4:3. Fovy and Aspect must not be zero.
        const f64 h = 1.0 / std::tan(static_cast<f64>(Fovy) / 2.0);
        m[0] = static_cast<f32>(h / Aspect);
        m[5] = static_cast<f32>(h);
        // Maps depth to 0 at ZNear and 1 at ZFar once divided by w, which m[11] sets to the view
        // depth. With 1 and 3000, depth 3000 gives 3000 / 3000 = 1.
        m[10] = ZFar / (ZFar - ZNear);
        m[11] = 1.0f;
        m[14] = -(ZNear * ZFar) / (ZFar - ZNear);
    } else {
        // Fovy is half the visible height here: 5 with Aspect 2 gives 0.1 and 0.2, so x from -10
        // to 10 and y from -5 to 5 are visible.
        m[0] = 2.0f / (2.0f * Fovy * Aspect);
        m[5] = 2.0f / (2.0f * Fovy);
        // Depth again runs from 0 to 1, but linearly, and w stays 1.
        m[10] = 1.0f / (ZFar - ZNear);
        m[14] = ZNear / (ZNear - ZFar);
        m[15] = 1.0f;
    }
    // A reference into ViewArea, so the driver's orientation change below edits the stored matrix
    // itself and has to come before setTransformState().
    core::matrix4& projection = ViewArea.getTransform(video::ETS_PROJECTION);
    projection.setM(m);
    if (SceneManager) {
        if (video::IVideoDriver* driver = SceneManager->getVideoDriver())
            driver->Orientation3DProjectionTransform(projection.pointer(),
                                                     driver->getOrientation3D());
    }
    ViewArea.setTransformState(video::ETS_PROJECTION);
}

void CCameraSceneNode::OnRegisterSceneNode()
{
    if (!IsVisible)
        return;

    const core::vector3df position = getAbsolutePosition();
    // Target is used as a world position; the parent's transform affects only the camera's own
    // position.
    core::vector3df d = Target - position;
    normalizeUnlessZero(d);
    core::vector3df up = UpVector;
    normalizeUnlessZero(up);
    const f32 dp = std::fabs(d.dotProduct(up));
    // Looking along the up vector would make the cross product vanish, so up is tilted. For d =
    // (0, -1, 0) and up = (0, 1, 0) it becomes (0.5, 1, 0), which gives x = (0, 0, 1) and y = (1,
    // 0, 0).
    if (dp + 0.000001f >= 1.0f && dp - 0.000001f <= 1.0f)
        up.X += 0.5f;
    core::vector3df x = d.crossProduct(up);
    normalizeUnlessZero(x);
    const core::vector3df y = x.crossProduct(d);

    // The axes form the columns, and the last row moves the camera to the origin. From (0, 0, -10)
    // looking at the origin, the last depth entry is 10, so the origin lies at depth 10.
    const f32 m[16] = {x.X,
                       y.X,
                       d.X,
                       0.0f,
                       x.Y,
                       y.Y,
                       d.Y,
                       0.0f,
                       x.Z,
                       y.Z,
                       d.Z,
                       0.0f,
                       -x.dotProduct(position),
                       -y.dotProduct(position),
                       -d.dotProduct(position),
                       1.0f};
    core::matrix4& view = ViewArea.getTransform(video::ETS_VIEW);
    view.setM(m);
    if (SceneManager) {
        if (video::IVideoDriver* driver = SceneManager->getVideoDriver())
            driver->Orientation3DViewTransform(view.pointer(), driver->getOrientation3D());
    }
    ViewArea.setTransformState(video::ETS_VIEW);
    recalculateViewArea();

    // Other visible cameras still get fresh matrices and planes but must not overwrite the
    // driver's transforms.
    if (SceneManager && SceneManager->getActiveCamera() == this)
        SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_CAMERA, nullptr,
                                               0x7FFFFFFF);
    ISceneNode::OnRegisterSceneNode();
}

void CCameraSceneNode::recalculateViewArea()
{
    ViewArea.cameraPosition = getAbsolutePosition();
    const core::matrix4& m = ViewArea.Matrices[SViewFrustum::ETS_VIEW_PROJECTION];
    core::plane3df* planes = ViewArea.planes;
    // A point is inside when x and y lie between -w and w and z between 0 and w. Each plane is one
    // of these limits, such as w - z for far and w + x for left; near is z alone because depth
    // starts at 0.
    planes[SViewFrustum::VF_FAR_PLANE] =
        outwardPlane(m[3] - m[2], m[7] - m[6], m[11] - m[10], m[15] - m[14]);
    planes[SViewFrustum::VF_NEAR_PLANE] = outwardPlane(m[2], m[6], m[10], m[14]);
    planes[SViewFrustum::VF_LEFT_PLANE] =
        outwardPlane(m[3] + m[0], m[7] + m[4], m[11] + m[8], m[15] + m[12]);
    planes[SViewFrustum::VF_RIGHT_PLANE] =
        outwardPlane(m[3] - m[0], m[7] - m[4], m[11] - m[8], m[15] - m[12]);
    planes[SViewFrustum::VF_BOTTOM_PLANE] =
        outwardPlane(m[3] + m[1], m[7] + m[5], m[11] + m[9], m[15] + m[13]);
    planes[SViewFrustum::VF_TOP_PLANE] =
        outwardPlane(m[3] - m[1], m[7] - m[5], m[11] - m[9], m[15] - m[13]);

    // The box starts at the camera and grows by the four far corners, so it covers the space from
    // the eye and not just from the near plane.
    ViewArea.boundingBox.reset(ViewArea.cameraPosition);
    const core::plane3df& far = planes[SViewFrustum::VF_FAR_PLANE];
    const u32 vertical[] = {SViewFrustum::VF_TOP_PLANE, SViewFrustum::VF_TOP_PLANE,
                            SViewFrustum::VF_BOTTOM_PLANE, SViewFrustum::VF_BOTTOM_PLANE};
    const u32 horizontal[] = {SViewFrustum::VF_LEFT_PLANE, SViewFrustum::VF_RIGHT_PLANE,
                              SViewFrustum::VF_LEFT_PLANE, SViewFrustum::VF_RIGHT_PLANE};
    for (u32 i = 0; i < 4; ++i) {
        core::vector3df corner(0, 0, 0);
        // Far and the top or bottom plane share a line, which the left or right plane cuts at the
        // corner. If there is no such point, the origin is added instead.
        if (!intersectPlanes(far, planes[vertical[i]], planes[horizontal[i]], corner))
            corner.set(0, 0, 0);
        ViewArea.boundingBox.addInternalPoint(corner);
    }
}

void CCameraSceneNode::render(void* /*renderData*/)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!driver)
        return;
    driver->setTransform(video::ETS_PROJECTION, ViewArea.getTransform(video::ETS_PROJECTION));
    driver->setTransform(video::ETS_VIEW, ViewArea.getTransform(video::ETS_VIEW));
}

void CCameraSceneNode::takeAspectRatioFromDriver()
{
    // Only Aspect changes here, so callers must rebuild the projection afterwards. A target of
    // 1920 by 1080 gives about 1.78.
    Aspect = DefaultAspect;
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!driver)
        return;
    const core::dimension2d<s32>& size = driver->getCurrentRenderTargetSize();
    // A target without height keeps the default rather than an infinite ratio.
    if (size.Height != 0)
        Aspect = static_cast<f32>(size.Width) / static_cast<f32>(size.Height);
}

void CCameraSceneNode::onChangedSceneManager()
{
    // The order matters: the projection needs the new ratio and the planes need the new
    // projection. A ratio set earlier through setAspectRatio() is replaced.
    takeAspectRatioFromDriver();
    recalculateProjectionMatrix();
    recalculateViewArea();
}

void CCameraSceneNode::serializeAttributes(io::IAttributes* out,
                                           io::SAttributeReadWriteOptions* options) const
{
    ISceneNode::serializeAttributes(out, options);
    if (!out)
        return;
    out->addVector3d("Target", Target);
    out->addVector3d("UpVector", UpVector);
    out->addFloat("Fovy", Fovy);
    out->addFloat("Aspect", Aspect);
    out->addFloat("ZNear", ZNear);
    out->addFloat("ZFar", ZFar);
}

void CCameraSceneNode::deserializeAttributes(io::IAttributes* in,
                                             io::SAttributeReadWriteOptions* options)
{
    ISceneNode::deserializeAttributes(in, options);
    if (!in)
        return;
    Target = in->getAttributeAsVector3d("Target");
    UpVector = in->getAttributeAsVector3d("UpVector");
    Fovy = in->getAttributeAsFloat("Fovy");
    // The stored Aspect is not read back; the ratio follows the current render target instead.
    takeAspectRatioFromDriver();
    ZNear = in->getAttributeAsFloat("ZNear");
    ZFar = in->getAttributeAsFloat("ZFar");
    // Rebuilt once after all values are in, so no matrix is made from a mix of old and new near
    // and far values. The planes use the view matrix as last built.
    recalculateProjectionMatrix();
    recalculateViewArea();
}

} // namespace scene
} // namespace viz
