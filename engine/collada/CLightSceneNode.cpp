/*
 * Translates a light record into the engine's light data once, at construction. The base class
 * starts with placeholder values, which setLightData then replaces before doLightRecalc runs.
 */
#include "engine/collada/CLightSceneNode.h"

namespace viz
{
namespace collada
{

CLightSceneNode::CLightSceneNode(const CColladaDatabase& database, const SLight& record)
    : scene::CLightSceneNode(-1, core::vector3df(0.f, 0.f, 0.f), video::SColorf(1.f, 1.f, 1.f, 1.f),
                             1.f),
      IObject(database), Record(record)
{
    setId(record.getName());
    video::SLight light;
    // Dividing by 255 turns a component of 255 at intensity 1 into 1.0. Nothing is clamped, so
    // intensity 2 gives 2.0; alpha is scaled too.
    const f32 scale = record.getIntensity() / 255.f;
    const video::SColorf color(record.getColor(0) * scale, record.getColor(1) * scale,
                               record.getColor(2) * scale, record.getColor(3) * scale);
    const SLightParameters parameters = record.getParameters();
    light.SpecularColor = color;
    switch (record.getKind()) {
    case SLight::EK_POINT:
    case SLight::EK_SPOT:
        light.LightType = record.getKind() == SLight::EK_SPOT ? video::ELT_SPOT : video::ELT_POINT;
        light.DiffuseColor = color;
        // Without parameters the light keeps the default attenuation and cone of video::SLight.
        if (parameters) {
            light.Attenuation.set(parameters.getAttenuation(0), parameters.getAttenuation(1),
                                  parameters.getAttenuation(2));
            if (record.getKind() == SLight::EK_SPOT) {
                light.OuterCone = parameters.getOuterCone();
                light.Falloff = parameters.getFalloff();
            }
        }
        break;
    case SLight::EK_DIRECTIONAL:
        light.LightType = video::ELT_DIRECTIONAL;
        light.DiffuseColor = color;
        break;
    case SLight::EK_AMBIENT:
        light.LightType = video::ELT_AMBIENT;
        light.AmbientColor = color;
        // The specular colour set before the switch is cleared again, so that an ambient light
        // contributes its ambient colour alone.
        light.DiffuseColor = video::SColorf(0.f, 0.f, 0.f, 0.f);
        light.SpecularColor = video::SColorf(0.f, 0.f, 0.f, 0.f);
        break;
    default:
        break;
    }
    setLightData(light);
    doLightRecalc();
}

} // namespace collada
} // namespace viz
