/*
 * Builds and draws a shaft of light as one mesh buffer: a flat foot, and sheets rising from it
 * that blend from the foot colour to the tail colour. The fields describe the shape and
 * constructLight turns them into vertices, so the setters and the attribute loader store their
 * values and then rebuild the whole buffer. Registration queues the node with the buffer's
 * material, and render draws the buffer under the node's world transform.
 */
#include "engine/scene/CVolumeLightSceneNode.h"

#include <cmath>

#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace scene
{

namespace
{

// The cap keeps the mesh within 16-bit indices: at 1024 both ways constructLight adds 6 + 12 *
// 1025 * 2 = 24606 corners, below 65536 even if none were shared.
u32 clampedDivisions(u32 divisions)
{
    return divisions > CVolumeLightSceneNode::MAX_SUBDIVISIONS
               ? CVolumeLightSceneNode::MAX_SUBDIVISIONS
               : divisions;
}

bool near(f32 a, f32 b)
{
    return std::fabs(a - b) <= 0.000001f;
}

// Positions and normals may differ by rounding, but colour and texture coordinates must match
// exactly. A NaN position matches nothing, so such a vertex is never shared.
bool sameVertex(const video::S3DVertex& a, const video::S3DVertex& b)
{
    return near(a.Pos.X, b.Pos.X) && near(a.Pos.Y, b.Pos.Y) && near(a.Pos.Z, b.Pos.Z) &&
           near(a.Normal.X, b.Normal.X) && near(a.Normal.Y, b.Normal.Y) &&
           near(a.Normal.Z, b.Normal.Z) && a.Color == b.Color && a.TCoords.X == b.TCoords.X &&
           a.TCoords.Y == b.TCoords.Y;
}

} // namespace

// The node holds the buffer's first reference until the destructor drops it. constructLight reads
// the other fields, so it must run after they are all initialised.
CVolumeLightSceneNode::CVolumeLightSceneNode(s32 id, u32 subdivU, u32 subdivV, video::SColor foot,
                                             video::SColor tail, const core::vector3df& position,
                                             const core::vector3df& rotation,
                                             const core::vector3df& scale)
    : IVolumeLightSceneNode(id, position, core::quaternion(rotation), scale),
      LightBuffer(new SMeshBuffer), LPDistance(8.0f), SubDivideU(clampedDivisions(subdivU)),
      SubDivideV(clampedDivisions(subdivV)), FootColour(foot), TailColour(tail),
      LightDimension(1.0f, 1.2f, 1.0f)
{
    LightBuffer->setHardwareMappingHint(EHM_STATIC);
    constructLight();
}

CVolumeLightSceneNode::~CVolumeLightSceneNode()
{
    LightBuffer->drop();
}

void CVolumeLightSceneNode::addToBuffer(const video::S3DVertex& v)
{
    // Searches from the newest vertex back, since a slice repeats its own corners. The test comes
    // before the decrement, so the unsigned index stops at 0 and an empty buffer skips the loop.
    for (u32 i = LightBuffer->Vertices.size(); i-- > 0;) {
        if (sameVertex(LightBuffer->Vertices[i], v)) {
            LightBuffer->Indices.push_back(static_cast<u16>(i));
            return;
        }
    }
    // The size before the append is the index the new vertex will get, so the order of these two
    // pushes matters.
    LightBuffer->Indices.push_back(static_cast<u16>(LightBuffer->Vertices.size()));
    LightBuffer->Vertices.push_back(v);
}

// The first loop steps along x with sheets spanning z, the second steps along z with sheets
// spanning x. Each slice adds a sheet and a copy turned half a circle about the Y axis, which
// faces the other way. With 2 divisions and width 1, x runs -0.5, 0, 0.5 and the copies 0.5, 0,
// -0.5, so each division line gets a sheet facing each way.
void CVolumeLightSceneNode::constructLight()
{
    const f32 hx = LightDimension.X * 0.5f;
    const f32 hz = LightDimension.Z * 0.5f;
    const f32 length = LightDimension.Y;
    const f32 lp = LPDistance * length;
    const core::vector3df zero(0, 0, 0);
    // Where the ray from the light point through the foot point ends, length further on.
    const auto tail = [lp, length](f32 x, f32 z) {
        // The light point is (0, -lp, 0), which makes the ray (x, lp, z). With the defaults lp is
        // 8 * 1.2 = 9.6, and the corner (0.5, 0, 0.5) gets its tail near (0.562, 1.197, 0.562),
        // slightly outwards.
        core::vector3df ray(x, lp, z);
        ray.normalize();
        return core::vector3df(x, 0.0f, z) + ray * length;
    };
    const auto add = [this, &zero](const core::vector3df& pos, video::SColor colour, f32 u, f32 v) {
        addToBuffer(video::S3DVertex(pos, zero, colour, core::vector2d<f32>(u, v)));
    };
    const auto mirrored = [](const core::vector3df& p) { return core::vector3df(-p.X, p.Y, -p.Z); };

    // Without emptying the arrays first, addToBuffer would match new corners against vertices of
    // the previous shape.
    LightBuffer->Vertices.set_used(0);
    LightBuffer->Indices.set_used(0);
    const u32 room = 6 + 12 * (SubDivideU + SubDivideV);
    LightBuffer->Vertices.reallocate(room);
    LightBuffer->Indices.reallocate(room);

    const video::SColor foot = FootColour;
    const video::SColor far = TailColour;
    add(core::vector3df(-hx, 0, hz), foot, 0, 1);
    add(core::vector3df(hx, 0, hz), foot, 1, 1);
    add(core::vector3df(hx, 0, -hz), foot, 1, 0);
    add(core::vector3df(hx, 0, -hz), foot, 1, 0);
    add(core::vector3df(-hx, 0, -hz), foot, 0, 0);
    add(core::vector3df(-hx, 0, hz), foot, 0, 1);

    // A count of 0 still gives the single slice at the first edge.
    const f32 stepU = SubDivideU ? 1.0f / static_cast<f32>(SubDivideU) : 0.0f;
    f32 bx = -hx;
    f32 cu = 0.0f;
    // The bound is inclusive: 32 divisions give 33 slices, counting both edges. Foot and tail
    // share cu, so a sheet stretches one line of the texture over its height.
    for (u32 i = 0; i <= SubDivideU; ++i) {
        const core::vector3df e1 = tail(bx, -hz);
        const core::vector3df e2 = tail(bx, hz);
        add(core::vector3df(bx, 0, hz), foot, cu, 1);
        add(core::vector3df(bx, 0, -hz), foot, cu, 0);
        add(e2, far, cu, 1);
        add(core::vector3df(bx, 0, -hz), foot, cu, 0);
        add(e1, far, cu, 0);
        add(e2, far, cu, 1);
        add(mirrored(e2), far, cu, 1);
        add(core::vector3df(-bx, 0, -hz), foot, cu, 1);
        add(core::vector3df(-bx, 0, hz), foot, cu, 0);
        add(core::vector3df(-bx, 0, hz), foot, cu, 0);
        add(mirrored(e1), far, cu, 0);
        add(mirrored(e2), far, cu, 1);
        bx += stepU * LightDimension.X;
        cu += stepU;
    }

    const f32 stepV = SubDivideV ? 1.0f / static_cast<f32>(SubDivideV) : 0.0f;
    f32 bz = -hz;
    f32 cv = 0.0f;
    for (u32 j = 0; j <= SubDivideV; ++j) {
        const core::vector3df e1 = tail(-hx, bz);
        const core::vector3df e2 = tail(hx, bz);
        add(core::vector3df(-hx, 0, bz), foot, 0, cv);
        add(core::vector3df(hx, 0, bz), foot, 1, cv);
        add(e2, far, 1, cv);
        add(e2, far, 1, cv);
        add(e1, far, 0, cv);
        add(core::vector3df(-hx, 0, bz), foot, 0, cv);
        add(core::vector3df(hx, 0, -bz), foot, 0, cv);
        add(core::vector3df(-hx, 0, -bz), foot, 1, cv);
        add(mirrored(e2), far, 1, cv);
        add(mirrored(e2), far, 1, cv);
        add(mirrored(e1), far, 0, cv);
        add(core::vector3df(hx, 0, -bz), foot, 0, cv);
        bz += stepV * LightDimension.Z;
        cv += stepV;
    }

    LightBuffer->recalculateBoundingBox();
    // These settings are written on each rebuild, so changes made to them through getMaterial last
    // only until the next setter call or load.
    video::SMaterial& material = LightBuffer->Material;
    material.setMaterialType(video::EMT_ONETEXTURE_BLEND);
    material.setParam1(66566.0f);
    material.setFlag(video::EMF_LIGHTING, false);
    material.setFlag(video::EMF_ZWRITE_ENABLE, false);
    // The buffer is hinted static, so a change to its arrays has to be announced.
    LightBuffer->setDirty(EBT_VERTEX_AND_INDEX);
}

void CVolumeLightSceneNode::setSubDivideU(const u32 inU)
{
    SubDivideU = clampedDivisions(inU);
    constructLight();
}

void CVolumeLightSceneNode::setSubDivideV(const u32 inV)
{
    SubDivideV = clampedDivisions(inV);
    constructLight();
}

void CVolumeLightSceneNode::setFootColour(const video::SColor inColour)
{
    FootColour = inColour;
    constructLight();
}

void CVolumeLightSceneNode::setTailColour(const video::SColor inColour)
{
    TailColour = inColour;
    constructLight();
}

// Asks for the transparent pass outright instead of leaving the choice to the material.
void CVolumeLightSceneNode::OnRegisterSceneNode()
{
    if (!IsVisible)
        return;
    if (SceneManager)
        SceneManager->registerNodeForRendering(this, &LightBuffer->Material, nullptr,
                                               ESNRP_TRANSPARENT, nullptr, 0x7FFFFFFF);
    ISceneNode::OnRegisterSceneNode();
}

void CVolumeLightSceneNode::render(void*)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!driver)
        return;
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    driver->setMaterial(LightBuffer->Material);
    driver->drawMeshBuffer(LightBuffer);
}

void CVolumeLightSceneNode::serializeAttributes(io::IAttributes* out,
                                                io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    ISceneNode::serializeAttributes(out, options);
    out->addFloat("lpDistance", LPDistance);
    out->addInt("subDivideU", static_cast<s32>(SubDivideU));
    out->addInt("subDivideV", static_cast<s32>(SubDivideV));
    out->addColor("footColour", FootColour);
    out->addColor("tailColour", TailColour);
    out->addVector3d("lightDimension", LightDimension);
}

void CVolumeLightSceneNode::deserializeAttributes(io::IAttributes* in,
                                                  io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    LPDistance = in->getAttributeAsFloat("lpDistance");
    // The negated test also turns NaN into 8.
    if (!(LPDistance >= 8.0f))
        LPDistance = 8.0f;
    // A negative number becomes a huge unsigned one and ends at 1024. A 0 is raised to 1 here,
    // though the setters accept it.
    SubDivideU = clampedDivisions(static_cast<u32>(in->getAttributeAsInt("subDivideU")));
    if (!SubDivideU)
        SubDivideU = 1;
    SubDivideV = clampedDivisions(static_cast<u32>(in->getAttributeAsInt("subDivideV")));
    if (!SubDivideV)
        SubDivideV = 1;
    FootColour = in->getAttributeAsColor("footColour");
    TailColour = in->getAttributeAsColor("tailColour");
    LightDimension = in->getAttributeAsVector3d("lightDimension");
    // Rebuilds once, after all the shape's fields are read.
    constructLight();
    ISceneNode::deserializeAttributes(in, options);
}

ISceneNode* CVolumeLightSceneNode::clone()
{
    CVolumeLightSceneNode* node = new CVolumeLightSceneNode(ID, SubDivideU, SubDivideV, FootColour,
                                                            TailColour, RelativeTranslation);
    node->cloneMembers(this);
    // Must follow construction, because the new node's constructLight writes its own material
    // settings.
    node->LightBuffer->Material = LightBuffer->Material;
    return node;
}

} // namespace scene
} // namespace viz
