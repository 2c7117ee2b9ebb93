/*
 * Keeps a light's record in step with its scene node's transformation and feeds it to the video
 * driver. Registration refreshes the derived values, then queues a visible node for the light
 * pass, where render submits the record and, if asked, a debug shape. The attribute functions
 * write and read the record by name. A changed type or radius shows in the box once doLightRecalc
 * next runs.
 */
#include "engine/scene/CLightSceneNode.h"

#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace scene
{

namespace
{

// A channel of 0 to 1 as a byte, truncated; values outside are clamped.
u32 toByte(f32 channel)
{
    // Truncation means that 0.5 gives 127.5 and so 127.
    const f32 v = channel * 255.0f;
    // The negated test also catches NaN, which fails every comparison and must not reach the
    // integer cast.
    if (!(v > 0.0f))
        return 0;
    return v >= 255.0f ? 255 : static_cast<u32>(v);
}

} // namespace

CLightSceneNode::CLightSceneNode(s32 id, const core::vector3df& position, video::SColorf color,
                                 f32 radius)
    : ILightSceneNode(id, position, core::quaternion(), core::vector3df(1, 1, 1))
{
    // Base is the share of white in the highlight: a channel of 0.5 becomes 0.35 + 0.3 = 0.65,
    // while 1 stays 1.
    const f32 base = 1.0f - 0.7f;
    LightData.DiffuseColor = color;
    LightData.SpecularColor = video::SColorf(color.r * 0.7f + base, color.g * 0.7f + base,
                                             color.b * 0.7f + base, color.a * 0.7f + base);
    LightData.Radius = radius;
    // Comes last because the box of a point or spot light is derived from Radius.
    doLightRecalc();
}

void CLightSceneNode::doLightRecalc()
{
    LightData.Transformation = AbsoluteTransformation;
    const video::E_LIGHT_TYPE type = LightData.LightType;
    // A spot light passes both this test and the next, so it gets a direction, a position and a
    // box. A point light skips the direction, and a directional light leaves Position as it was.
    if (type == video::ELT_SPOT || type == video::ELT_DIRECTIONAL) {
        const core::matrix4& m = AbsoluteTransformation;
        LightData.Direction.set(m[8], m[9], m[10]);
        // A zero vector cannot be normalised and stays zero; (0, 0, 2) would become (0, 0, 1).
        if (LightData.Direction.getLengthSQ() != 0.0f)
            LightData.Direction.normalize();
    }
    if (type == video::ELT_POINT || type == video::ELT_SPOT) {
        // Half the squared radius is the half-extent: a radius of 10 gives 50, so the box runs
        // from -50 to 50 on each axis around the node.
        const f32 r = LightData.Radius * LightData.Radius * 0.5f;
        Box = core::aabbox3df(-r, -r, -r, r, r, r);
        setAutomaticCulling(EAC_BOX);
        LightData.Position = getAbsolutePosition();
    } else if (type == video::ELT_DIRECTIONAL) {
        // The box shrinks to a single point, so culling is turned off rather than left to test
        // that point.
        Box.reset(0, 0, 0);
        setAutomaticCulling(EAC_OFF);
    }
}

void CLightSceneNode::OnRegisterSceneNode()
{
    // Runs for hidden lights too, which keeps their record and box current.
    doLightRecalc();
    if (IsVisible && SceneManager)
        SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_LIGHT, nullptr,
                                               0x7FFFFFFF);
    ISceneNode::OnRegisterSceneNode();
}

void CLightSceneNode::render(void* /*renderData*/)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!driver)
        return;
    if (DebugDataVisible & EDS_BBOX) {
        // Box is relative to the node, so the world transform has to be set before it is drawn.
        driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
        video::SMaterial material;
        material.setFlag(video::EMF_LIGHTING, false);
        driver->setMaterial(material);
        const video::SColorf& c = LightData.DiffuseColor;
        const video::SColor color(toByte(c.a), toByte(c.r), toByte(c.g), toByte(c.b));
        switch (LightData.LightType) {
        case video::ELT_POINT:
        case video::ELT_SPOT:
            driver->draw3DBox(Box, color);
            break;
        case video::ELT_DIRECTIONAL:
            driver->draw3DLine(core::vector3df(0, 0, 0), LightData.Direction * LightData.Radius,
                               color);
            break;
        default:
            break;
        }
    }
    // Outside the debug branch, so the light is submitted whether or not a shape was drawn.
    driver->addDynamicLight(LightData);
}

ISceneNode* CLightSceneNode::clone(ISceneNode* /*newParent*/, ISceneManager* /*newManager*/)
{
    CLightSceneNode* copy =
        new CLightSceneNode(ID, RelativeTranslation, LightData.DiffuseColor, LightData.Radius);
    copy->cloneMembers(this);
    // The constructor derived a specular colour from the diffuse one; copying the whole record
    // puts back the source's own specular colour, cones, type and remaining fields.
    copy->LightData = LightData;
    copy->Box = Box;
    return copy;
}

void CLightSceneNode::serializeAttributes(io::IAttributes* out,
                                          io::SAttributeReadWriteOptions* options) const
{
    ISceneNode::serializeAttributes(out, options);
    if (!out)
        return;
    out->addColorf("AmbientColor", LightData.AmbientColor);
    out->addColorf("DiffuseColor", LightData.DiffuseColor);
    out->addColorf("SpecularColor", LightData.SpecularColor);
    out->addVector3d("Attenuation", LightData.Attenuation);
    out->addFloat("Radius", LightData.Radius);
    out->addFloat("OuterCone", LightData.OuterCone);
    out->addFloat("InnerCone", LightData.InnerCone);
    out->addFloat("Falloff", LightData.Falloff);
    out->addBool("CastShadows", LightData.CastShadows);
    out->addEnum("LightType", LightData.LightType, video::LightTypeNames);
}

void CLightSceneNode::deserializeAttributes(io::IAttributes* in,
                                            io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    LightData.AmbientColor = in->getAttributeAsColorf("AmbientColor");
    LightData.DiffuseColor = in->getAttributeAsColorf("DiffuseColor");
    LightData.SpecularColor = in->getAttributeAsColorf("SpecularColor");
    // This entry, the two cones and the falloff keep their current value when absent. The others
    // are read without a test and take whatever the attribute set returns.
    if (in->existsAttribute("Attenuation"))
        LightData.Attenuation = in->getAttributeAsVector3d("Attenuation");
    if (in->existsAttribute("OuterCone"))
        LightData.OuterCone = in->getAttributeAsFloat("OuterCone");
    if (in->existsAttribute("InnerCone"))
        LightData.InnerCone = in->getAttributeAsFloat("InnerCone");
    if (in->existsAttribute("Falloff"))
        LightData.Falloff = in->getAttributeAsFloat("Falloff");
    LightData.Radius = in->getAttributeAsFloat("Radius");
    LightData.CastShadows = in->getAttributeAsBool("CastShadows");
    LightData.LightType = static_cast<video::E_LIGHT_TYPE>(
        in->getAttributeAsEnumeration("LightType", video::LightTypeNames));
    ISceneNode::deserializeAttributes(in, options);
}

} // namespace scene
} // namespace viz
